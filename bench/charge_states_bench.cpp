// Charge-state distributions: the rate equations at equilibrium and through a layer, and the cached and
// uncached distribution behind a material.
#include "eloss/global_charge_states.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/charge_states.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace zefo;

void BM_GlobalEquilibrium(benchmark::State& state)   // range(0): target Z
{
    std::array<double, 200> dist{};
    double res[4];
    const int Zt = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(_GlobalExtern(dist.data(), res, 1, 238, 92, 2.0 * Zt, Zt, 0.0, 500.0, 0, 3));
}
BENCHMARK(BM_GlobalEquilibrium)->Arg(6)->Arg(79)->Unit(benchmark::kMicrosecond);

void BM_GlobalThroughLayer(benchmark::State& state)   // range(0): thickness, mg/cm2
{
    std::array<double, 200> dist{};
    double res[4];
    for (auto _ : state) {
        dist.fill(0.0);
        dist[0] = 1.0;
        benchmark::DoNotOptimize(_GlobalExtern(dist.data(), res, 1, 238, 92, 63.546, 29,
                                               static_cast<double>(state.range(0)), 500.0, 777, 1));
    }
}
BENCHMARK(BM_GlobalThroughLayer)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ChargeStateFractions(benchmark::State& state)   // range(0): 1 cached, 0 cache cleared each time
{
    bench::InstalledSession scoped;
    scoped.state().options.option.Mechanism_ChargeState = 3;
    const Celement uranium(92, 146, 92, 0);
    const Compound copper(LayerDefaults{}, 29, 100.0, 3);
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        if (!cached)
            scoped.state().nuclear.chargeStateCache->ClearTables();
        benchmark::DoNotOptimize(ChargeStateFractions(uranium, 300.0, copper, false));
    }
}
BENCHMARK(BM_ChargeStateFractions)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The default model behind beryllium, its cached distributions cleared each time (the rate equations' grid
// stays): 238U at 150 MeV/u (Winger's fit alone), 500 MeV/u (fit and rate equations joined) and 1 GeV/u
// (the rate equations alone), each time at one of 64 energies 0.5 % apart, as a transport asks.
void BM_DefaultModelFractions(benchmark::State& state)   // range(0): MeV/u
{
    bench::InstalledSession scoped;
    Session& g = scoped.state();
    g.options.option.Mechanism_ChargeState = 0;
    const Celement uranium(92, 146, 92, 0);
    const Compound beryllium(g.options.layerDefaults, 4, 100.0, 3);
    const double E = static_cast<double>(state.range(0));
    int step = 0;
    for (auto _ : state) {
        g.nuclear.chargeStateCache->ClearTables();
        const double energy = E * (1.0 + 0.005 * (step++ % 64));
        benchmark::DoNotOptimize(
            ChargeStateFractions(g.options, g.nuclear, uranium, energy, beryllium, false));
    }
}
BENCHMARK(BM_DefaultModelFractions)->Arg(150)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
