// Dragging a rubber band over a plot window of seven plots (1600 x 900, offscreen): each mouse move asks
// for a light repaint, which shows the last full picture again with the outline over it. Compared with
// the full repaint of the same window that a zoom or a data change makes. A light repaint should stay
// well under a frame (16 ms) so that the outline follows the mouse.
#include "bench_session.h"

#include "numerics/distribution2.h"
#include "options/Options.h"
#include "plot/TMyPlot.h"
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
        graph = std::make_unique<TGraph>(nullptr, kGraphCurves, 1, 0, options, session.state().calculation);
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

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
