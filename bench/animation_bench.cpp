// The decorative animation: one timer tick (model turned, balls placed and drawn into the 8-bit canvas)
// with the repaint of the window, at the size the main window gives it and at a large size. It must stay
// far below the 75 ms of its timer so that it never starves the rest of the window.
#include "qt_bench_main.h"

#include "platform/ui/Window.h"
#include "views/ui/TSpeedBallWindow.h"

#include <QImage>

using namespace zefo;

namespace {

void tickWithRepaint(benchmark::State& state, bool repaint)
{
    Window main;
    auto* window = new TSpeedBallWindow(&main);
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    window->resize(size);
    window->ensureSetup();
    QImage screen(size, QImage::Format_RGB32);
    for (auto _ : state) {
        window->EvTimer(TSpeedBallWindow::kTimer);
        if (repaint)
            window->render(&screen);
        benchmark::ClobberMemory();
    }
}

void BM_SpeedBall_TickAndRepaint(benchmark::State& state) { tickWithRepaint(state, true); }
void BM_SpeedBall_TickOnly(benchmark::State& state) { tickWithRepaint(state, false); }

} // namespace

BENCHMARK(BM_SpeedBall_TickAndRepaint)->Args({155, 139})->Args({600, 500})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeedBall_TickOnly)->Args({155, 139})->Args({600, 500})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
