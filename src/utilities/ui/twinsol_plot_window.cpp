#include "utilities/ui/twinsol_plot_window.h"

#include "plot/BlockPlotPosition.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "utilities/twinsol_plots.h"

#include <vector>

namespace zefo {

void ShowTwinsolPlotWindow(TGraph& graph, const TwinsolPlotWindow& window)
{
    graph.SetTitle(window.title.c_str());
    graph.CreatePlots(static_cast<int>(window.plots.size()), false);
    for (std::size_t k = 0; k < window.plots.size(); ++k) {
        const TwinsolPlotFrame& frame = window.plots[k];
        TMyPlot& plot = *graph.Plot(static_cast<int>(k));
        std::vector<const distribution2*> sets;
        std::vector<const char*> names;
        for (const TwinsolPlotCurve& curve : frame.curves) {
            sets.push_back(&curve.data);
            names.push_back(curve.label.c_str());
        }
        const std::vector<double> weights(sets.size(), 1.0);
        if (!sets.empty())
            plot.AttachDistributions2(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 0,
                                      true, 0, false);
        // The frame after the curves, which would otherwise bring their own ranges.
        plot.SetFrame(frame.left, frame.top, frame.right, frame.bottom, 2, frame.xMin, frame.xMax, frame.yMin,
                      frame.yMax, false, false, false);
        plot.SetTitle(frame.title);
        plot.SetAxisTitles(frame.xTitle.c_str(), frame.yTitle.c_str());
        if (!frame.markers.empty()) {
            std::vector<BlockPlotPosition> markers;
            for (const TwinsolMarker& m : frame.markers)
                markers.emplace_back(m.kind, m.label.empty() ? nullptr : m.label.c_str(), m.xLow, m.xHigh, m.yLow,
                                     m.yHigh);
            plot.SetBlockPositions(markers);
        }
        if (frame.xBandHalfWidth > 0.0)
            plot.SetXBand(frame.xBandHalfWidth, frame.xBandCentre);
        if (frame.yBandHalfWidth > 0.0)
            plot.SetYBand(frame.yBandHalfWidth, frame.yBandCentre);
    }
    for (int i = 0; i < 3; ++i)
        if (!window.labels[static_cast<std::size_t>(i)].empty())
            graph.SetLabel(window.labels[static_cast<std::size_t>(i)].c_str(), i);
    graph.Create();
    if (window.maximised)
        graph.showMaximized();
    else
        graph.show();
}

} // namespace zefo
