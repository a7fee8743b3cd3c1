// The beam line is walked at every step of every transport: the enabled-successor step, the category
// searches and the central momentum of an ion at a block behind a few foils.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "nucdata/Celement.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

namespace {

// Target, stripper and then drift, foil, drift, drift, ... (40 blocks), some drifts disabled.
struct LongLine {
    zefo::bench::InstalledSession state;
    LongLine()
    {
        const int kinds[] = {7, 3, 7, 7};
        for (int i = 0; i < 40; ++i) {
            zefo::BLOCK* block = zefo::CreateBlock(kinds[i % 4], nullptr, nullptr);
            if (kinds[i % 4] == 3)
                static_cast<zefo::BLOCK_Compound*>(block)->SetThickness(20.0, 0);   // micron of silicon
            if (i % 16 == 3)
                block->SetEnabled(false);
        }
    }
};

} // namespace

static void BM_NextEnabledBlock_WholeLine(benchmark::State& state)
{
    LongLine line;
    for (auto _ : state) {
        int count = 0;
        for (zefo::BLOCK* b = zefo::CurrentBeamLine().head(); b; b = zefo::NextEnabledBlock(b))
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_NextEnabledBlock_WholeLine);

static void BM_LastBlockOfLine(benchmark::State& state)
{
    LongLine line;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::CurrentBeamLine().LastBlockOfLine());
}
BENCHMARK(BM_LastBlockOfLine);

// Without a rigidity setting the momentum starts behind the stripper and crosses every foil up to the
// last block: ten energy losses with warm range tables.
static void BM_CentralMomentum_ThroughTenFoils(benchmark::State& state)
{
    LongLine line;
    const zefo::Celement ion(20, 28, 20, 0);
    zefo::BLOCK* last = zefo::CurrentBeamLine().tail();
    benchmark::DoNotOptimize(last->CentralMomentum(ion, 100.0, false));   // builds the range table
    for (auto _ : state)
        benchmark::DoNotOptimize(last->CentralMomentum(ion, 100.0, false));
}
BENCHMARK(BM_CentralMomentum_ThroughTenFoils)->Unit(benchmark::kMicrosecond);
