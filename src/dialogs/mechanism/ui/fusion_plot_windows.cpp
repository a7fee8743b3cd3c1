#include "dialogs/mechanism/ui/fusion_plot_windows.h"

#include "dialogs/mechanism/fusion_plots.h"
#include "options/Options.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"

#include <vector>

namespace zefo {

namespace {

constexpr const char* kMapRAxis = "Distance between centers, fm";
constexpr const char* kMapLAxis = "Angular Momentum, hbar";

// The cells of one map on a plot (missing ones left out) with the map's linear colour scale.
void attachMap(TMyPlot& plot, const std::vector<FusionMapCell>& cells, const FusionScale& scale)
{
    std::vector<double> x, xHalf, y, yHalf, values;
    for (const FusionMapCell& c : cells) {
        x.push_back(c.R);
        xHalf.push_back(c.halfWidth);
        y.push_back(c.L);
        yHalf.push_back(0.5);
        values.push_back(c.value);
    }
    plot.AttachPoints(static_cast<int>(cells.size()), x.data(), xHalf.data(), y.data(), yHalf.data(), values.data(),
                      false, kPlotChart, nullptr, nullptr);
    plot.zLog = false;
    plot.zMinimumLin = scale.start;
    plot.zLinStep = scale.step;
    plot.BuildColorScale();
    plot.SetUnits("MeV");
}

} // namespace

TGraph* ShowPotentialMapWindow(QWidget* parent, Options& options, CalculationState& state,
                               WindowFlags& windows,
                               const FusionPlotReaction& reaction)
{
    auto* graph = new TGraph(parent, kGraphChart, 1, 0, options, state, windows);
    graph->Create();
    const FusionPotentialMaps empty;
    graph->SetTitle(empty.title.c_str());
    graph->StartProgress();
    const FusionPotentialMaps maps =
        PotentialMaps(options.option, reaction, [graph](int, int percent) { graph->SetProgress(percent); });
    graph->StopProgress();
    graph->CreatePlots(2, false);
    struct Place { double top, bottom, yMax; const char* title; };
    const Place places[2] = {{1000, 490, 1.1 * maps.Ltop, " V = f(R,L)"},
                             {510, 0, maps.Ltop + 1.0, " dV/dR = df(R,L)/dR"}};
    for (int i = 0; i < 2; ++i) {
        TMyPlot& plot = *graph->Plot(i);
        attachMap(plot, i == 0 ? maps.potential : maps.derivative, i == 0 ? maps.potentialScale : maps.derivativeScale);
        plot.SetFrame(0, places[i].top, 900, places[i].bottom, 2, maps.Rmin - maps.step, maps.Rmax + maps.step, -0.5,
                      places[i].yMax, false, false, false);
        plot.SetAxisTitles(kMapRAxis, kMapLAxis);
        plot.SetTitle(places[i].title);
        plot.SetXBand((maps.Rint - maps.Csum) / 2.0, (maps.Rint + maps.Csum) / 2.0);
        plot.SetYBand(0.001, maps.Lcrit);
    }
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(maps.labels[static_cast<std::size_t>(i)].c_str(), i);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
