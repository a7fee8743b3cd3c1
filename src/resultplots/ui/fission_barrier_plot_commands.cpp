#include "resultplots/ui/fission_barrier_plot_commands.h"

#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/fission_barrier_plots.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/ui/nuclide_chart_map_commands.h"
#include "session/Session.h"

#include <array>

namespace zefo {

namespace {
// The range record's word of the plot-type question's extrapolation switch; -777 hides the switch.
constexpr int kExtrapolationWord = 7;
} // namespace

TGraph* PlotBarrierChains(QWidget* parent, Session& session, const BarrierPlotQuestion& ask)
{
    Options& options = session.options;
    options.plotRange[kExtrapolationWord] = -777;
    if (!ask || ask(kBarrierPlotTypeKind) != IDOK)
        return nullptr;
    ChainMapRequest request = ChainMapRequestFromRecords(options.plotChain, options.plotRange, options.plotDimension);
    request.externalBoard = false;
    const BarrierModels models = BarrierModelsOf(options, session.nuclear);
    const BarrierSettings settings = BarrierSettingsOf(options.option);
    const ChainMapWindow window{ChainMapGraphKind(request), "Fission barrier", request.chainKind,
                                request.positionKind};
    return ShowChainMap(parent, session, window, [&](const ChainMapProgress& progress) {
        return BuildBarrierChainPlot(request, settings, models, progress);
    });
}

TGraph* PlotBarrierVersusL(QWidget* parent, Session& session, const Celement& nucleus, double zivevVanishingL,
                           double rotatingVanishingL)
{
    Options& options = session.options;
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, options, session.calculation, session.windows);
    graph->Create();
    const BarrierModels models = BarrierModelsOf(options, session.nuclear);
    graph->StartProgress();
    const BarrierVersusLPlot plot =
        BuildBarrierVersusLPlot(nucleus, zivevVanishingL, rotatingVanishingL, BarrierSettingsOf(options.option),
                                models, [graph](int percent) { graph->SetProgress(percent); });
    graph->SetTitle(plot.title.c_str());
    graph->StopProgress();
    graph->CreatePlots(2, false);

    const std::array<const char*, 2> names = {plot.legends[0].c_str(), plot.legends[1].c_str()};
    const std::array<double, 2> weights = {1.0, 1.0};
    struct Half {
        double left, right;
        const distribution* curves[2];
        double yMax;
        const char* yTitle;
        const char* title;
    };
    const Half halves[2] = {
        {0, 500, {&plot.zivev, &plot.rotating}, plot.largestBarrier + 1.0, "Fission Barrier, MeV", "Fission Barrier"},
        {500, 1000, {&plot.zivevYrast, &plot.rotatingYrast}, plot.largestEnergy + 1.0, "Yrast, MeV", "Yrast Line"},
    };
    for (int i = 0; i < 2; ++i) {
        const Half& h = halves[i];
        TMyPlot& p = *graph->Plot(i);
        p.SetFrame(h.left, 1000, h.right, 0, 1, 0.0, plot.n, 0.0, h.yMax, false, true, false);
        p.AttachDistributions(2, h.curves, names.data(), weights.data(), 1, true, 1, false);
        p.SetAxisTitles("Angular Momentum, hbar", h.yTitle);
        p.SetTitle(h.title);
    }
    graph->SetLabel(plot.labels[1].c_str(), 1);
    graph->SetLabel(plot.labels[2].c_str(), 2);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
