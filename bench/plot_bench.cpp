// Repainting plot windows into a 1600 x 900 image (offscreen), as a paint event does:
// - the stopping-power window of 12C in beryllium: six curves of 268 points on log-log axes, legend box;
// - a window of seven plots, each with three interpolated curves of 200 points and markers on one.
// A repaint should stay well under a frame (16 ms) so that resizing and dragging stay fluid.
#include "bench_session.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "qt_bench_main.h"
#include "resultplots/matter_plots.h"
#include "seven_plots.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

constexpr int kWidth = 1600, kHeight = 900;

PlotWindowPaint paintSettings(const Options& options)
{
    PlotWindowPaint paint;
    paint.mainCaption = "ZEFO++";
    paint.now.tm_year = 126;
    paint.now.tm_mday = 1;
    paint.option = &options.option;
    return paint;
}

// One full paint per iteration, with the picture invalidated as a data or size change does.
void repaint(benchmark::State& state, PlotWindowModel& window, const Options& options)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const PlotWindowPaint paint = paintSettings(options);
    window.ResizeTexts(kWidth, kHeight, false, options.DefaultPlotTextSize);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas dc(painter);
        window.lightRepaint = false;
        window.pictureValid = false;
        window.PaintWindow(dc, {0, 0, kWidth, kHeight}, paint);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RepaintStoppingPowerWindow(benchmark::State& state)
{
    bench::InstalledSession session;
    Options& options = session.state().options;
    const Celement ion(6, 6, 6, 1);
    Compound beryllium(LayerDefaults{}, 4, 1800.0, 1);
    beryllium.SetThickness(10.0, 1);
    const MatterPlot curves =
        ComputeMatterPlot(MatterPlotKind::StoppingPower, ion, beryllium, options.option, 64, {});

    PlotWindowModel window(kGraphVariable, 1, options.DefaultPlotTextSize);
    window.SetPlotTitle(curves.title.c_str());
    window.SetLabel("apply ZOOM for details", 1);
    window.CreatePlots(1, false, options);
    TMyPlot& plot = *window.plots.front();
    plot.SetFrame(0, 1000, 1000, 0, curves.yMarginMode, curves.xMin, curves.xMax, curves.yMin, curves.yMax,
                  curves.yLog, true, curves.xLog);
    std::vector<const distribution2*> sets;
    std::vector<const char*> legends;
    for (std::size_t i = 0; i < curves.curves.size(); ++i) {
        sets.push_back(&curves.curves[i]);
        legends.push_back(curves.legends[i].c_str());
    }
    plot.AttachDistributions2(static_cast<int>(sets.size()), sets.data(), legends.data(), curves.weights.data(),
                              curves.legendMode, curves.colored, curves.curveMode, curves.markers);
    plot.SetAxisTitles(curves.xTitle.c_str(), curves.yTitle.c_str());
    repaint(state, window, options);
    state.SetLabel(std::to_string(sets.size()) + " curves x " + std::to_string(sets.front()->GetNumberOfBins() + 1) +
                   " points");
}
BENCHMARK(BM_RepaintStoppingPowerWindow)->Unit(benchmark::kMillisecond);

void BM_RepaintSevenPlotWindow(benchmark::State& state)
{
    bench::InstalledSession session;
    Options& options = session.state().options;
    PlotWindowModel window(kGraphCurves, 1, options.DefaultPlotTextSize);
    window.SetPlotTitle("Distributions after the blocks");
    window.CreatePlots(7, false, options);

    const std::vector<distribution2> curves = bench::SevenPlotCurves();
    for (int p = 0; p < 7; ++p)
        bench::SetUpSevenPlot(*window.plots[static_cast<std::size_t>(p)], p, curves);
    repaint(state, window, options);
    state.SetLabel("7 plots x 3 curves x 200 points");
}
BENCHMARK(BM_RepaintSevenPlotWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
