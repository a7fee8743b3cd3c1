// The optics plots of a 40-block line: the walk with its markers, the envelope curves and the nine-plot
// matrix-element window's curves (everything shown, the worst case). The inclination scan of a
// compensating dipole on a 20-block line: the whole scan, and the answer to ESC after one point.
#include "beamline/line_in_force.h"
#include "bench_session.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "dialogs/optics/inclination_scan.h"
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

// A compensating dipole first, then drifts and dipoles by turns: 20 blocks behind the stripper.
BLOCK_D6& buildCompensatedLine()
{
    auto& dipole = static_cast<BLOCK_D6&>(*CreateBlock(blockkind::kCompDip, nullptr, nullptr));
    dipole.DeriveGeometry();
    dipole.CalculateMatrix(1);
    for (int i = 1; i < 20; ++i) {
        BLOCK* b = CreateBlock(i % 4 == 1 ? blockkind::kDipole : blockkind::kDrift, nullptr, nullptr);
        if (b->GetKind() == blockkind::kDrift)
            b->SetLength(1.0 + 0.1 * i, false);
    }
    RecalculateBeamLine(CurrentBeamLine());
    return dipole;
}

// The 101 points of the scan, with the line restored at the end.
void BM_InclinationScan20(benchmark::State& state)
{
    bench::InstalledSession session;
    BLOCK_D6& dipole = buildCompensatedLine();
    BLOCK* last = CurrentBeamLine().tail();
    for (auto _ : state)
        benchmark::DoNotOptimize(InclinationScan(dipole, last, 0.0, 25.0, {}));
}
BENCHMARK(BM_InclinationScan20)->Unit(benchmark::kMillisecond);

// ESC pressed while the first point runs: the scan ends at the next poll, one point later, and restores.
void BM_InclinationScanEscAfterOnePoint20(benchmark::State& state)
{
    bench::InstalledSession session;
    BLOCK_D6& dipole = buildCompensatedLine();
    BLOCK* last = CurrentBeamLine().tail();
    for (auto _ : state) {
        int polls = 0;
        ScanHooks hooks;
        hooks.escapePressed = [&polls] { return ++polls == 2; };
        benchmark::DoNotOptimize(InclinationScan(dipole, last, 0.0, 25.0, hooks));
    }
}
BENCHMARK(BM_InclinationScanEscAfterOnePoint20)->Unit(benchmark::kMillisecond);

} // namespace
