#pragma once
// The guards of the main window's long commands: the busy mark with the close request that waits for its
// end, and the running calculation that greys the commands meanwhile.
#include "app/MainWindowCalculationRun.h"

#include <QMetaObject>
#include <QWidget>

namespace zefo {

// Marks the window busy for a long command and gives the close request that came meanwhile its turn.
class LongCommandScope {
public:
    LongCommandScope(bool& active, bool& closeAfter, QWidget* window)
        : m_active(active), m_closeAfter(closeAfter), m_window(window)
    {
        m_active = true;
    }
    ~LongCommandScope()
    {
        m_active = false;
        if (m_closeAfter && m_window) {
            m_closeAfter = false;
            if (QWidget* top = m_window->window())
                QMetaObject::invokeMethod(top, "close", Qt::QueuedConnection);
        }
    }
    LongCommandScope(const LongCommandScope&) = delete;
    LongCommandScope& operator=(const LongCommandScope&) = delete;

private:
    bool& m_active;
    bool& m_closeAfter;
    QWidget* m_window;
};

// The running part of a long command: a calculation for the command table, with the user's input held.
// The command shows its progress in its own window: the loops it runs show none.
class RunningCalculation {
public:
    explicit RunningCalculation(MainWindowCalculationRun& run) : m_run(run)
    {
        m_run.BeginCalculation(false);
        m_run.HoldLoopProgress();
    }
    ~RunningCalculation()
    {
        m_run.ReleaseLoopProgress();
        m_run.EndCalculation();
    }
    RunningCalculation(const RunningCalculation&) = delete;
    RunningCalculation& operator=(const RunningCalculation&) = delete;

private:
    MainWindowCalculationRun& m_run;
};

} // namespace zefo
