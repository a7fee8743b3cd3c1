// The identification window's calculation: the place of 100 calculated fragments on the axes of a dE-TOF
// plot of the default line, one fast line calculation each.
#include "bench_session.h"

#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "plot/identification_window.h"
#include "session/global_state.h"
#include "transport/Ccalc.h"
#include "transport/physline_calculation.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zefo;

namespace {

// Times ComputeIdentificationEntries alone, with its input prepared beforehand. The default line
// is built and recounted, the fragments get their energies, and the detector blocks are chosen for
// the two axes. Each pass then fills the same entries again from the same requests, and the
// counters report what the last pass left there.
void BM_ComputeIdentificationOf100Fragments(benchmark::State& state)
{
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    BuildDefaultBeamLine(*s.lineSetup.line);
    s.lineSetup.calcBlock->Recount(*s.lineSetup.line);
    // Fragments of the 48Ca beam: Z 10..19, ten isotopes each, leaving the stripper at 130 +- 2 MeV/u.
    std::vector<Ccalc> fragments;
    // N runs from Z - 2 to Z + 7, so Z 10 covers N 8 to 17 and Z 19 covers N 17 to 26.
    for (int Z = 10; Z < 20; ++Z)
        for (int N = Z - 2; N < Z + 8; ++N) {
            fragments.emplace_back(Z, N);
            // The value array has to be sized before the two energies are stored in it.
            fragments.back().SizeValueArray();
            fragments.back().SetValue(Ccalc::kEnergyAfterTarget, 130.0);
            fragments.back().SetValue(Ccalc::kEnergyDeviation, 2.0);
        }
    const IdentificationAxes axes{kIdentTOF, kIdentDE};
    s_physline_request blocks;
    const IdentificationBlocks found = ChooseIdentificationBlocks(*s.lineSetup.line, s.options.plotDetectors, axes, blocks);
    // A negative error means that the blocks were found; zero or above ends the run before
    // anything is timed.
    if (found.error >= 0) {
        state.SkipWithError("the default line lacks an identification detector");
        return;
    }
    IdentificationEntries entries;
    entries.fragments = static_cast<int>(fragments.size());
    entries.Resize(entries.fragments);
    for (auto _ : state) {
        // The spelled-out return type hands over a reference to the stored fragment; without it
        // the lambda would return a copy on every call.
        const int result = ComputeIdentificationEntries(
            entries, blocks, axes, [&fragments](int i) -> const Ccalc& { return fragments[static_cast<std::size_t>(i)]; },
            [](s_physline_request& r) { CalculatePhysLineForFragment(r); }, {});
        benchmark::DoNotOptimize(result);
    }
    state.counters["fragments"] = entries.count;
    state.counters["tof_first_ns"] = entries.means[kIdentTOF][0];
    state.counters["dE_first_MeV"] = entries.means[kIdentDE][0];
}

} // namespace

BENCHMARK(BM_ComputeIdentificationOf100Fragments)->Unit(benchmark::kMillisecond);
