// The main window's menus in the started program (offscreen, shipped data, the default line):
// - one enabler pass over every item of every popup of the menu bar and the tool bar's 35 buttons, as the
//   idle refresh and the opening of menus run them;
// - a rebuild of the dynamic plot menus for the default line (eleven blocks behind the stripper).
#include "platform/ui/MainMenu.h"
#include "app/TApp.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "qt_bench_main.h"
#include "started_program.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using zefo::bench::program;

void BM_EnablerPassOverMenusAndToolBar(benchmark::State& state)
{
    zefo::TFrame& frame = *program().app->Frame();
    for (auto _ : state) {
        frame.mainMenu()->updateAll();
        frame.UpdateToolBar();
    }
}
BENCHMARK(BM_EnablerPassOverMenusAndToolBar)->Unit(benchmark::kMicrosecond);

void BM_RebuildPlotMenuOfTheDefaultLine(benchmark::State& state)
{
    zefo::TMainWindow& window = *program().app->MainWindow();
    for (auto _ : state)
        window.RebuildPlotMenu();
}
BENCHMARK(BM_RebuildPlotMenuOfTheDefaultLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return zefo::bench::RunQtBenchmarks(argc, argv, [] { program().app.reset(); });
}
