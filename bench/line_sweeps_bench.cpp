// Line sweeps run after every change of a block (the optics recalculation) and inside the event loops of
// the Monte Carlo and the rate displays (times of flight along the line).
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "beamline/times_of_flight.h"
#include "nucdata/Celement.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

namespace {

// Target, stripper and then drift, foil, drift, drift, ... (40 blocks), some drifts disabled.
struct SweepLine {
    zefo::bench::InstalledSession state;
    zefo::BeamLine& line = *state.state().lineSetup.line;
    SweepLine()
    {
        const int kinds[] = {zefo::blockkind::kDrift, zefo::blockkind::kMaterial, zefo::blockkind::kDrift,
                             zefo::blockkind::kDrift};
        for (int i = 0; i < 40; ++i) {
            zefo::BLOCK* block = zefo::CreateBlock(line, kinds[i % 4], nullptr, nullptr);
            if (block->IsMatter())
                static_cast<zefo::BLOCK_Compound*>(block)->SetThickness(20.0, 0);   // micron of silicon
            else
                block->SetLength(1.0 + 0.1 * i, false);
            if (i % 16 == 3)
                block->SetEnabled(false);
        }
    }
};

} // namespace

// Thirty drift matrices rebuilt and thirty cumulative products formed.
static void BM_RecalculateBeamLine_FortyBlocks(benchmark::State& state)
{
    SweepLine sweep;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::RecalculateBeamLine(sweep.line));
}
BENCHMARK(BM_RecalculateBeamLine_FortyBlocks)->Unit(benchmark::kMicrosecond);

// Thirty drifts and ten energy losses with warm range tables.
static void BM_TimeOfFlightBetween_FortyBlocks(benchmark::State& state)
{
    SweepLine sweep;
    const zefo::BeamLine& line = sweep.line;
    const zefo::Celement ion(20, 28, 20, 0);
    zefo::BLOCK* first = line.StripperAsBlock()->GetNext();
    double total = 0.0;
    if (zefo::TimeOfFlightBetween(line, ion, 0, total, 100.0, first, nullptr, true) <= 0.0)
        state.SkipWithError("the ion does not get through the line");
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::TimeOfFlightBetween(line, ion, 0, total, 100.0, first, nullptr, true));
}
BENCHMARK(BM_TimeOfFlightBetween_FortyBlocks)->Unit(benchmark::kMicrosecond);
