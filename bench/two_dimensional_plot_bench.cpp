// Two-dimensional plot windows painted into an image (offscreen), as a paint event does:
// - a chart plot with a cell for every nuclide of the shipped status grid, the known nuclei behind it and
//   the colour legend, repainted into 1600 x 900 (aim: under 50 ms): whole, and zoomed so that every
//   visible cell shows its name and value; and the same chart with its identification texts on,
//   repainted after each change of its z scale (aim: under 50 ms as well);
// - the pixel map of 100 peaks over a plot of 800 x 600 pixels, computed outside the paint.
#include "bench_session.h"

#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot_paint.h"
#include "qt_bench_main.h"
#include "transport/Ccalc.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zefo;

namespace {

PlotWindowPaint paintSettings(const Options& options)
{
    PlotWindowPaint paint;
    paint.mainCaption = "ZEFO++";
    paint.now.tm_year = 126;
    paint.now.tm_mday = 1;
    paint.option = &options.option;
    return paint;
}

// A chart window of one plot with a cell for every known nuclide of the shipped status grid and the known
// nuclei behind them, whole (zoomed false) or zoomed to 40 x 25 cells, its texts shown when showTexts is 0
// (always) or 1 (where readable), laid out for an image of 1600 x 900.
struct ChartOfEveryKnownNuclide {
    bench::InstalledSession session;
    Options& options = session.state().options;
    PlotWindowModel window{kGraphChart, 1, options.DefaultPlotTextSize};
    QImage image{1600, 900, QImage::Format_RGB32};
    PlotWindowPaint paint = paintSettings(options);
    std::size_t cells = 0;

    ChartOfEveryKnownNuclide(bool zoomed, int showTexts)
    {
        window.SetPlotTitle("Half-lives");
        window.CreatePlots(1, false, options);
        TMyPlot& plot = *window.plots[0];
        std::vector<double> n, z, half, values;
        const NuclideStatusGrids& grids = IsotopeGrids();
        for (int Z = 1; Z <= NuclideStatusGrids::kMaxZ; ++Z)
            for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N) {
                const int status = IsotopeStatusIn(grids, Z, N);
                if (status <= 0 || status == kStatusUnbound)
                    continue;
                n.push_back(N);
                z.push_back(Z);
                half.push_back(0.5);
                values.push_back(std::pow(10.0, 0.05 * ((Z * 7 + N * 3) % 200) - 3.0));
            }
        cells = n.size();
        plot.zScaleButtonWidth = plot.zScaleButtonHeight = 20;
        plot.identOptions.identText.Show = showTexts;
        plot.identOptions.valueText.Show = showTexts;
        plot.AttachPoints(static_cast<int>(n.size()), n.data(), half.data(), z.data(), half.data(), values.data(),
                          true, kPlotChart, nullptr, nullptr);
        plot.SetChainKinds(kChainN, kChainZ);
        plot.BuildChartCells(kChainN, kChainZ);
        if (!zoomed)
            plot.SetFrame(0, 1000, 880, 0, 2, -0.5, 180.5, -0.5, 120.5, false, false, false);
        else
            plot.SetFrame(0, 1000, 880, 0, 2, 19.5, 59.5, 19.5, 44.5, false, false, false);
        window.ResizeTexts(image.width(), image.height(), false, options.DefaultPlotTextSize);
    }
};

void BM_RepaintChartOfEveryKnownNuclide(benchmark::State& state)
{
    ChartOfEveryKnownNuclide chart(state.range(0) != 0, 1);
    for (auto _ : state) {
        bench::PaintOnce(chart.window, chart.image, chart.paint);
        benchmark::DoNotOptimize(chart.image.constBits());
    }
    state.SetLabel(std::to_string(chart.cells) + " cells, " +
                   std::to_string(chart.window.plots[0]->chartCellCount()) + " behind");
}
BENCHMARK(BM_RepaintChartOfEveryKnownNuclide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same chart with its identification and value texts on, repainted after each change of the z scale
// (threshold and step alternate between two settings): every plot's colour scale rebuilt, then the full
// repaint, as the window does after the z-scale dialog. range(0): whole chart 0, zoomed 1; range(1): the
// texts' show mode, 1 where they can be read (the default), 0 always (every cell of the whole chart gets
// its two texts, however small).
void BM_RepaintChartAfterZScaleChange(benchmark::State& state)
{
    const int show = static_cast<int>(state.range(1));
    ChartOfEveryKnownNuclide chart(state.range(0) != 0, show);
    bool coarse = false;
    for (auto _ : state) {
        coarse = !coarse;
        for (auto& plot : chart.window.plots) {
            plot->zMinimumLog = coarse ? 1e-2 : 1e-3;
            plot->zLogStep = coarse ? 0.5 : 0.25;
            plot->BuildColorScale();
        }
        bench::PaintOnce(chart.window, chart.image, chart.paint);
        benchmark::DoNotOptimize(chart.image.constBits());
    }
    state.SetLabel(std::to_string(chart.cells) + (show == 0 ? " cells, texts always" : " cells, texts where readable"));
}
BENCHMARK(BM_RepaintChartAfterZScaleChange)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_PixelMapOfHundredPeaks(benchmark::State& state)
{
    bench::InstalledSession session;
    Options& options = session.state().options;
    PlotWindowModel window(kGraphPeakSearch, 1, options.DefaultPlotTextSize);
    window.CreatePlots(1, false, options);
    TMyPlot& plot = *window.plots[0];

    std::vector<std::unique_ptr<Ccalc>> fragments;
    std::vector<const Ccalc*> store;
    std::vector<double> xm, xs, ym, ys;
    for (int i = 0; i < 100; ++i) {
        fragments.push_back(std::make_unique<Ccalc>(20 + i % 40, 25 + i % 37));
        fragments.back()->SizeValueArray();
        fragments.back()->SetValue(0, std::pow(10.0, (i * 37) % 9));
        store.push_back(fragments.back().get());
        xm.push_back(0.5 + (i % 10));
        ym.push_back(0.5 + (i / 10));
        xs.push_back(0.3);
        ys.push_back(0.4);
    }
    IdentificationPeakContext context;
    plot.AttachNuclidePeaks(100, xm.data(), xs.data(), ym.data(), ys.data(), store.data(), context);
    plot.pixelMap = true;
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);

    QImage image(800, 600, QImage::Format_RGB32);
    const PlotWindowPaint paint = paintSettings(options);
    window.ResizeTexts(image.width(), image.height(), false, options.DefaultPlotTextSize);
    bench::PaintOnce(window, image, paint);
    int rows = 0;
    for (auto _ : state) {
        rows = plot.ComputePixelMap(1e-20, [] { return false; });
        benchmark::DoNotOptimize(plot.pixelMapImage.argb.data());
    }
    state.SetLabel(std::to_string(plot.pixelMapImage.width) + " x " + std::to_string(rows) + " pixels");
}
BENCHMARK(BM_PixelMapOfHundredPeaks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
