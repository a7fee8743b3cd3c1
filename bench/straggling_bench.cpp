// Straggling is evaluated per fragment and layer in the transport and per step in the Monte Carlo: the
// energy spread behind a layer (from the range tables, and stepwise), the angular and lateral widths, the
// library's element terms, and the draws of the Moyal and plot samplers.
#include "eloss/straggling.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/MonteCarloPlot.h"
#include "numerics/distribution2.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
// Uranium at 300 MeV/u in mylar (C10H8O4), its range table built before timing.
struct UraniumInMylar {
    UraniumInMylar()
    {
        struct Element {
            int Z, atoms;
        };
        const Element elements[] = {{6, 10}, {1, 8}, {8, 4}};
        for (int i = 1; i < 3; ++i) {
            foil.SetIngredientUsed(i, true, false);
            foil.SetIngredientZ(i, elements[i].Z, false);
        }
        for (int i = 0; i < 3; ++i)
            (void)foil.SetIngredientAtoms(i, elements[i].atoms, i == 2);
        benchmark::DoNotOptimize(zefo::RangeInMaterial(uranium, E, foil));
    }
    zefo::bench::InstalledSession global;
    zefo::Celement uranium{92, 146, 92, 0};
    zefo::Compound foil{zefo::LayerDefaults{}, 6, 10.0, 1};
    double E = 300.0;
};
} // namespace

// The library's element terms: Bohr with the Lindhard-Sorensen factor, Moliere's width.
static void BM_Enlost_U238_Carbon(benchmark::State& state)
{
    double E = 100.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::enlost(92, 238.05, 6, 12.011, E));
        E = E < 1000.0 ? E * 1.001 : 100.0;
    }
}
BENCHMARK(BM_Enlost_U238_Carbon);

static void BM_Omth_U238_Carbon(benchmark::State& state)
{
    double E = 100.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::omth(92, 238.05, 6, 12.011, E, 100.0));
        E = E < 1000.0 ? E * 1.001 : 100.0;
    }
}
BENCHMARK(BM_Omth_U238_Carbon);

// Energy spread behind 200 mg/cm2 of mylar; range(0): method (0 from the range straggling, 1 stepwise with
// 64 steps).
static void BM_EnergyStragglingInMaterial_U238_Mylar(benchmark::State& state)
{
    UraniumInMylar x;
    const int method = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::EnergyStragglingInMaterial(x.uranium, x.E, x.foil, 200.0, 1, method));
}
BENCHMARK(BM_EnergyStragglingInMaterial_U238_Mylar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Angular width behind 200 mg/cm2 of mylar; range(0): method (0 Anne, 1 Moliere, 2 Highland).
static void BM_AngularStragglingInMaterial_U238_Mylar(benchmark::State& state)
{
    UraniumInMylar x;
    const int method = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::AngularStragglingInMaterial(x.uranium, x.E, x.foil, 200.0, method));
}
BENCHMARK(BM_AngularStragglingInMaterial_U238_Mylar)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// Lateral spread behind 2 g/cm2 of mylar (49 steps of angular straggling and range lookups).
static void BM_LateralStragglingInMaterial_U238_Mylar(benchmark::State& state)
{
    UraniumInMylar x;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::LateralStragglingInMaterial(x.uranium, x.E, x.foil, 2000.0, 1));
}
BENCHMARK(BM_LateralStragglingInMaterial_U238_Mylar)->Unit(benchmark::kMicrosecond);

// One Moyal-shaped energy of the Monte Carlo.
static void BM_EnergyWithLossCorrection(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    zefo::RandomGenerator gen(17);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::EnergyWithLossCorrection(gen, 100.0, 0.5));
}
BENCHMARK(BM_EnergyWithLossCorrection);

// One point of a Monte Carlo plot of range(0) items with spectra of 64 bins.
static void BM_MonteCarloPlot_Sample(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    const int items = static_cast<int>(state.range(0));
    std::vector<double> weights(static_cast<std::size_t>(items), 1.0);
    zefo::MonteCarloPlot plot(items, false, weights.data(), weights.data(), weights.data());
    zefo::distribution spectrum(0.0, 64.0, 64);
    for (int i = 0; i <= 64; ++i)
        spectrum.SetBin(i, 1.0 + i % 7);
    const zefo::distribution2 positions(-10.0, 10.0, 64);
    double medianX = 0.0, medianY = 0.0;
    for (int i = 0; i < items; ++i)
        plot.AddItem(global.state().options.values.Plots_MCtransform, i, spectrum, spectrum, positions,
                     positions, 0.5, 0.5, 0.1, 0.1, medianX, medianY);
    zefo::RandomGenerator gen(5);
    double x = 0.0, y = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.Sample(gen, x, y));
}
BENCHMARK(BM_MonteCarloPlot_Sample)->Arg(10)->Arg(300);
