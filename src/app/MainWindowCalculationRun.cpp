#include "app/MainWindowCalculationRun.h"

#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"
#include "run/ordered_parallel_run.h"
#include "views/worker_sessions.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TMyGauge.h"
#include "views/ui/TShowSetup.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kSecondaryReactionRangeDialog = 21460;   // TLastZ_SR_Dlg
constexpr int kElapsedTimeDialog = 8753;               // TExpTimeDlg
constexpr int kOptimisationStatisticsDialog = 8754;    // TShowChStOptimDlg

} // namespace

MainWindowCalculationRun::MainWindowCalculationRun(TMainWindow& window)
    : ProgramCalculationSteps(window.session()), m_window(window)
{
}

MainWindowCalculationRun::~MainWindowCalculationRun() = default;

void MainWindowCalculationRun::hold(int id)
{
    if (std::find(m_held.begin(), m_held.end(), id) == m_held.end())
        m_held.push_back(id);
}

void MainWindowCalculationRun::CalculateChargeStatesTransmission(int mode, int flag)
{
    ProgramCalculationSteps::CalculateChargeStatesTransmission(mode, flag);
    if (m_depth == 0)
        showOptimisationStatistics();
}

void MainWindowCalculationRun::showOptimisationStatistics()
{
    // The window takes a copy of the counters and the state then holds none.
    if (m_session.calculation.chargeStateOptimizationReport)
        m_window.OpenRegisteredDialog(kOptimisationStatisticsDialog, 0, false);
}

bool MainWindowCalculationRun::ChooseNucleus(const std::string& caption)
{
    return m_window.ChooseNucleus(caption) == 1;
}

void MainWindowCalculationRun::BeginCalculation(bool loop)
{
    if (m_depth++ == 0) {
        // The hooks of the running program: the user's input waits until the calculation ends. Tests that
        // install other hooks drive the calculation themselves.
        if (auto* hooks = dynamic_cast<QtUserHooks*>(&Hooks()))
            m_inputHeld = std::make_unique<LongCalculationScope>(*hooks);
        updateToolBar();
    }
    if (loop && m_loopDepth == 0) {
        // One progress window for the whole loop instead of one per nucleus; none when the command
        // running the loop shows its own.
        CalculationState& calculation = m_session.calculation;
        m_quietBefore = calculation.QuietFlag;
        calculation.QuietFlag = true;
        if (m_loopProgressHeld == 0) {
            m_gauge = std::make_unique<TMyGauge>(&m_window, kGaugeCaption, 0, 0);
            m_gauge->Start();
        }
        m_loopDepth = m_depth;
    }
}

void MainWindowCalculationRun::EndCalculation()
{
    if (m_loopDepth != 0 && m_depth == m_loopDepth) {
        if (m_gauge) {
            m_gauge->Close();
            m_gauge.reset();
        }
        m_session.calculation.QuietFlag = m_quietBefore;
        m_loopDepth = 0;
    }
    if (--m_depth > 0)
        return;
    m_inputHeld.reset();
    // What arrived during the calculation, now that it cannot disturb it.
    const std::vector<int> held = std::move(m_held);
    m_held.clear();
    for (const int id : held)
        SendCommand(&m_window, id);
    updateToolBar();
    showOptimisationStatistics();
}

bool MainWindowCalculationRun::ComputeSecondaryReactions(const Celement& upper, Celement& lower)
{
    Creglage limit(m_session.options.option, lower);
    NucleusChoice choice;
    choice.nucleus = &limit;
    if (m_window.RunChooseDialog(kSecondaryReactionRangeDialog, choice) != IDOK)
        return false;
    lower = limit;
    return ProduceSecondaryReactions(upper, lower);
}

void MainWindowCalculationRun::SetStatusText(const std::string& text)
{
    if (TFrame* frame = m_window.frame())
        frame->SetStatusText(text.empty() ? nullptr : text.c_str());
}

void MainWindowCalculationRun::SetProgress(int percent, const std::string& nucleus)
{
    if (!m_gauge)
        return;
    m_gauge->SetPercent(percent);
    m_gauge->SetMessage(nucleus.c_str());
}

void MainWindowCalculationRun::RefreshChart()
{
    m_window.RefreshChart();
    if (TFrame* frame = m_window.frame())
        frame->ShowCalculationCount();
}

void MainWindowCalculationRun::UpdateMenuTexts() { m_window.UpdateMenuTexts(); }

void MainWindowCalculationRun::ShowElapsedTime(int seconds) { m_window.OpenRegisteredDialog(kElapsedTimeDialog, seconds); }

void MainWindowCalculationRun::ForgetPendingChartClick()
{
    if (TIsoTable* chart = m_window.chart())
        chart->showInformation = false;
}

void MainWindowCalculationRun::updateToolBar()
{
    if (TFrame* frame = m_window.frame())
        frame->UpdateToolBar();
}

std::vector<Session*> MainWindowCalculationRun::WorkerSessions(int nuclei)
{
    const int threads = CalculationThreadCount(m_session.options.values.Calculation_Threads);
    // One session per calculating thread, this one's included; the last nucleus is this session's own.
    const int count = std::min(threads, nuclei - 1);
    if (count < 2)
        return {};
    if (!m_workers)
        m_workers = std::make_unique<zefo::WorkerSessions>();
    Result<std::vector<Session*>> sessions = m_workers->Prepare(m_session, count);
    if (!sessions) {
        SetStatusText("Calculating on one thread: " + sessions.error.message);
        return {};
    }
    return std::move(*sessions.value);
}

WorkerThreads* MainWindowCalculationRun::WorkerThreadsOfSessions()
{
    return m_workers ? &m_workers->Threads() : nullptr;
}

const SharedWorkerCaches* MainWindowCalculationRun::SharedCachesOfWorkers()
{
    return m_workers ? m_workers->SharedCaches() : nullptr;
}

void MainWindowCalculationRun::ForgetWorkerSetup()
{
    if (m_workers)
        m_workers->Forget();
}

} // namespace zefo
