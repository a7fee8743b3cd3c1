#include "dialogs/mechanism/ui/convolution_plot_windows.h"

#include "dialogs/mechanism/ConvolutionCells.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"

#include <vector>

namespace zefo {

TGraph* ShowMomentumPlotWindow(QWidget* parent, Options& options, CalculationState& state,
                               WindowFlags& windows,
                               const MomentumPlotSpec& plot)
{
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, options, state, windows);
    graph->SetTitle("Momentum distributions");
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 1000, 0, 1, plot.xmin, plot.xmax, 0.01, 102, true, true, false);
    const distribution* sets[2] = {plot.convolution.get(), plot.gauss.get()};
    const char* names[2] = {plot.names[0].c_str(), plot.names[1].c_str()};
    p.AttachDistributions(2, sets, names, plot.weights, 1, true, 3, false);
    p.SetAxisTitles("P [MeV/c]", "Yileds [%]");
    p.SetXBand(0.1, plot.P0);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(plot.labels[i].c_str(), i);
    graph->Create();
    graph->Invalidate();
    return graph;
}

TGraph* ShowAnalysisPlotWindow(QWidget* parent, Options& options, CalculationState& state,
                               WindowFlags& windows,
                               const NuclideStatusGrids* grids, const AnalysisPlotSpec& plot,
                               const AnalysisRequest& request)
{
    const bool twoD = request.twoDimensional;
    auto* graph = new TGraph(parent, twoD ? kGraphChart : kGraphCurves, 1, 0, options, state, windows);
    graph->SetTitle(plot.title.c_str());
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    if (twoD) {
        const std::size_t n = plot.points.size();
        std::vector<double> x(n), y(n), half(n, 0.5), values(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = plot.points[i].x;
            y[i] = plot.points[i].y;
            values[i] = plot.points[i].value;
        }
        p.AttachPoints(static_cast<int>(n), x.data(), half.data(), y.data(), half.data(), values.data(), false,
                       kGraphChart, nullptr, nullptr);
        p.SetFrame(0, 1000, 900, 0, 2, plot.xmin, plot.xmax, plot.ymin, plot.ymax, false, true, false);
        p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
        p.SetYBand(0.5, plot.y0);
        p.SetChainKinds(request.fixedKind, request.runningKind);
        p.SetUnits(AnalysisParameterUnit(request.parameter));
        if (grids)
            p.BuildChartCells(request.fixedKind, request.runningKind, *grids);
        graph->EnableChartTool();
    } else {
        std::vector<distribution> curves;
        curves.reserve(plot.chains.size());
        std::vector<const distribution*> sets;
        std::vector<const char*> names;
        std::vector<double> weights(plot.chains.size(), 1.0);
        for (const AnalysisChain& chain : plot.chains) {
            const int bins = chain.hi - chain.lo;
            curves.emplace_back(chain.lo, chain.hi, bins > 0 ? bins : 1, "title", "MeV");
            distribution& d = curves.back();
            for (std::size_t j = 0; j < chain.bins.size() && int(j) <= d.GetNumberOfBins(); ++j)
                d.SetBin(static_cast<int>(j), chain.bins[j]);
            sets.push_back(&d);
            names.push_back(chain.name.c_str());
        }
        p.SetFrame(0, 1000, 1000, 0, 0, plot.xmin, plot.xmax, plot.ymin, plot.ymax, false, true, false);
        p.AttachDistributions(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 1, true, 0,
                              true);
        p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
    }
    p.SetXBand(0.5, plot.x0);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(plot.labels[i].c_str(), i);
    graph->Create();
    graph->Invalidate();
    return graph;
}

} // namespace zefo
