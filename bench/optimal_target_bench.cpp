// One optimal-target search on the separator line (48Ca at 140 MeV/u on Be, 42Si through a dipole - wedge -
// dipole line) at 16 intervals with the program's own services: at each of the 17 points the target is
// set, the line retuned and 42Si transported for all charge-state combinations; then once more at the
// optimum. Argument 1 adds the secondary reactions in the target (their production once, at the thickest
// target). The time per point is the longest wait for an answer to ESC.
#include "resultplots/optimal_target.h"
#include "resultplots/optimal_target_program.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "views/calculation_commands.h"

#include <benchmark/benchmark.h>

using namespace zefo;

namespace {

constexpr int kIntervals = 16;

void BM_OptimalTargetOnTheSeparator(benchmark::State& state)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    const bool secondary = state.range(0) != 0;
    ProgramCalculationSteps steps(s);
    OptimalTargetRequest request;
    request.points = kIntervals;
    request.secondaryReactions = secondary;
    request.allStatesShown = true;
    double optimum = 0.0;
    for (auto _ : state) {
        OptimalTargetRestore kept(s);
        s.options.values.SecReactions_SecondaryReactions = secondary ? 1 : 0;
        if (secondary)
            s.options.values.SecReactions_NPsecondary_reactions = 64;
        s.calculation.transportFlags.OptimisationInProgress = true;
        auto services = MakeProgramOptimalTargetServices(s, steps, kept);
        optimum = OptimalTargetSearch(request, *services, {}).optimum;
    }
    state.counters["optimum_mgcm2"] = optimum;
    state.counters["s_per_point"] = benchmark::Counter(kIntervals + 2.0, benchmark::Counter::kIsIterationInvariantRate
                                                                          | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_OptimalTargetOnTheSeparator)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
