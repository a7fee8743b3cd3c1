// Dragging a rubber band over a plot window of seven plots (1600 x 900, offscreen): each mouse move asks
// for a light repaint, which shows the last full picture again with the outline over it. Compared with
// the full repaint of the same window that a zoom or a data change makes. A light repaint should stay
// well under a frame (16 ms) so that the outline follows the mouse.
#include "bench_session.h"

#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "plot/TMyPlot.h"
#include "plot/two_dimensional.h"
#include "plot/ui/TGraph.h"
#include "qt_bench_main.h"
#include "seven_plots.h"
#include "transport/CalculationState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zefo;

namespace {

struct SevenPlotWindow {
    bench::InstalledSession session;
    std::vector<distribution2> curves;
    std::unique_ptr<TGraph> graph;

    SevenPlotWindow()
    {
        Options& options = session.state().options;
        graph = std::make_unique<TGraph>(nullptr, kGraphCurves, 1, 0, options, session.state().calculation,
                                         session.state().windows);
        graph->resize(1600, 900);
        graph->SetTitle("Distributions after the blocks");
        graph->CreatePlots(7, false);
        curves = zefo::bench::SevenPlotCurves();
        for (int p = 0; p < 7; ++p)
            zefo::bench::SetUpSevenPlot(*graph->Plot(p), p, curves);
        graph->show();
        for (int i = 0; i < 100 && !(graph->windowHandle() && graph->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        graph->repaint();
        graph->EvActivate(true);
        graph->mouseArm = 1;
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, graph->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(graph.get(), &event);
    }
};

void BM_LightRepaintWhileDragging(benchmark::State& state)
{
    SevenPlotWindow w;
    const Rect box = w.graph->Plot(6)->boxOnDevice;
    const QPoint start(box.left + 20, box.top + 10);
    w.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        step = (step + 7) % 400;
        w.send(QEvent::MouseMove, start + QPoint(20 + step, 5 + step / 8), Qt::NoButton, Qt::LeftButton);
        w.graph->repaint();
    }
    if (!w.graph->dragging() || !w.graph->paintedOnce)
        state.SkipWithError("the window neither painted nor dragged");
    w.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    state.SetLabel("7 plots x 3 curves x 200 points, 1600 x 900");
}
BENCHMARK(BM_LightRepaintWhileDragging)->Unit(benchmark::kMillisecond);

void BM_FullRepaintOfTheSameWindow(benchmark::State& state)
{
    SevenPlotWindow w;
    for (auto _ : state) {
        w.graph->Invalidate();
        w.graph->repaint();
    }
    state.SetLabel("7 plots x 3 curves x 200 points, 1600 x 900");
}
BENCHMARK(BM_FullRepaintOfTheSameWindow)->Unit(benchmark::kMillisecond);

// A 512 x 512 spectrum with counts that rise towards its centre, in a window of its own, and a closed
// contour of as many vertices as a contour holds (99) around the middle.
constexpr int kMapSide = 512;

void fillSpectrum(TMyPlot& plot)
{
    plot.SetKind(kPlotSpectrum2D, 1.0);
    plot.spectrumBlock = {kMapSide, kMapSide, 0.0, double(kMapSide), 0.0, double(kMapSide), 1.0, 1.0};
    plot.spectrumBuffers.counts.resize(std::size_t(kMapSide) * kMapSide);
    for (int j = 0; j < kMapSide; ++j)
        for (int i = 0; i < kMapSide; ++i)
            plot.spectrumBuffers.counts[std::size_t(j) * kMapSide + i] =
                static_cast<std::int16_t>(1000.0 * std::exp(-((i - 256.0) * (i - 256.0) + (j - 256.0) * (j - 256.0)) / 20000.0));
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, kMapSide, 0, kMapSide, false, false, false);
}

void closedContour(TMyPlot& plot)
{
    plot.contour = std::make_unique<Contour>();
    for (int k = 0; k < Contour::kMaxPoints; ++k) {
        const double a = 2.0 * M_PI * k / Contour::kMaxPoints;
        plot.contour->AddPoint(256.0 + 180.0 * std::cos(a), 256.0 + 120.0 * std::sin(a), 1);
    }
    plot.contour->SetClosed(true);
}

void BM_ContourStatisticsOverA512Map(benchmark::State& state)
{
    bench::InstalledSession session;
    TMyPlot plot(session.state().options);
    fillSpectrum(plot);
    closedContour(plot);
    for (auto _ : state) {
        plot.ComputeContourStatistics();
        benchmark::DoNotOptimize(plot.contour->Statistics()[kContourSum]);
    }
    if (!(plot.contour->Statistics()[kContourSum] > 0.0))
        state.SkipWithError("the contour summed nothing");
    state.SetLabel("99-vertex contour, 512 x 512 cells (aim: under 20 ms)");
}
BENCHMARK(BM_ContourStatisticsOverA512Map)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterEachContourClick(benchmark::State& state)
{
    bench::InstalledSession session;
    Options& options = session.state().options;
    TGraph graph(nullptr, kGraphCurves, 1, 0, options, session.state().calculation, session.state().windows);
    graph.resize(900, 900);
    graph.CreatePlots(1, false);
    fillSpectrum(*graph.Plot(0));
    graph.show();
    for (int i = 0; i < 100 && !(graph.windowHandle() && graph.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    graph.repaint();
    graph.EvActivate(true);
    graph.mouseArm = 1;
    graph.Plot(0)->contour = std::make_unique<Contour>();
    graph.contourEditing = true;
    const Rect box = graph.Plot(0)->boxOnDevice;
    int k = 0;
    for (auto _ : state) {
        if (graph.Plot(0)->contour->GetCount() >= Contour::kMaxPoints - 1)
            graph.Plot(0)->contour = std::make_unique<Contour>();
        const double a = 0.37 * k++;
        const QPoint at((box.left + box.right) / 2 + int(150 * std::cos(a)), (box.top + box.bottom) / 2 + int(150 * std::sin(a)));
        QMouseEvent press(QEvent::MouseButtonPress, at, graph.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&graph, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, graph.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&graph, &release);
        graph.repaint();
    }
    if (graph.Plot(0)->contour->GetCount() == 0)
        state.SkipWithError("no click reached the contour");
    state.SetLabel("512 x 512 spectrum, 900 x 900 window (aim: under 16 ms)");
}
BENCHMARK(BM_RepaintAfterEachContourClick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
