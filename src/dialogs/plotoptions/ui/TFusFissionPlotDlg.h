#pragma once
// "Fusion-Fission cross section plot" (template 18830): the fusion set-up with the fusion-fission
// quantities of the reaction, and for the chains at the fixed energy the choice of final or initial cross
// sections.
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"

namespace zefo {

class TFusFissionPlotDlg : public TFusionPlotDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18830;
    static constexpr int kFusionFissionCS = 7352, kMeanExcitation = 7353, kBarrier = 7354, kFusionCS = 7357;

    TFusFissionPlotDlg(QWidget* parent, Session& session, Creglage& residue, s_plot_chain& choice,
                       s_plot_range& range, s_plot_energies& energies, Services services = {});
    ~TFusFissionPlotDlg() override;

protected:
    void SetupWindow() override;
    void UpdateLimitLabels() override;
    void Ok() override;
};

} // namespace zefo
