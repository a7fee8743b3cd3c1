// The set-up panel on a line of 40 blocks (offscreen, 250 x 700):
// - command 26277 (every block panel thrown away and built again, the controller's refresh, the layout);
// - one block panel repainted into an image.
#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "views/ProgramFonts.h"
#include "views/ui/TShowBlock.h"
#include "views/ui/TShowSetup.h"
#include "views/ui/TShowSetup2.h"

#include "qt_bench_main.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zefo;

namespace {

struct PanelOnFortyBlocks {
    ScopedSession state;
    ProgramFonts fonts = MakeProgramFonts(96);
    DialogRegistry dialogs;
    std::unique_ptr<TShowSetup> panel;

    PanelOnFortyBlocks()
    {
        BeamLine& line = *state.state().lineSetup.line;
        static constexpr int kKinds[] = {blockkind::kDrift, blockkind::kDipole, blockkind::kShift,
                                         blockkind::kWien, blockkind::kRotate};
        for (int i = 0; line.CountBlocks() < 42; ++i)
            CreateBlock(kKinds[i % 5], nullptr, line.tail());
        panel = std::make_unique<TShowSetup>(nullptr, state.state(), fonts, dialogs);
        panel->resize(250, 700);
        panel->show();
        QCoreApplication::processEvents();
    }
};

void BM_SetupPanel_Rebuild40(benchmark::State& state)
{
    PanelOnFortyBlocks f;
    for (auto _ : state) {
        SendCommand(f.panel.get(), TShowSetup::kCmRefresh);
        QCoreApplication::processEvents();   // the layout's posted size request
    }
    state.counters["panels"] = static_cast<double>(f.panel->container()->panels().size());
}
BENCHMARK(BM_SetupPanel_Rebuild40)->Unit(benchmark::kMillisecond);

void BM_SetupPanel_RepaintOneBlockPanel(benchmark::State& state)
{
    PanelOnFortyBlocks f;
    TShowBlock& panel = *f.panel->container()->panels().at(1);   // a dipole, with two slit bars
    QImage image(panel.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SetupPanel_RepaintOneBlockPanel)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
