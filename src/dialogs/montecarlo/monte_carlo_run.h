#pragma once
// The Monte Carlo run: turns the settings of the Monte Carlo dialog into a transmission plot window. It
// checks the settings, makes one isotope entry per isotope of the source (one fragment, the calculated
// isotopes, the isotope list or the input rays), puts them into the plot of a new window (or of the previous
// run's window), prepares them, traces a short pre-run of events to choose the axis ranges, and sets frame,
// titles, labels and contour. The events that fill the picture are made later by the window.
//
// Everything the run asks of the user or of windows goes through McRunHost: message boxes, main-window
// commands, the progress gauge, the plot windows and the secondary-target dialog. The Qt host lives in
// ui/; tests script one.
#include "montecarlo/TransPlot_component.h"
#include "montecarlo/o_gate.h"
#include "options/s_RayFileData.h"
#include "plot/TMyPlot.h"
#include "session/window_flags.h"
#include "transport/transport_in_force.h"

#include <array>
#include <memory>
#include <string>

namespace zefo {

class BLOCK;
class Ccalc;
class Creglage;
class MatrixKinem;
class RandomGenerator;
class RayTransport;
class ReactionCinematique;
struct CalculationContext;
struct Options;

// The settings of the Monte Carlo dialog a run reads.
struct McRunDialogState {
    bool ready = true;                      // the dialog finished its set-up
    const Creglage* fragment = nullptr;     // the dialog's nucleus; not owned
    int mechanism = 0;                      // the reaction choice (production mechanism index)
    int sourceMode = 0;                     // 0 one fragment, 1 calculated isotopes, 2 isotope list, 3 input rays
    TransPlot_component x, y;               // the two plotted quantities
    bool addToPrevious = false;             // "Add in the previous MC plot window" is checked
    // Set by "MC calculation to file": the entries of a new window write the rays file. The run clears it
    // once they exist.
    char writeRays = 0;
    // The blocks of the rays-file locations (not owned; null: none).
    std::array<const BLOCK*, s_RayFileData::kLocations> locationBlocks{};
};

// What the run takes from the program besides the dialog.
struct McRunContext {
    const CalculationContext& calc;         // options, line set-up, fragment store, secondary targets
    Options& options;                       // calc's: the run switches some settings for its duration
    std::array<WindowFlags::AreaCorner, 2>& previousArea;   // set when the run calculates an area first
    const std::array<o_gate, 4>& gates;     // the four Monte Carlo gates
    const s_RayFileData& rayFile;           // handed to the entries of a new window
    int inputRays = 0;                      // rays of the input-rays file
    std::string inputRaysFile;              // its name
    std::string settingsSummary;            // label line 1 of a new window
    TransPlotWeighting weighting;           // how added isotopes are weighted
    RandomGenerator& random;                // draws the isotopes of the pre-run
};

// The plot window a run fills (a TGraph of one plot in the program).
class McRunWindow {
public:
    virtual ~McRunWindow() = default;
    virtual TMyPlot& Plot() = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetLabel(const std::string& text, int line) = 0;
    virtual void StartProgress() = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void StopProgress() = 0;
    virtual void Hide() = 0;
    virtual void ShowAndInvalidate() = 0;
    virtual void Identification() = 0;          // the window's identification command
    virtual void ShowMinimizedAndReset() = 0;   // an added-to window: minimized, display state reset
    virtual void ShowMaximized() = 0;           // maximized, then a left click to start it
    virtual void Close() = 0;
    // The ray transport of the window's isotopes; it lives as long as the window.
    virtual RayTransport* Transport() = 0;
};

class McRunHost {
public:
    virtual ~McRunHost() = default;
    virtual int MessageBox(const std::string& caption, const std::string& text, unsigned style) = 0;
    // The dialog's "(Ncalc = %d)" text, its own check of the settings (false: refused after its message).
    virtual void ShowCalculatedCount() {}
    virtual bool CheckSettings() { return true; }
    // The dialog's conjugate-fragment kinematics of the fragment for mechanism 2..7: fills the kinematics
    // matrix (KinematicsMatrix) for it; 0 when there is no conjugate fragment.
    virtual int PrepareConjugateKinematics(const Creglage& fragment, int mechanism)
    {
        (void)fragment;
        (void)mechanism;
        return 1;
    }
    // The matrix the last PrepareConjugateKinematics filled, from which the entries of mechanisms 2..7 get
    // their reaction kinematics; null: none (the entries then make no fragment).
    virtual const MatrixKinem* KinematicsMatrix() { return nullptr; }
    // A command sent to the main window (returns once handled).
    virtual void SendMainWindow(int command) = 0;
    // The secondary-target options dialog, modal.
    virtual void SecondaryTargetDialog() = 0;
    // The progress gauge "Isotopes for MC": made unshown, started (shown at 0 %), text, percent, closed.
    virtual void GaugeCreate(const std::string& caption) = 0;
    virtual void GaugeStart() = 0;
    virtual void GaugeMessage(const std::string& text) = 0;
    virtual void GaugePercent(int percent) = 0;
    virtual void GaugeClose() = 0;
    // A new window of one plot of the kind (created, not yet shown), owned by the program's windows.
    virtual McRunWindow* NewWindow(int plotKind) = 0;
    // The previous run's window while it is open, else null.
    virtual McRunWindow* PreviousWindow() = 0;
    // The window becomes the previous window; "Add in the previous MC plot window" enabled, unchecked.
    virtual void RememberWindow(McRunWindow& window) = 0;
    // The user pressed ESC.
    virtual bool Escape() = 0;
    // The user hooks the isotopes' preparation reports through.
    virtual UserHooks& Hooks() = 0;
};

// How a run ended.
enum class McRunOutcome {
    NotReady,           // the dialog was not set up: nothing done
    Refused,            // a check refused (after its message): no window
    Stopped,            // a question was answered No, or a step ended the run: no window
    SecondaryTargetSet, // the dispersion method was switched on and its dialog shown: no run
    InitFailed,         // the isotopes could not be prepared: the window was closed
    AddedToPrevious,    // the previous window holds the new isotopes
    NewWindow,          // a new window was made
};

struct McRunResult {
    McRunOutcome outcome = McRunOutcome::NotReady;
    McRunWindow* window = nullptr;      // the window filled, when any
    int entries = 0;                    // isotope entries made
    int accepted = 0;                   // events (trajectories) accepted by the pre-run
    int trials = 0;                     // pre-run trials made
    int leftOut = 0;                    // isotopes left out because they make no rays
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;   // the ranges given to the frame
};

// How a run on the context's line weighs its isotopes (TMyPlot::AddTransPlot): by the rate each is
// produced at, read from the target's result columns; the isotopes of the one-fragment and list runs are
// transported first.
TransPlotWeighting IsotopeWeighting(const CalculationContext& calc);

// The draw of an entry of the pre-run: r = floor(u * 32768) with u uniform in (0, 1), j = r * n / 32767 in
// unsigned 32-bit arithmetic; j == n (r = 32767) means the trial does nothing.
unsigned McPreRunIndex(double u, unsigned n);

McRunResult MonteCarloRun(McRunDialogState& dialog, const McRunContext& context, McRunHost& host);

} // namespace zefo
