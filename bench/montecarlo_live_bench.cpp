// Live Monte Carlo transmission views:
// - events per second of a live run over a stand-in ray transport that costs almost nothing, so the
//   figure is the view's own cost per event (isotope choice, cell count, recolouring, counters);
// - the repaint of a window whose cell grid is full, 1600 x 900 pixels, as a paint event does it.
#include "montecarlo/MC_TransPlot.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "plot/McLiveRun.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot_paint.h"
#include "qt_bench_main.h"
#include "session/Session.h"
#include "transport/Ccalc.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zefo;

namespace {

// Rays landing on a fine lattice over 0..10 x 10..100, one in seven lost.
class LatticeTransport : public RayTransport {
public:
    int Prepare(MC_TransPlot&) override { return 0; }
    int Trace(MC_TransPlot& entry, double& x, double& y) override
    {
        ++m_rays;
        entry.locations[0][0] = m_rays;
        if (m_rays % 7 == 0)
            return -5;
        x = 0.05 + (m_rays % 199) * 0.05;
        y = 10.2 + ((m_rays / 199) % 443) * 0.2;
        return 0;
    }
private:
    long m_rays = 0;
};

struct LiveView {
    ScopedSession session;
    LatticeTransport transport;
    PlotWindowModel window{28, 0, 35};
    TMyPlot* plot = nullptr;
    QImage image{1600, 900, QImage::Format_RGB32};
    PlotWindowPaint paint;

    explicit LiveView(int isotopes)
    {
        Options& options = session.state().options;
        window.CreatePlots(1, false, options);
        plot = window.plots[0].get();
        plot->SetKind(28, 1e-20);
        plot->colored = true;
        plot->SetFrame(0, 1000, 880, 0, 2, 0, 10, 10, 100, false, false, false);
        plot->AllocTransPlots(isotopes);
        for (int i = 0; i < isotopes; ++i) {
            auto fragment = std::make_unique<Ccalc>(50, 82 - i % 20);
            fragment->SizeValueArray();
            fragment->SetValue(Ccalc::kProductionRate, 1.0 + i);
            fragment->SetValue(8, 1.0);
            fragment->SetValue(Ccalc::kTotalTransmission, 1.0);
            plot->AddTransPlot(new MC_TransPlot(std::move(fragment), &transport), {0, 1e6, {}});
        }
        plot->InitMonteCarloIsotopes();
        plot->displayMode = 0;
        paint.mainCaption = "ZEFO++";
        paint.option = &options.option;
        window.ResizeTexts(image.width(), image.height(), false, options.DefaultPlotTextSize);
        draw();
        plot->mcRun = std::make_unique<McLiveRun>(*plot);
        plot->mcRun->Begin(10 * options.values.Plots_MCpixelTrans);
    }
    void draw()
    {
        bench::PaintOnce(window, image, paint);
    }
};

void BM_LiveRunEvents(benchmark::State& state)
{
    LiveView view(static_cast<int>(state.range(0)));
    long tries = 0;
    for (auto _ : state) {
        const int before = view.plot->mcState.tries;
        view.plot->mcRun->RunBatch();
        tries += view.plot->mcState.tries - before;
    }
    state.SetItemsProcessed(tries);
    state.SetLabel("isotopes sampled by weight");
}
BENCHMARK(BM_LiveRunEvents)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_RepaintFullCellImage(benchmark::State& state)
{
    LiveView view(1);
    while (view.plot->mcState.tries < 400000)   // every cell counted at least a few times
        view.plot->mcRun->RunBatch();
    for (auto _ : state) {
        view.draw();
        benchmark::DoNotOptimize(view.image.constBits());
    }
    state.SetLabel(std::to_string(view.plot->mcRun->columns()) + " x " + std::to_string(view.plot->mcRun->rows()) +
                   " cells");
}
BENCHMARK(BM_RepaintFullCellImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return zefo::bench::RunQtBenchmarks(argc, argv); }
