#pragma once
// The set-up of the fission-fragment property plots of fusion-fission (template 18831): the property to
// average along the chains and one or both fragments, with the fusion-fission quantities of the reaction
// computed for the plot.
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"
#include "dialogs/plotoptions/ui/fusion_fission_setup.h"

namespace zefo {


class TFusFissionTKEPlotDlg : public TPlotCSnewDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18831;

    TFusFissionTKEPlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                          FusionFissionCalculation calculate, int resource = kResource);
    ~TFusFissionTKEPlotDlg() override;

protected:
    void SetupWindow() override;
    void UpdateLimitLabels() override;
    void Ok() override;

private:
    FusionFissionCalculation m_calculate;
};

} // namespace zefo
