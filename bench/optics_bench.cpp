// The optics plots of a 40-block line: the walk with its markers, the envelope curves and the nine-plot
// matrix-element window's curves (everything shown, the worst case).
#include "bench_session.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "resultplots/optics_along_line.h"

#include <benchmark/benchmark.h>

using namespace zefo;

namespace {

// Drifts and dipoles by turns, 40 blocks behind the stripper, their cumulative matrices made.
void buildLine()
{
    for (int i = 0; i < 40; ++i) {
        BLOCK* b = CreateBlock(i % 4 == 1 ? blockkind::kDipole : blockkind::kDrift, nullptr, nullptr);
        if (b->GetKind() == blockkind::kDrift)
            b->SetLength(1.0 + 0.1 * i, false);
        static_cast<BLOCK_Optic&>(*b).UpdateCumulativeMatrix();
    }
}

void BM_EnvelopeCurves40(benchmark::State& state)
{
    bench::InstalledSession session;
    buildLine();
    for (auto _ : state) {
        const OpticsWalk walk = LineWalkForOptics(CurrentBeamLine(), false, false);
        benchmark::DoNotOptimize(EnvelopeCurves(walk, 0));
    }
}
BENCHMARK(BM_EnvelopeCurves40);

void BM_MatrixElementCurvesNinePlots40(benchmark::State& state)
{
    bench::InstalledSession session;
    buildLine();
    MatrixEnvelopeChoice all;
    all.L = 1, all.Matrix = 2, all.Diagonal = 2;
    for (auto _ : state) {
        const OpticsWalk walk = LineWalkForOptics(CurrentBeamLine(), true, true);
        benchmark::DoNotOptimize(MatrixElementCurves(walk, all));
    }
}
BENCHMARK(BM_MatrixElementCurvesNinePlots40);

} // namespace
