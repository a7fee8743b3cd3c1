// Maps over the chart of nuclides:
// - building the S1n map of every nucleus of the shipped table (chains Z = 1..118 over N, database masses);
// - building the compiled half-life chart (isotones N = 0..130 over Z, about 3000 nuclei);
// - one repaint of each map in a 1600 x 900 window, as a paint event does it.
#include "bench_session.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot_paint.h"
#include "qt_bench_main.h"
#include "nucdata/nuclear_properties.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/property_chains.h"
#include "resultplots/ui/nuclide_chart_map_commands.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace zefo;

namespace {

ChainMapRequest EveryNucleus()
{
    ChainMapRequest r;
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    r.range = {1, 118, 0};
    r.twoDimensional = true;
    return r;
}

ChainMapRequest HalfLifeChartRequest()
{
    ChainMapRequest r = HalfLifeChartDefaults();
    r.externalBoard = false;   // its own colour scale: no files needed
    return r;
}

void BM_BuildSeparationEnergyMap(benchmark::State& state)
{
    bench::InstalledSession session;
    std::size_t points = 0;
    for (auto _ : state) {
        const ChainMapPlot plot = PropertyChains(kPropertySn, EveryNucleus(), {});
        points = plot.values.size();
        benchmark::DoNotOptimize(plot.values.data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_BuildSeparationEnergyMap)->Unit(benchmark::kMillisecond);

void BM_BuildHalfLifeChart(benchmark::State& state)
{
    bench::InstalledSession session;
    std::size_t points = 0;
    for (auto _ : state) {
        const ChainMapPlot plot = HalfLifeChart(HalfLifeChartRequest(), {}, nullptr, {});
        points = plot.values.size();
        benchmark::DoNotOptimize(plot.values.data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_BuildHalfLifeChart)->Unit(benchmark::kMillisecond);

// A window of one map, painted whole into an image.
struct MapWindow {
    PlotWindowModel window{25, 0, 35};
    QImage image{1600, 900, QImage::Format_RGB32};
    PlotWindowPaint paint;
    MapWindow(Options& options, const ChainMapRequest& request, const ChainMapPlot& content)
    {
        window.CreatePlots(1, false, options);
        FillChainMapPlot(*window.plots[0], {25, content.title, request.chainKind, request.positionKind}, content);
        paint.mainCaption = "ZEFO++";
        paint.option = &options.option;
        window.ResizeTexts(image.width(), image.height(), false, options.DefaultPlotTextSize);
    }
    void draw()
    {
        bench::PaintOnce(window, image, paint);
    }
};

void repaint(benchmark::State& state, const ChainMapRequest& request, const ChainMapPlot& content, Options& options)
{
    MapWindow view(options, request, content);
    for (auto _ : state) {
        view.draw();
        benchmark::DoNotOptimize(view.image.constBits());
    }
    state.counters["cells"] = static_cast<double>(view.window.plots[0]->count());
}

void BM_RepaintSeparationEnergyMap(benchmark::State& state)
{
    bench::InstalledSession session;
    repaint(state, EveryNucleus(), PropertyChains(kPropertySn, EveryNucleus(), {}), session.state().options);
}
BENCHMARK(BM_RepaintSeparationEnergyMap)->Unit(benchmark::kMillisecond);

void BM_RepaintHalfLifeChart(benchmark::State& state)
{
    bench::InstalledSession session;
    const ChainMapRequest request = HalfLifeChartRequest();
    repaint(state, request, HalfLifeChart(request, {}, nullptr, {}), session.state().options);
}
BENCHMARK(BM_RepaintHalfLifeChart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
