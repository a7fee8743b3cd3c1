#pragma once
// The calculation commands of the main window, without their windows: one nucleus with every selected
// production mechanism, a rectangle of the chart of nuclides, the previous rectangle again, and all nuclei
// from the projectile (or the compound nucleus) down to hydrogen; the guard that makes sure a fragment is
// calculated before a plot needs it, and the erasing of one nucleus's results. Every calculated fragment
// goes into the store of calculated fragments.
//
// The commands work on the selected fragment (LineSetup::secondFragment, SelectedFragment of
// beamline/selected_fragment.h): the nucleus the choose-nucleus dialogs and the chart edit. What they need
// of the program around them (the charge-state calculation, dialogs, the break key, the status bar, the
// chart, the clock) they ask of a CalculationSteps: the main window answers with its windows, a headless
// run with ProgramCalculationSteps, tests with a fake.
//
// Loops over many nuclei poll ESC before each nucleus and after each row, and ask "Do you really want to
// cancel calculations?"; the chart is redrawn after every ten nuclei (skipped ones and new store entries
// counted). Whatever a command swaps for its duration (the current mechanism, the cross-section choice, a
// fragment's beam flag) is put back on every way out.
#include "beamline/selected_fragment.h"
#include "transport/transport_in_force.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class BeamLine;
class Ccalc;
class Celement;
class Creglage;
struct LineSetup;
class Session;
class WorkerThreads;
struct SharedWorkerCaches;

// Why a calculated fragment has no rate, for the status bar: the first enabled block of the line whose
// transmission (its first result column) is 0 ("No 42S passes the line: it is lost at block "Wien,1""),
// with a hint when that block is a rigidity block without a rigidity (the line is not tuned), or that the
// fragment is not produced in the target (no cross section, or one too small to give a rate), with
// notProducedBecause in brackets when the model says why (OutsideModelReason; empty when it says
// nothing). Empty when nothing in the fragment's results says why.
std::string WhereNothingPassesText(const Ccalc& fragment, const BeamLine& line,
                                   std::string_view notProducedBecause = {});

// The charge-state transmission of fragment (transport/charge_states_transmission.h) on the session's
// context: the document counts as changed once the fragment was calculated or found in the store, and the
// debugging switches that serve one run (the optimisation report, the dump of the distributions) go off
// once that run has made its output.
ChargeStatesOutcome CalculateChargeStatesOfSession(Session& session, const Creglage& fragment, int mode,
                                                   int flag);
// The debugging switches that serve one run switched off when it has made its output (as above).
void EndOneRunDebugging(Session& session);

class CalculationSteps {
public:
    virtual ~CalculationSteps() = default;

    // Asks the user for a nucleus with this caption; the answer is in the selected fragment. False when
    // the user cancelled.
    virtual bool ChooseNucleus(const std::string& caption) = 0;
    // A calculation starts and ends (loop: over many nuclei); calls nest. The program holds off, in
    // between, what must not happen under a running calculation.
    virtual void BeginCalculation(bool loop) = 0;
    virtual void EndCalculation() = 0;
    // The transmission of the selected fragment over all charge-state combinations for the current
    // mechanism, into the store (mode and flag as CalculateChargeStatesTransmission takes them).
    virtual void CalculateChargeStatesTransmission(int mode, int flag) = 0;
    // The index of the nucleus in the secondary-reaction list in use; negative when it is not there (-1:
    // the list is empty).
    virtual int FindSecondaryReactionNucleus(const Celement& nucleus) = 0;
    // Asks for the range of secondary-reaction curves to compute, from upper down to lower (the user may
    // move lower), and computes them. False when the user refused the range or stopped the computation.
    virtual bool ComputeSecondaryReactions(const Celement& upper, Celement& lower) = 0;
    // What secondary target j (0..2) produces of the nucleus (its summed production rate, pps); 0 when it
    // does not produce it.
    virtual double SecondaryTargetProduction(int j, const Celement& nucleus) = 0;
    // True when the user pressed ESC since the last poll.
    virtual bool EscapePressed() = 0;
    // The message area of the status bar; an empty text clears it.
    virtual void SetStatusText(const std::string& text) = 0;
    // How far a loop got (0..100 %) and the nucleus it is at.
    virtual void SetProgress(int percent, const std::string& nucleus) = 0;
    virtual void RefreshChart() = 0;
    virtual void UpdateMenuTexts() = 0;
    // A whole area was calculated: show how long it took (whole seconds).
    virtual void ShowElapsedTime(int seconds) = 0;
    // The chart forgets the information window its right click waits to open (the calculation was
    // cancelled).
    virtual void ForgetPendingChartClick() = 0;
    // A clock in seconds, for the elapsed time.
    virtual double ClockSeconds() = 0;
    // Sessions for the workers of a loop over this many nuclei (views/worker_sessions.h), each set up as the
    // session is now: one per calculating thread, the calling thread's included (it calculates as the last
    // worker). None (the default, or one thread asked for): the loop runs on this thread with this session.
    virtual std::vector<Session*> WorkerSessions(int nuclei)
    {
        (void)nuclei;
        return {};
    }
    // The threads that carry those sessions, session w always on thread w (WorkerSessions::Threads); null:
    // the loop makes threads of its own.
    virtual WorkerThreads* WorkerThreadsOfSessions() { return nullptr; }
    // The range tables and energy spreads those sessions share, which this session joins while the loop
    // runs (it calculates a nucleus of the loop too); null: this session keeps to its own.
    virtual const SharedWorkerCaches* SharedCachesOfWorkers() { return nullptr; }
};

// The steps of a run without windows: the real charge-state calculation of the selected fragment, ESC
// through the user hooks, the secondary-target lists of the calculation state; nobody to choose a nucleus
// (ChooseNucleus answers false) and nothing to show.
class ProgramCalculationSteps : public CalculationSteps {
public:
    explicit ProgramCalculationSteps(Session& session) : m_session(session) {}

    bool ChooseNucleus(const std::string& caption) override;
    void BeginCalculation(bool loop) override { (void)loop; }
    void EndCalculation() override {}
    void CalculateChargeStatesTransmission(int mode, int flag) override;
    int FindSecondaryReactionNucleus(const Celement& nucleus) override;
    bool ComputeSecondaryReactions(const Celement& upper, Celement& lower) override;
    double SecondaryTargetProduction(int j, const Celement& nucleus) override;
    bool EscapePressed() override;
    void SetStatusText(const std::string& text) override { (void)text; }
    void SetProgress(int percent, const std::string& nucleus) override { (void)percent; (void)nucleus; }
    void RefreshChart() override {}
    void UpdateMenuTexts() override {}
    void ShowElapsedTime(int seconds) override { (void)seconds; }
    void ForgetPendingChartClick() override {}
    double ClockSeconds() override;

protected:
    // The secondary-reaction curves of every known nucleus from upper down to lower, computed into the
    // store of the one-nucleus command with the progress window; false without a beam or target, or when
    // the user stopped the computation.
    bool ProduceSecondaryReactions(const Celement& upper, const Celement& lower);

    Session& m_session;
};

// While a calculation runs, the main window lets through only the commands that cannot disturb it (the
// views' own redraws and layouts, the about box); the refresh commands that other windows send wait for
// its end; every other command is greyed and does nothing.
bool AllowedDuringCalculation(int id);
bool HeldDuringCalculation(int id);

class CalculationCommands {
public:
    // Status text of a loop, with the nucleus's name.
    static constexpr const char* kCalculatingFormat = "Calculating %s .....  ESC - abort";
    static constexpr int kChartRefreshCount = 10;   // nuclei (and new store entries) between chart redraws

    // session, steps: not owned; they outlive the commands.
    CalculationCommands(Session& session, CalculationSteps& steps) : m_session(session), m_steps(steps) {}

    // "One nucleus": choose the nucleus ("Choose nucleus"), calculate it, redraw the chart, menu texts.
    void OneNucleus();
    // The selected fragment with every selected mechanism (of the abrasion-fission mechanisms only the
    // current one when it is one of them), then in each secondary target that produces it. The projectile
    // gets its primary beam first, and only that with projectile fragmentation.
    void CalculateOneNucleus();
    // The selected fragment as the primary beam (nothing for ISOL).
    void CalculatePrimaryBeam();
    // With secondary reactions on and a mechanism they apply to, whether the secondary-reaction list covers
    // the nuclei from upper down to lower; if not, asks for the range and computes it. True to go on.
    bool CheckMechanismAvailable(const Celement& upper, const Celement& lower);
    // The rectangle between two chosen corners, from the upper corner down in Z and within each Z in N.
    void AreaOfNuclei();
    // The last rectangle again (its corners stay); a refusal or a cancel leaves the stop flag set for the
    // caller.
    void PreviousArea();
    // Every known nucleus from the projectile (Z + 1, N + 2 with projectile fragmentation) or the compound
    // nucleus (fusion, two-body) down to hydrogen.
    void AllNuclei();
    // For a plot: with plots of all fragments, the number of stored entries (the setting fragment is
    // calculated when the store is empty; -1 when nothing got through); with plots of one isotope, the
    // chosen nucleus's entries after calculating it (-2 when the choice was cancelled, -3 when none got
    // through).
    int EnsureCalculatedFragment();
    // Erases the stored results of a chosen nucleus ("Erase trans.calculations for:").
    void ClearNucleusRates();

private:
    struct Corner {
        int Z = 0;
        int N = 0;
    };
    // How a loop treats the stop flag: a set flag met at a chart redraw ends the loop (areas) or not (all
    // nuclei); a Yes to the cancel question sets the flag for the caller (previous area) or not.
    struct LoopRules {
        bool stopAtRefresh = true;
        bool cancelSetsStop = false;
    };
    struct LoopResult {
        bool completed = false;
        Corner smallest;   // the smallest Z and N visited
        int calculated = 0;   // nuclei calculated
        int stored = 0;       // store entries they added
        Corner last;          // the last nucleus calculated
        int withoutEntry = 0;   // nuclei calculated that have no entry in the store
    };

    void calculateOneNucleus();
    void calculatePrimaryBeam();
    bool checkMechanismAvailable(const Celement& upper, const Celement& lower);
    // Steps 2 to 7 of an area: the primary beam when the projectile lies inside, the mechanism check, the
    // loop, the elapsed time and the end. remember: the area becomes the previous area.
    void calculateArea(Corner upper, Corner lower, bool remember, const LoopRules& rules);
    LoopResult loop(Corner upper, Corner lower, const LoopRules& rules);
    // The loop with worker sessions: the nuclei but the last are calculated by the workers, each into a
    // store of its own, and taken into the session's store in the loop's order; the last one here, so that
    // the session ends as the serial loop leaves it. None when the loop cannot go to workers.
    std::optional<LoopResult> parallelLoop(Corner upper, Corner lower, const LoopRules& rules);
    // Calculates the selected fragment inside a loop; returns the number of new store entries.
    int calculateInLoop();
    // ESC or a set stop flag: asks whether to cancel. True when the user wants to stop.
    bool cancelRequested(const LoopRules& rules);
    void showElapsedTime(double start);
    int storedEntries() const;
    // The status bar after a calculation in which nothing passed: where the nucleus (Z, N), the last one
    // calculated, was lost, read from the work fragment's results, with outsideModel (OutsideModelReason)
    // when the model makes none of it; else the bar is cleared.
    void reportNothingPassed(bool nothingPassed, int Z, int N, const std::string& outsideModel);
    void reportNothingPassed(bool nothingPassed, int Z, int N);
    // After the nucleus (Z, N) of a loop was calculated: when the store has no entry of it, counts it and
    // keeps why (reason is asked only then) for its chart cell.
    void noteNothingPassed(LoopResult& result, int Z, int N, const std::function<std::string()>& reason);
    // The status bar after a loop in which some nuclei passed and others not: how many did not.
    void reportSomePassedNothing(const LoopResult& result);

    Session& m_session;
    CalculationSteps& m_steps;
};

} // namespace zefo
