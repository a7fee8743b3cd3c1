#pragma once
// "2D fragment plot (Monte Carlo)": the reaction of the kinematics calculator with its Q value, the
// fragments' excitation energies (typed in the calculator or from fission systematics), the expected
// final nuclei and the TKE; the plane of the scatter plot, the acceptances, the target thickness and the
// broadening by particle emission. "TKE plot" runs the TKE scan over the fragment charges in a window of
// its own, child of the dialog. OK writes the options record; Cancel leaves it (the kinematics record
// keeps the excitation energies the dialog computed).
#include "dialogs/montecarlo/fission_tke_scan.h"
#include "dialogs/montecarlo/fragment_plot_model.h"
#include "platform/ui/Dialog.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include <functional>
#include <string>

namespace zefo {

class ReactionCinematique;

class TFisDlgPlotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = FragmentPlotModel::kResource;

    // Opens the TKE scan window over the fragment charges of the kinematics, child of the dialog.
    using TkeScan = std::function<void(QWidget* parent, const ReactionCinematique& kinematics)>;

    // context: the options and nuclear data the excitation energies and the TKE come from (not owned).
    // options, kinematics: edited, not owned. mode: 2 the break-up of the projectile. picture: 0 the
    // kinematics calculator's picture, else the cross-section file dialog's. tkeScan: null leaves the
    // "TKE plot" button without effect.
    TFisDlgPlotDlg(QWidget* parent, FissionScanContext context, s_kinematics_plot_settings& options,
                   ReactionCinematiqueDistribution& kinematics, std::string label, int mode, int picture,
                   TkeScan tkeScan = {});

    const FragmentPlotModel& model() const { return m_model; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    // Every control as the model has it.
    void showModel();
    void TkePlot();

    TkeScan m_tkeScan;
    s_kinematics_plot_settings& m_options;
    bool m_evaporationAborted = false;
    EvaporationRunControl m_evaporationWindow{false, &m_evaporationAborted};
    FragmentPlotModel m_model;
};

} // namespace zefo
