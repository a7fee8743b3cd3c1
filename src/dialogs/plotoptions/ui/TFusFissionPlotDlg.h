#pragma once
// "Fusion-Fission cross section plot" (template 18830): the fusion set-up with the fusion-fission
// quantities of the reaction, and for the chains at the fixed energy the choice of final or initial cross
// sections.
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"
#include "dialogs/plotoptions/ui/fusion_fission_setup.h"

namespace zefo {

class TFusFissionPlotDlg : public TFusionPlotDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18830;
    static constexpr int kFusionFissionCS = 7352, kMeanExcitation = 7353, kBarrier = 7354, kFusionCS = 7357;

    TFusFissionPlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                       const FusionPlotRecords& fusion, FusionFissionCalculation calculate, Services services = {});
    ~TFusFissionPlotDlg() override;

protected:
    void SetupWindow() override;
    void UpdateLimitLabels() override;
    void Ok() override;

private:
    FusionFissionCalculation m_calculate;
};

} // namespace zefo
