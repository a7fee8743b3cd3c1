#include "resultplots/ui/curve_window_view.h"

#include "numerics/distribution2.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/curve_window.h"

#include <vector>

namespace zefo {

void ShowCurveWindow(TGraph& graph, const CurveWindow& window)
{
    graph.CreatePlots(static_cast<int>(window.panels.size()), false);
    for (std::size_t i = 0; i < window.panels.size(); ++i) {
        const CurvePanel& panel = window.panels[i];
        TMyPlot& plot = *graph.Plot(static_cast<int>(i));
        const auto& f = panel.frame;
        plot.SetFrame(f[0], f[1], f[2], f[3], panel.yRangeMode, panel.xMin, panel.xMax, panel.yMin, panel.yMax,
                      panel.yLog, panel.autoRange, panel.xLog);
        std::vector<const char*> names;
        for (const std::string& name : panel.names)
            names.push_back(name.c_str());
        const int n = static_cast<int>(panel.curves.size());
        const CurveDisplay& d = panel.display;
        if (panel.tabulated) {
            std::vector<const distribution2*> sets;
            for (const auto& c : panel.curves)
                sets.push_back(static_cast<const distribution2*>(c.get()));
            plot.AttachDistributions2(n, sets.data(), names.data(), panel.weights.data(), d.legendMode, d.colored,
                                      d.curveMode, d.markers);
        } else {
            std::vector<const distribution*> sets;
            for (const auto& c : panel.curves)
                sets.push_back(c.get());
            plot.AttachDistributions(n, sets.data(), names.data(), panel.weights.data(), d.legendMode, d.colored,
                                     d.curveMode, d.markers);
        }
        plot.SetAxisTitles(panel.xTitle.c_str(), panel.yTitle.c_str());
        plot.SetTitle(panel.title);
        if (panel.xMarker)
            plot.SetXBand(panel.xMarkerHalfWidth, *panel.xMarker);
        if (panel.yMarker)
            plot.SetYBand(panel.yMarkerHalfWidth, *panel.yMarker);
        plot.curveModeLocked = panel.curveModeLocked;
    }
    for (int i = 0; i < 3; ++i)
        if (window.labels[i])
            graph.SetLabel(window.labels[i]->c_str(), i);
}

} // namespace zefo
