#pragma once
// The main window's side of its scan commands (resultplots/scan_command_window.h): the busy mark with the
// close request that waits for the end, the plot window, the running calculation that greys the commands,
// and one progress window whose ESC becomes the calculation's stop flag. A scan's own part (its question,
// its plot's curves) is added by the class that derives from this one.
#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "views/ui/TMyGauge.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zefo {

// What the window lends a scan command: all of it is the window's own and outlives the command.
struct MainWindowScanParts {
    QWidget* window = nullptr;
    Session* session = nullptr;
    bool* busy = nullptr;             // the window's long-command mark
    bool* closeAfterBusy = nullptr;   // the close request that waits for its end
    MainWindowCalculationRun* run = nullptr;
    std::function<double()> clock;    // the tests' clock; empty: the steady clock
    std::function<void()> finished;   // the redraws after the scan
};

template <class ScanWindow>
class MainWindowScanWindow : public ScanWindow {
public:
    explicit MainWindowScanWindow(MainWindowScanParts parts) : m_parts(std::move(parts)) {}

    void BeginCommand() override { m_busy.emplace(*m_parts.busy, *m_parts.closeAfterBusy, m_parts.window); }
    void EndCommand() override { m_busy.reset(); }
    void OpenPlot(const char* caption) override
    {
        Session& s = *m_parts.session;
        m_graph = new TGraph(m_parts.window, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
        m_graph->Create();
        m_graph->SetTitle(caption);
    }
    void BeginRun() override { m_running.emplace(*m_parts.run); }
    void EndRun() override { m_running.reset(); }
    ScanHooks StartProgress(const char* caption) override
    {
        m_gauge = std::make_unique<TMyGauge>(m_parts.window, caption, 300, 200);
        m_gauge->Start();
        return ScanProgressHooks(*m_gauge, nullptr, m_parts.session->calculation, m_parts.clock);
    }
    void EndProgress() override
    {
        if (m_gauge)
            m_gauge->Close();
        m_gauge.reset();
    }
    void Finished() override
    {
        if (m_parts.finished)
            m_parts.finished();
    }

protected:
    const MainWindowScanParts& parts() const { return m_parts; }
    TGraph* graph() const { return m_graph; }   // owned by its parent window; null before OpenPlot

private:
    MainWindowScanParts m_parts;
    std::optional<LongCommandScope> m_busy;
    std::optional<RunningCalculation> m_running;
    std::unique_ptr<TMyGauge> m_gauge;
    TGraph* m_graph = nullptr;
};

} // namespace zefo
