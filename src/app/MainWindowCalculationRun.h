#pragma once
// The main window's side of its calculation commands (views/calculation_commands.h): the choose-nucleus
// dialogs, the range dialog of the secondary reactions, the status bar, the chart, the elapsed-time dialog
// and, for a loop over many nuclei, one progress window with the nucleus being calculated.
//
// While a calculation runs the user's input is held off (LongCalculationScope: only ESC counts, and the
// windows the calculation opens itself take input); the main window greys and drops the commands that
// would change the experiment or start another calculation, and the refresh commands that arrive meanwhile
// wait here and run once, in the order they came, when the outermost calculation ends. Nothing rebuilds
// the line or empties the store under a running loop.
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

#include <memory>
#include <vector>

namespace zefo {

class LongCalculationScope;
class TMainWindow;
class TMyGauge;
class WorkerSessions;

class MainWindowCalculationRun : public ProgramCalculationSteps {
public:
    static constexpr const char* kGaugeCaption = "Calculation of nuclei";

    explicit MainWindowCalculationRun(TMainWindow& window);   // window: not owned, outlives this
    ~MainWindowCalculationRun() override;
    MainWindowCalculationRun(const MainWindowCalculationRun&) = delete;
    MainWindowCalculationRun& operator=(const MainWindowCalculationRun&) = delete;

    bool running() const { return m_depth > 0; }
    // Keeps a refresh command for the end of the calculation (once, however often it arrives).
    void hold(int id);
    // The progress window of the running loop; null outside loops.
    TMyGauge* gauge() const { return m_gauge.get(); }
    // While held (counted), a command shows its own progress (a scan's gauge): the loops it runs show no
    // progress window of their own, one window for the whole command being enough.
    void HoldLoopProgress() { ++m_loopProgressHeld; }
    void ReleaseLoopProgress() { --m_loopProgressHeld; }

    // Runs the transport; a run in the charge-state optimisation's debugging mode leaves its counters, which
    // open the statistics window once no calculation is running any more.
    void CalculateChargeStatesTransmission(int mode, int flag) override;
    bool ChooseNucleus(const std::string& caption) override;
    void BeginCalculation(bool loop) override;
    void EndCalculation() override;
    bool ComputeSecondaryReactions(const Celement& upper, Celement& lower) override;
    void SetStatusText(const std::string& text) override;
    void SetProgress(int percent, const std::string& nucleus) override;
    void RefreshChart() override;
    void UpdateMenuTexts() override;
    void ShowElapsedTime(int seconds) override;
    void ForgetPendingChartClick() override;
    // The threads setting ([Calculation] "Threads": 0 every core, 1 one thread) decides how many: at most
    // one worker fewer than the threads and than the nuclei. Sessions that cannot be set up give none (the
    // run stays on this thread) and say why in the status bar.
    std::vector<Session*> WorkerSessions(int nuclei) override;
    WorkerThreads* WorkerThreadsOfSessions() override;
    const SharedWorkerCaches* SharedCachesOfWorkers() override;
    // The worker sessions' lines were changed by a run (the batch run tunes their blocks): the next run
    // reads their set-up again.
    void ForgetWorkerSetup();

private:
    void updateToolBar();
    void showOptimisationStatistics();

    TMainWindow& m_window;
    int m_depth = 0;
    std::vector<int> m_held;
    std::unique_ptr<LongCalculationScope> m_inputHeld;
    std::unique_ptr<TMyGauge> m_gauge;
    std::unique_ptr<zefo::WorkerSessions> m_workers;   // made on the first parallel run, kept for the next
    int m_loopDepth = 0;         // the depth of the running loop (the one that made the gauge); 0: none
    bool m_quietBefore = false;  // the quiet flag before that loop
    int m_loopProgressHeld = 0;
};

} // namespace zefo
