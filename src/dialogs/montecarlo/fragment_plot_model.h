#pragma once
// The logic of the two-body and fission fragment plot dialog, without Qt: the participants of the reaction
// set up in the kinematics calculator, its Q value, the fragments' excitation energies (as typed in the
// calculator or from fission systematics), the expected final nuclei after evaporation with their
// probabilities and the TKE; the choice of the plotted plane, the acceptances, the target thickness and the
// broadening that particle emission gives the final fragment.
//
// The model keeps the state of every control by its id (text, enabled, shown, checked); the dialog shows it
// and passes the user's clicks and typing back. The edited kinematics record changes in place (its
// excitation energies, Q value and tables); the options record changes only in Ok.
#include "dialogs/montecarlo/fission_tke_scan.h"

#include <map>
#include <string>

namespace zefo {

class ReactionCinematiqueDistribution;
struct EvaporationRunControl;
struct s_kinematics_plot_settings;

class FragmentPlotModel {
public:
    // Controls of the dialog (resource 10600).
    static constexpr int kResource = 10600;
    static constexpr int kFirstPlotRadio = 10610;   // plot choice i is 10610 + i, i = 0..11
    static constexpr int kPlotChoices = 12;
    static constexpr int kEllipse = 10631, kRectangle = 10632;
    static constexpr int kFirstEdit = 10641, kEditCount = 10;   // 10641..10650
    static constexpr int kThicknessNo = 10671, kThicknessYes = 10672;
    static constexpr int kTkeSystematics = 10681, kTkeManual = 10682;
    static constexpr int kPlotFinal = 10695, kPlotExcited = 10696;
    static constexpr int kTkePlot = 10693;
    static constexpr int kProjectile = 10605, kTarget = 10606, kFragment = 10607, kResidual = 10694;
    static constexpr int kFragmentFinal = 10608, kResidualFinal = 10664, kReactionLabel = 10661;
    static constexpr int kQValue = 10677, kSystematicTke = 10690, kCalculatedTke = 10663;
    static constexpr int kFragmentExcitation = 10691, kResidualExcitation = 10692;
    static constexpr int kFragmentLoss = 19631, kResidualLoss = 19632;
    static constexpr int kEnergyBroadening = 10698, kAngularBroadening = 10699;
    static constexpr int kPicture = 7394, kFilePicture = 7395;
    static constexpr int kStragglingInclusion = 10673;
    static constexpr int kStragglingNotes[3] = {10674, 10675, 10676};
    static constexpr int kStragglingEdit = 10646;

    struct ControlState {
        std::string text;
        bool enabled = true;
        bool visible = true;
        bool checked = false;
    };

    // options, kinematics: edited, not owned. label: the reaction text. mode: 2 the break-up of the
    // projectile, any other value a two-body reaction. picture: 0 the calculator's picture, else the file
    // dialog's. window: the evaporation runs' window (null: none); not owned.
    FragmentPlotModel(const FissionScanContext& context, s_kinematics_plot_settings& options,
                      ReactionCinematiqueDistribution& kinematics, std::string label, int mode, int picture,
                      const EvaporationRunControl* window = nullptr);

    // Fills every control, then shows the excitations and the choice of fragment.
    void SetupWindow();
    // The TKE source radios: systematic or kept excitation energies, Q value, tables, final nuclei, TKE.
    void UpdateExcitations();
    // The plotted-fragment radios: what may be edited for the final fragment.
    void FragmentChoiceChanged();
    // The thickness radios.
    void TargetThicknessChanged();
    // Shown straggling controls, the target text and the broadenings of the final fragment.
    void ShowBroadening();
    // Writes the options record from the controls.
    void Ok();

    // The user's actions: a radio clicked (its group's other radios clear; the group's handler runs) and an
    // edit's text.
    void Click(int id);
    void SetText(int id, std::string text);

    const ControlState& Control(int id) const;
    bool Ready() const { return m_ready; }
    bool Systematics() const { return m_systematics; }
    double SystematicTke() const { return m_systematicTke; }
    double CalculatedTke() const { return m_calculatedTke; }
    double EnergyBroadening() const { return m_energyBroadening; }
    double AngularBroadening() const { return m_angularBroadening; }
    int ThicknessFlag() const { return m_thickness; }
    int TkeSource() const { return m_tkeSource; }
    int PlottedFragment() const { return m_plotted; }
    ReactionCinematiqueDistribution& Kinematics() { return m_kinematics; }
    const FissionScanContext& Context() const { return m_context; }

private:
    ControlState& state(int id) { return m_controls[id]; }
    void check(int first, int count, int chosen);
    void enable(int id, bool on) { state(id).enabled = on; }
    void show(int id, bool on) { state(id).visible = on; }
    void text(int id, std::string value) { state(id).text = std::move(value); }
    bool checked(int id) const;

    FissionScanContext m_context;
    s_kinematics_plot_settings& m_options;
    ReactionCinematiqueDistribution& m_kinematics;
    std::string m_label;
    int m_mode;
    int m_picture;
    const EvaporationRunControl* m_window;

    std::map<int, ControlState> m_controls;
    bool m_ready = false;
    bool m_systematics = true;
    int m_thickness = 0;
    int m_tkeSource = 0;
    int m_plotted = 0;
    double m_systematicTke = 0.0;
    double m_calculatedTke = 0.0;
    double m_keptFragmentExcitation = 0.0;   // the calculator's E*(C) and E*(D), MeV
    double m_keptResidualExcitation = 0.0;
    double m_energyBroadening = 0.0;
    double m_angularBroadening = 0.0;
};

// The twelve plot choices: caption, x and y variable, and the variables' axis titles (index 3 is never used).
struct FragmentPlotChoice {
    const char* caption;
    int x, y;
};
extern const FragmentPlotChoice kFragmentPlotChoices[FragmentPlotModel::kPlotChoices];
extern const char* const kFragmentVariableTitles[15];

} // namespace zefo
