// The RF buncher's tools: one phase scan (5 x 91 tracks through the gap) and the phase-voltage map that
// repeats it for 100 voltages (about 45500 tracks); the map should take well under a second.
#include "beamline/BLOCK_Buncher.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "dialogs/optics/buncher_phase_scan.h"
#include "nucdata/Creglage.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

namespace {

// 48Ca at 10 MeV/u with a 2 % spread arriving after 100 ns, on a buncher of its own 97 MHz.
struct BuncherBench {
    zefo::bench::InstalledSession global;
    zefo::BLOCK_Buncher& buncher =
        *static_cast<zefo::BLOCK_Buncher*>(zefo::CreateBlock(zefo::blockkind::kRFbuncher, nullptr, nullptr));
    zefo::Creglage ion{global.state().options.option, 20, 28, 20};
    zefo::BuncherEntrance entrance = zefo::BuncherEntranceFrom(10.0, 0.2, 100.0, 1.0);

    BuncherBench()
    {
        buncher.Rf().SetRfMode(1);
        buncher.SetRfFrequency(97.0);
        buncher.SetVoltage(300.0);
    }
};

} // namespace

static void BM_BuncherPhaseScan(benchmark::State& state)
{
    BuncherBench b;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::BuncherPhaseScan(b.buncher, b.ion, b.entrance, false, {}));
    state.SetItemsProcessed(state.iterations() * 5 * 91);   // tracks
}
BENCHMARK(BM_BuncherPhaseScan)->Unit(benchmark::kMillisecond);

static void BM_BuncherPhaseVoltageMap(benchmark::State& state)
{
    BuncherBench b;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::BuncherPhaseVoltageMap(b.buncher, b.ion, b.entrance, {}));
    state.SetItemsProcessed(state.iterations() * 100 * 5 * 91);
}
BENCHMARK(BM_BuncherPhaseVoltageMap)->Unit(benchmark::kMillisecond);
