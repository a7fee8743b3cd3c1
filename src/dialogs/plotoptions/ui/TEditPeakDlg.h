#pragma once
// "Edit 2d-peak characteristics": the name and the available flag of one peak of a peak-search plot,
// written on Ok (the name cut to 39 characters). The name cell takes no comma: the peak table is
// comma-separated, and a comma in a name would split its line into fields the table cannot read back.
#include "platform/ui/Dialog.h"

namespace zefo {

struct PlotPeak;

class TEditPeakDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11300;
    static constexpr int kNumber = 11310, kAvailable = 11311, kName = 11312;

    // peak: edited on Ok (not owned).
    TEditPeakDlg(QWidget* parent, PlotPeak& peak, int resourceId = kResource);
    ~TEditPeakDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    PlotPeak& m_peak;
};

} // namespace zefo
