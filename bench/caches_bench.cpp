// Caches of expensive reaction results: the transport asks, for every fragment, the secondary-reaction
// factor at the target thickness and whether the fission cache of its mechanism still matches. Both are
// timed through the session (what the transport calls) and with the inputs gathered once.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/distribution.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/secondary/Base_SR.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zefo;

// 238U at 1000 MeV/u on 1 g/cm2 of beryllium, with range(0) curves stored (Z 30..90, N from 40 up).
struct CurveStore {
    bench::InstalledSession state;
    Celement stored{50, 82, 50, 1};
    Celement absent{50, 70, 50, 1};

    explicit CurveStore(int curves)
    {
        Cproj& beam = *state.state().lineSetup.projectile;
        beam.SetZNQ(92, 146, 92);
        beam.SetEnergy(1000.0);
        Compound& target = CurrentBeamLine().TargetBlock()->Material();
        target.SetIngredientZ(0, 4, true);
        target.SetThickness(1000.0, 1);
        distribution curve(0.0, 1150.0, 8, "trans");
        for (int i = 0; i <= 8; ++i)
            curve.SetBin(i, 1.0 + curve.GetX(i) / 1000.0);
        Base_SR& store = SecondaryReactionCurves();
        store.Add(stored, curve);
        for (int Z = 30; Z <= 90 && store.GetCount() < curves; ++Z)
            for (int N = 40; N <= 150 && store.GetCount() < curves; ++N)
                store.Add(Celement(Z, N, Z, 0), curve);
    }
};

void BM_FactorAtTargetThickness_Session(benchmark::State& state)
{
    CurveStore f(static_cast<int>(state.range(0)));
    Base_SR& store = SecondaryReactionCurves();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FactorAtTargetThickness(f.stored, true));
}
BENCHMARK(BM_FactorAtTargetThickness_Session)->Arg(1)->Arg(1000)->Arg(15001)->Unit(benchmark::kNanosecond);

void BM_FactorAtTargetThickness_Explicit(benchmark::State& state)
{
    CurveStore f(static_cast<int>(state.range(0)));
    Base_SR& store = SecondaryReactionCurves();
    const SecondaryReactionInputs inputs =
        SecondaryReactionInputsOf(f.state.state().options, f.state.state().nuclear);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FactorAtTargetThickness(f.stored, true, inputs));
}
BENCHMARK(BM_FactorAtTargetThickness_Explicit)->Arg(1)->Arg(15001)->Unit(benchmark::kNanosecond);

void BM_FactorAtTargetThickness_AbsentNucleus(benchmark::State& state)
{
    CurveStore f(1000);
    Base_SR& store = SecondaryReactionCurves();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FactorAtTargetThickness(f.absent, true));
}
BENCHMARK(BM_FactorAtTargetThickness_AbsentNucleus)->Unit(benchmark::kNanosecond);

// The Coulomb-fission key of 238U, taken once; every call compares all its settings (a match).
struct CoulombFissionKey {
    bench::InstalledSession state;
    AF_FissileNucleus nucleus{92, 146, 1500.0, 12.0, 0.0};
    CoulombFissionKey()
    {
        Cproj& beam = *state.state().lineSetup.projectile;
        beam.SetZNQ(92, 146, 92);
        beam.SetEnergy(1000.0);
        state.state().options.option.Mechanism_Reaction = 3;
    }
};

// The inputs taken from the session's options and nuclear data at each call, as the transport takes them.
void BM_FissionCompareMatches_Session(benchmark::State& state)
{
    CoulombFissionKey f;
    const Session& s = f.state.state();
    FissionCompare& key =
        *FissionKeyOfMechanism(CurrentCalculationState(), 3, FissionKeyInputsOf(s.options, s.nuclear));
    key.Take(&f.nucleus, true, FissionKeyInputsOf(s.options, s.nuclear));
    for (auto _ : state)
        benchmark::DoNotOptimize(key.Matches(&f.nucleus, false, FissionKeyInputsOf(s.options, s.nuclear)));
}
BENCHMARK(BM_FissionCompareMatches_Session)->Unit(benchmark::kNanosecond);

void BM_FissionCompareMatches_Explicit(benchmark::State& state)
{
    CoulombFissionKey f;
    const FissionKeyInputs inputs = FissionKeyInputsOf(f.state.state().options, f.state.state().nuclear);
    FissionCompare key(inputs);
    key.Take(&f.nucleus, true, inputs);
    for (auto _ : state)
        benchmark::DoNotOptimize(key.Matches(&f.nucleus, false, inputs));
}
BENCHMARK(BM_FissionCompareMatches_Explicit)->Unit(benchmark::kNanosecond);

// A mismatch found at the first step (another fissioning nucleus) without renewing the key.
void BM_FissionCompareMatches_OtherNucleus(benchmark::State& state)
{
    CoulombFissionKey f;
    const FissionKeyInputs inputs = FissionKeyInputsOf(f.state.state().options, f.state.state().nuclear);
    FissionCompare key(inputs);
    key.Take(&f.nucleus, true, inputs);
    const AF_FissileNucleus other(92, 144, 1500.0, 12.0, 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(key.Matches(&other, false, inputs));
}
BENCHMARK(BM_FissionCompareMatches_OtherNucleus)->Unit(benchmark::kNanosecond);

} // namespace
