#pragma once
// The set-up of the fission-fragment property plots of fusion-fission (template 18831): the property to
// average along the chains and one or both fragments, with the fusion-fission quantities of the reaction
// computed for the plot.
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"

namespace zefo {

struct s_plot_energies;

class TFusFissionTKEPlotDlg : public TPlotCSnewDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18831;

    TFusFissionTKEPlotDlg(QWidget* parent, Session& session, s_plot_chain& choice, s_plot_range& range,
                          s_plot_energies& energies, int resource = kResource);
    ~TFusFissionTKEPlotDlg() override;

protected:
    void SetupWindow() override;
    void UpdateLimitLabels() override;
    void Ok() override;

private:
    s_plot_energies& m_energies;
};

} // namespace zefo
