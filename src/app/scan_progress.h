#pragma once
// The progress of the main window's scans: one gauge updated in place and the plot window's bar, ESC
// turned into the calculation's stop flag, and the clock of the remaining-time text.
#include "platform/user_hooks.h"
#include "plot/ui/TGraph.h"
#include "resultplots/brho_scan.h"
#include "transport/CalculationState.h"
#include "views/ui/TMyGauge.h"

#include <chrono>
#include <functional>
#include <string>

namespace zefo {

inline double ScanClockSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ESC turned into the calculation's stop flag and the clock (the tests' clock, or none for the steady clock);
// no progress shown.
inline ScanHooks ScanStopHooks(CalculationState& calculation, const std::function<double()>& clock)
{
    ScanHooks hooks;
    hooks.escapePressed = [&calculation] {
        if (Hooks().checkEscapeBreak())
            calculation.StopFlag = true;
        return calculation.StopFlag;
    };
    hooks.clockSeconds = clock ? clock : std::function<double()>(ScanClockSeconds);
    return hooks;
}

// The same, the progress shown in the gauge and, when there is one, the plot window's bar.
inline ScanHooks ScanProgressHooks(TMyGauge& gauge, TGraph* graph, CalculationState& calculation,
                                   const std::function<double()>& clock)
{
    ScanHooks hooks = ScanStopHooks(calculation, clock);
    hooks.progress = [&gauge, graph](int percent, const std::string& text) {
        if (graph)
            graph->SetProgress(percent);
        gauge.SetPercent(percent);
        if (!text.empty())
            gauge.SetMessage(text.c_str());
    };
    return hooks;
}

} // namespace zefo
