// The dBE map of every known nucleus (chains Z = 1..118 over the status grid's neutron numbers, about 3300
// points from the shipped mass table) as the systematics command computes it, and its repaint into
// 1600 x 900 offscreen as a paint event does.
#include "bench_session.h"

#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot_paint.h"
#include "qt_bench_main.h"
#include "resultplots/systematics_chains.h"
#include "settings/sample_documents.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

// Both benchmarks build their map from this one request, so the repaint draws the same nuclei
// whose calculation the other one times.
SystematicsRequest everyKnownNucleus()
{
    SystematicsRequest r;
    r.chain = {0, 2, 0, 0};
    r.range[s_plot_range::kLower] = 1;
    r.range[s_plot_range::kUpper] = 118;
    r.twoDimensional = true;
    return r;
}

void BM_DBEMapOfEveryKnownNucleus(benchmark::State& state)
{
    bench::InstalledSession installed;
    MakeSampleState(installed.state());
    // Takes no argument and so reads the state in force: it has to come after the sample state is
    // filled.
    const ReactionPartners partners = CurrentReactionPartners();
    std::size_t points = 0;
    for (auto _ : state) {
        // The plot is made and destroyed inside the loop, so its allocations count in the time;
        // only the point count outlives a pass, for the label.
        const SystematicsPlot plot = SystematicsChains(kSystematicDBE, everyKnownNucleus(), partners, KnownChainStretch);
        points = plot.map.x.size();
        benchmark::DoNotOptimize(plot.map.value.data());
    }
    state.SetLabel(std::to_string(points) + " points");
}
BENCHMARK(BM_DBEMapOfEveryKnownNucleus)->Unit(benchmark::kMillisecond);

void BM_RepaintDBEMap(benchmark::State& state)
{
    bench::InstalledSession installed;
    MakeSampleState(installed.state());
    Options& options = installed.state().options;
    // Calculated once before the loop, which keeps the chains out of the repaint time.
    const SystematicsPlot map =
        SystematicsChains(kSystematicDBE, everyKnownNucleus(), CurrentReactionPartners(), KnownChainStretch);
    PlotWindowModel window(kGraphChart, 1, options.DefaultPlotTextSize);
    window.SetPlotTitle(SystematicTitle(kSystematicDBE));
    window.CreatePlots(1, false, options);
    TMyPlot& plot = *window.plots[0];
    // Half a unit to either side on both axes: a point at 20 covers 19.5 to 20.5 and meets its
    // neighbour at 21 without a gap.
    const std::vector<double> half(map.map.x.size(), 0.5);
    // Frame edges are thousandths of the window, heights counted upwards: full height, but only
    // the left 900 of 1000, about 1440 of the 1600 pixels.
    plot.SetFrame(0, 1000, 900, 0, 2, map.frame.xMin, map.frame.xMax, map.frame.yMin, map.frame.yMax, false, true,
                  false);
    plot.AttachPoints(static_cast<int>(map.map.x.size()), map.map.x.data(), half.data(), map.map.y.data(), half.data(),
                      map.map.value.data(), false, kPlotChart, nullptr, nullptr);
    plot.SetChainKinds(0, 2);

    QImage image(1600, 900, QImage::Format_RGB32);
    PlotWindowPaint paint;
    paint.mainCaption = "ZEFO++";
    paint.option = &options.option;
    // The image keeps its size, so the texts are fitted once, outside the timing.
    window.ResizeTexts(image.width(), image.height(), false, options.DefaultPlotTextSize);
    for (auto _ : state) {
        bench::PaintOnce(window, image, paint);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(map.map.x.size()) + " cells");
}
BENCHMARK(BM_RepaintDBEMap)->Unit(benchmark::kMillisecond);

} // namespace

// Qt draws text only once a QGuiApplication exists, hence an own main instead of the benchmark
// library's.
int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
