#pragma once
// The plot-type dialog of the Q-value systematics: the chains with the neutron and proton odd-even
// corrections (offered for the modes 0 and 1 only).
#include "dialogs/plotoptions/ui/TPlotCS2Dlg.h"

class QVBoxLayout;

namespace zefo {

class TPlotCS2QgDlg : public TPlotCS2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18332;

    TPlotCS2QgDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                  int resource = kResource);
    ~TPlotCS2QgDlg() override;

protected:
    void SetupWindow() override;
    void Ok() override;
};

// The two correction boxes in a group of the dialog's right column; their set-up and OK.
void AddOddEvenCorrectionBoxes(QVBoxLayout* column);
void SetUpOddEvenCorrections(QWidget* dialog, int mode, int neutron, int proton);
// Reads the boxes into the range words and the remembered flags.
void StoreOddEvenCorrections(const QWidget* dialog, s_plot_range& range, int& neutron, int& proton);

} // namespace zefo
