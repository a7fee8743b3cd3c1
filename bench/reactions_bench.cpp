// Reaction models: the two-body kinematics that the reaction kinematics matrix asks for every fragment.
#include "nucdata/Celement.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"

#include <benchmark/benchmark.h>

namespace {

// 132Sn(d,p)133Sn in inverse kinematics at 10 MeV/u: the ejectile's table has a maximum angle.
struct InverseTransfer {
    zefo::ScopedSession state;
    zefo::Celement tin{50, 82, 50, 1}, deuteron{1, 1, 1, 1}, tin133{50, 83, 50, 1}, proton{1, 0, 1, 1};
};

} // namespace

// One table build (range(0): the tables' bin count).
static void BM_ReactionCinematiqueDistribution_Fill(benchmark::State& state)
{
    InverseTransfer reaction;
    zefo::ReactionCinematiqueDistribution table(10.0, reaction.tin, reaction.deuteron, reaction.tin133,
                                                reaction.proton, 0.0, 0.0, 0.0, 0.0, false,
                                                static_cast<int>(state.range(0)));
    double energy = 10.0;
    for (auto _ : state) {
        energy = energy == 10.0 ? 10.5 : 10.0;   // a new energy each time, as for the next fragment
        table.Fill(energy);
        benchmark::DoNotOptimize(table.fragThetaMax);
    }
}
BENCHMARK(BM_ReactionCinematiqueDistribution_Fill)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One CmAngleFromLab look-up on each branch of a 64-point table.
static void BM_ReactionCinematiqueDistribution_CmAngleFromLab(benchmark::State& state)
{
    InverseTransfer reaction;
    zefo::ReactionCinematiqueDistribution table(10.0, reaction.tin, reaction.deuteron, reaction.tin133,
                                                reaction.proton, 0.0, 0.0, 0.0, 0.0, false, 64);
    const double thetaLab = 0.5 * table.fragThetaMax;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.CmAngleFromLab(thetaLab, 0, 0));
        benchmark::DoNotOptimize(table.CmAngleFromLab(thetaLab, 0, 1));
    }
}
BENCHMARK(BM_ReactionCinematiqueDistribution_CmAngleFromLab)->Unit(benchmark::kNanosecond);
