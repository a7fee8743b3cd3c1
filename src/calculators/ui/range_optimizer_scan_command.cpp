#include "calculators/ui/range_optimizer_scan_command.h"

#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/settings_summary.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr const char* kRangeScanCheckCaption = "Check cells!";

void showRangeScan1D(TGraph& graph, const RangeScan1D& s)
{
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    const distribution& first = s.curves.front();
    plot.SetFrame(0, 1000, 1000, 0, 1, 0.99 * first.GetXMin(), 1.01 * first.GetXMax(), 0.0, 1.05 * s.largest,
                  false, true, false);
    const distribution* sets[kRangeCurveCount];
    const double weights[kRangeCurveCount] = {1.0, 1.0, 1.0, 1.0};
    for (int c = 0; c < kRangeCurveCount; ++c)
        sets[c] = &s.curves[static_cast<std::size_t>(c)];
    plot.AttachDistributions(kRangeCurveCount, sets, kRangeCurveNames, weights, 1, true, 0, true);
    plot.SetAxisTitles(s.xTitle.c_str(), "Yields [pps]");
    graph.SetLabel(s.label.c_str(), 2);
}

void showRangeScan2D(TGraph& graph, const RangeScan2D& s)
{
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    plot.SetFrame(0, 1000, 900, 0, 2, s.xLow, s.xHigh, s.wLow, s.wHigh, false, true, false);
    // Only the points computed before a break are shown.
    plot.AttachPoints(s.computedPoints, s.x.data(), s.halfWidthX.data(), s.w.data(), s.halfWidthW.data(),
                      s.stopped_pps.data(), true, kGraphChart, nullptr, nullptr);
    plot.SetAxisTitles(s.xTitle.c_str(), "Wedge angle (mrad)");
    plot.SetUnits("pps");
    graph.SetLabel(s.label.c_str(), 2);
}

} // namespace

TGraph* RangeOptimizerScanCommand(QWidget* parent, Session& session, RangeOptimizer& model,
                                  const RangeOptimCells& cells)
{
    TGraph* graph = nullptr;
    ScanHooks hooks;
    hooks.escapePressed = [] { return Hooks().checkEscapeBreak(); };
    hooks.progress = [&graph](int percent, const std::string&) {
        if (graph)
            graph->SetProgress(percent);
    };
    const RangeOptimRun run = model.Calculate(cells, hooks, [&](const RangeOptimRun& started) {
        const bool twoD = started.outcome == RangeOptimRun::Outcome::Scanned2D;
        graph =
            new TGraph(parent, twoD ? kGraphChart : kGraphCurves, 1, 0, session.options,
                       session.calculation, session.windows);
        graph->Create();
        graph->StartProgress();
    });
    if (run.outcome == RangeOptimRun::Outcome::Refused) {
        MessageBox(kRangeOptimAttentionCaption, run.message, MB_ICONSTOP);
        return nullptr;
    }
    if (!graph) {
        // An incomplete choice ends silently (the button is greyed then); an empty range is told.
        if (model.CalculateEnabled() && !run.message.empty())
            MessageBox(kRangeScanCheckCaption, run.message, MB_ICONINFORMATION);
        return nullptr;
    }
    graph->StopProgress();
    const bool twoD = run.outcome == RangeOptimRun::Outcome::Scanned2D;
    graph->SetTitle(twoD ? run.scan2D.title.c_str() : run.scan1D.title.c_str());
    graph->SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph->SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    if (twoD)
        showRangeScan2D(*graph, run.scan2D);
    else
        showRangeScan1D(*graph, run.scan1D);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
