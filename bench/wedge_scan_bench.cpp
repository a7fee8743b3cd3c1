// The wedge-angle scan of the wedge dialog on the sample document (48Ca at 140 MeV/u on Be, two dipoles, a
// wedge between them), with the line's own transport, judged at the wedge's reference block (else the line's last block): NPwedge 16 and 64 angles.
// Counter s_per_angle: the time of one angle, also the longest wait for an answer to ESC (polled before
// each angle).
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "dialogs/materials/wedge_angle_scan.h"
#include "sample_wedge_line.h"
#include "support/installed_session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace zefo;

namespace {

void BM_WedgeScanOnTheSampleDocument(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    test::InstalledSession installed;
    Session& s = installed.state();
    std::string why;
    BLOCK_Wedge* wedge = bench::ReadSampleWedgeLine(s, why);
    if (!wedge) {
        state.SkipWithError(why.c_str());
        return;
    }
    BeamLine& line = *s.lineSetup.line;
    BLOCK* last = wedge ? wedge->FindReferenceBlock() : nullptr;
    if (!last || last == wedge)
        last = line.tail();
    if (!wedge || !last) {
        state.SkipWithError("the sample line has no wedge");
        return;
    }
    BLOCK_Wedge_Dlg geometry(*wedge);
    geometry.ComputeWedgeGeometry();
    std::unique_ptr<WedgeScanTransport> transport = ProgramWedgeScanTransport(CalculationContextOf(s));
    WedgeAngleScan scan(WedgeAngleScan::kRunsOnChange, points);
    scan.SetRange(geometry.negativeAngleLimit_mrad, geometry.positiveAngleLimit_mrad);
    for (auto _ : state) {
        if (scan.Run(*wedge, *last, 0, *transport) != WedgeAngleScan::Outcome::kFinished) {
            state.SkipWithError("nothing arrived at the last block");
            return;
        }
    }
    state.counters["achromatic_mrad"] = scan.achromatic_mrad;
    state.counters["s_per_angle"] = benchmark::Counter(static_cast<double>(points + 1),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_WedgeScanOnTheSampleDocument)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);
