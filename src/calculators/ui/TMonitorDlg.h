#pragma once
// "Kinematics calculator (relativistic)": what reaches a detector placed at an angle behind the target, with
// what energy and at what rate, for a two-body reaction, an elastic scattering or a break-up of a heavy-ion,
// neutron or gamma beam. Every cell shows what calculators/KinematicsCalculatorModel.h says; the dialog
// turns clicks and typing into the model's calls and opens the beam, thickness and choose-nucleus dialogs,
// the kinematics and Rutherford plots, the converter and the two-dimensional fragment plot (its dialog and
// window are opened here, not through the registry).
//
// Modeless; several may be open at once, each with its own reaction, all sharing the calculator settings
// of the session's options. Enter draws the kinematics plots and leaves the calculator open.
#include "calculators/KinematicsCalculatorModel.h"
#include "platform/ui/Dialog.h"

#include <optional>
#include <vector>

namespace zefo {

class Cproj;
class DialogRegistry;
class Session;
class TGraph;
struct WebAddresses;

class TMonitorDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 8900;
    static constexpr int kThreeBody = 7390, kHelp = 9, kTargetButton2 = 7332, kPicture = 8902;
    static constexpr int kPlaceEntrance = 9631, kPlaceMiddle = 9632, kPlaceExit = 9633;
    static constexpr int kPlotAfterReaction = 9636, kPlotAtDetectors = 9637;
    static constexpr int kSearchUp = 7954, kSearchDown = 7955;
    // The dialogs it opens through the registry.
    static constexpr int kBeamDialog = 1003, kThicknessDialog = 11030, kChooseNucleusDialog = 1020,
                         kConverterDialog = 17488;
    static constexpr int kChooseNucleusMode = 10, kConverterMode = 1;

    // web: where the documents and the three-body calculator are (null: the program's addresses).
    TMonitorDlg(QWidget* parent, Session& session, DialogRegistry& registry, const WebAddresses* web = nullptr,
                int resourceId = kResource);
    ~TMonitorDlg() override;

    const KinematicsCalculatorModel& model() const { return m_model; }

    void CmBeam();
    void CmTarget();
    void CmFragment();
    void CmKinematicsPlot();
    void CmRutherfordPlot();
    // The fragment scatter plot of the reaction: its dialog on a copy, then the simulation window (a child
    // of the calculator), which is returned; null without a complete reaction or after Cancel.
    TGraph* CmFragmentPlot2D();
    void CmThreeBody();

protected:
    void SetupWindow() override;
    // Enter (id 1): the kinematics plots; the calculator stays open.
    void CmOk() override { CmKinematicsPlot(); }

private:
    void buildControls();
    // Every control as the model has it; the edits' own change notifications are ignored meanwhile.
    void showModel();
    void EditChanged(int id);
    void ReactionTypeChanged();
    void ParticleChanged();
    void SetupModeChanged();
    void SearchDirectionChanged();
    void ReactionPlaceChanged();
    void PlotEnergyChanged();
    void SpinChanged(int combo);
    void MottChanged();
    void ShareExcitation();
    void openDocument(const char* path, const char* what);

    Session& m_session;
    DialogRegistry& m_registry;
    const WebAddresses& m_web;
    KinematicsCalculatorModel m_model;
    double m_fragmentPlotEnergy = 0.0;   // MeV/u: the beam energy the two-dimensional plot refills at
    bool m_writing = false;              // showModel is filling the cells
    std::vector<int> m_cellIds;          // every control the model speaks for
};

// The beam dialog (TBeamDlg) run on the caller's working copy until it ends with something other than its
// chart answer: at that answer the caller hides, the main window lets the user pick a nucleus on the chart
// (command 26205), the copy takes the picked nucleus (the current fragment), the caller shows again and the
// beam dialog opens anew. True when it ended with OK (the copy holds the result).
// picks: counts the picks on the chart (null: not counted).
bool RunCalculatorBeamDialog(QWidget& caller, DialogRegistry& registry, Session& session, Cproj& copy,
                             int* picks = nullptr);

// The choose-nucleus dialog (mode 10, no chart button) on a copy of nucleus with the caption given; after
// its OK the program's current fragment holds the choice, which is returned.
std::optional<Celement> ChooseCalculatorNucleus(QWidget& caller, DialogRegistry& registry, Session& session,
                                                const Celement& nucleus, const char* caption);

} // namespace zefo
