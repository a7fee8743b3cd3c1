// Energy loss is the innermost loop of every transport: one stopping power of a heavy ion in a compound,
// one range-table build and one energy-after-layer lookup on a warm cache.
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

namespace {
// Mylar, C10H8O4: a three-element foil of every beam line.
zefo::Compound mylar()
{
    zefo::Compound c(zefo::LayerDefaults{}, 6, 10.0, 1);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 1, false);
    c.SetIngredientUsed(2, true, false);
    c.SetIngredientZ(2, 8, false);
    (void)c.SetIngredientAtoms(0, 10, false);
    (void)c.SetIngredientAtoms(1, 8, false);
    (void)c.SetIngredientAtoms(2, 4, true);
    return c;
}
} // namespace

// range(0): model; range(1): energy in MeV/u (1: ZBL, 20: joined, 300: fast-ion formula).
static void BM_StoppingPowerInCompound_U238_Mylar(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    const zefo::Celement uranium(92, 146, 92, 0);
    const zefo::Compound foil = mylar();
    const int model = static_cast<int>(state.range(0));
    const double E = static_cast<double>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::StoppingPowerInCompound(uranium, foil, E, model));
}
BENCHMARK(BM_StoppingPowerInCompound_U238_Mylar)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 20, 300}})
    ->Unit(benchmark::kNanosecond);

// The default model for a medium-heavy ion: range(0) energy in MeV/u (1 and 3: ZBL, 20: ZBL joined to the
// fast-ion formula, 300: fast-ion formula).
static void BM_StoppingPowerInCompound_Kr86_Mylar(benchmark::State& state)
{
    zefo::bench::InstalledSession global;   // masses: without them the bare-ion mass is NaN
    const zefo::Celement krypton(36, 50, 36, 0);
    const zefo::Compound foil = mylar();
    const double E = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::StoppingPowerInCompound(krypton, foil, E, 2));
}
BENCHMARK(BM_StoppingPowerInCompound_Kr86_Mylar)->Arg(1)->Arg(3)->Arg(20)->Arg(300)->Unit(benchmark::kNanosecond);

// One table of 267 intervals x 11 stopping powers and straggling terms (model 2, straggling 1).
static void BM_BuildRangeTable_U238_Mylar(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    global.state().options.option.Mechanism_EnergyLoss = static_cast<int>(state.range(0));
    const zefo::Celement uranium(92, 146, 92, 0);
    const zefo::Compound foil = mylar();
    for (auto _ : state) {
        zefo::BuildRangeTable(uranium, foil);
        benchmark::DoNotOptimize(global.state().nuclear.rangeTables->Slot(0).range[267]);
    }
}
BENCHMARK(BM_BuildRangeTable_U238_Mylar)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Energy behind 50 mg/cm2 of mylar with the table already built (the lookup finds it in the cache).
static void BM_EnergyAfterMaterial_WarmCache(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    const zefo::Celement uranium(92, 146, 92, 0);
    const zefo::Compound foil = mylar();
    benchmark::DoNotOptimize(zefo::EnergyAfterMaterial(uranium, 300.0, foil, 50.0));
    double E = 300.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::EnergyAfterMaterial(uranium, E, foil, 50.0));
        E = E < 400.0 ? E + 0.37 : 300.0;   // different table rows
    }
}
BENCHMARK(BM_EnergyAfterMaterial_WarmCache)->Unit(benchmark::kNanosecond);

// Energy spread behind a wedge of 60 % of the range, stepwise (64 steps) on a warm cache.
static void BM_EnergyStragglingBySteps_ThickLayer(benchmark::State& state)
{
    zefo::bench::InstalledSession global;   // masses: without them the bare-ion mass is NaN
    const zefo::Celement uranium(92, 146, 92, 0);
    const zefo::Compound foil = mylar();
    const double t = 0.6 * zefo::RangeInMaterial(uranium, 300.0, foil);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::EnergyStragglingInMaterial(uranium, 300.0, foil, t, 1, 1));
}
BENCHMARK(BM_EnergyStragglingBySteps_ThickLayer)->Unit(benchmark::kMicrosecond);

namespace {
// 238U at 300 MeV/u in mylar, 60 % of its range cut into 64 sublayers (or production depths): the layer's
// energy losses with the table looked up once.
struct UraniumWedge {
    static constexpr int kSlices = 64;
    zefo::bench::InstalledSession global;
    const zefo::Celement uranium{92, 146, 92, 0};
    const zefo::Compound foil = mylar();
    const double dt = 0.6 * zefo::RangeInMaterial(uranium, 300.0, foil) / kSlices;
    zefo::LayerEnergyLoss layer{global.state().options, global.state().nuclear, uranium, foil};
};
} // namespace

// The energies behind 64 sublayers of a wedge of 60 % of the range (the walk of the stepwise straggling):
// one table row's interpolation read again and again, the row changing every few sublayers.
static void BM_LayerEnergyLossWalk_U238_Mylar(benchmark::State& state)
{
    UraniumWedge w;
    for (auto _ : state) {
        w.layer.StartWalk(300.0, w.dt);
        double E = 0.0;
        for (int k = 0; k < UraniumWedge::kSlices; ++k)
            E = w.layer.NextInWalk();
        benchmark::DoNotOptimize(E);
    }
    state.SetItemsProcessed(state.iterations() * UraniumWedge::kSlices);
}
BENCHMARK(BM_LayerEnergyLossWalk_U238_Mylar)->Unit(benchmark::kMicrosecond);

// The beam's energy behind each of 65 production depths of a target (the first step of a fragment's energy
// spectrum behind it): one entrance energy, 65 thicknesses. Each call reads only the exit's row; the
// entrance range and its round trip are those of the call before.
static void BM_LayerEnergyLossAfterAtDepths_U238_Mylar(benchmark::State& state)
{
    UraniumWedge w;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i <= UraniumWedge::kSlices; ++i)
            sum += w.layer.After(300.0, i * w.dt);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (UraniumWedge::kSlices + 1));
}
BENCHMARK(BM_LayerEnergyLossAfterAtDepths_U238_Mylar)->Unit(benchmark::kMicrosecond);

// A spread kernel of 201 points (made energies 250 .. 350 MeV/u, rising) carried through the 60 % wedge,
// the layer behind a production depth near the end of the range (the pointwise carry of the spectrum behind
// a target): argument 0 as After calls, each missing the one-entry memo and searching its three table rows;
// argument 1 as one sweep, the rows kept from point to point (the energies at the remaining ranges, without
// After's correction by the entrance's round trip: within 1e-12 of After's).
static void BM_LayerEnergyLossKernelThroughWedge_U238_Mylar(benchmark::State& state)
{
    UraniumWedge w;
    constexpr int kPoints = 201;
    const double t = UraniumWedge::kSlices * w.dt;
    const bool sweep = state.range(0) != 0;
    for (auto _ : state) {
        double sum = 0.0;
        if (sweep)
            w.layer.StartSweep(t);
        for (int i = 0; i < kPoints; ++i) {
            const double made = 250.0 + 100.0 * i / (kPoints - 1);
            sum += sweep ? w.layer.AfterInSweep(made) : w.layer.After(made, t);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LayerEnergyLossKernelThroughWedge_U238_Mylar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

namespace {
// The first run of a batch over the sample document's box (48Ca at 140 MeV/u on beryllium): every fragment
// kind (Z 1..22) needs its range table in the target, and every layer's energy slices their stepwise spreads
// (library straggling model, 64 steps).
struct FragmentsInBeryllium {
    FragmentsInBeryllium()
    {
        global.state().options.option.Mechanism_EnergyLoss = 2;
        global.state().options.option.Mechanism_EnergyStraggling = 1;
    }
    zefo::bench::InstalledSession global;
    const zefo::Compound target{zefo::LayerDefaults{}, 4, 1000.0, 1};
};
} // namespace

// The range tables of the 22 fragment kinds in beryllium, built one after the other (each table 267
// intervals of 11 stopping powers and straggling terms; an interval's first point is the last one before).
static void BM_BuildRangeTables_FragmentKindsInBeryllium(benchmark::State& state)
{
    FragmentsInBeryllium x;
    for (auto _ : state) {
        for (int Z = 1; Z <= 22; ++Z)
            zefo::BuildRangeTable(zefo::Celement(Z, Z + 2, Z, 0), x.target);
        benchmark::DoNotOptimize(x.global.state().nuclear.rangeTables->Slot(0).range[267]);
    }
    state.SetItemsProcessed(state.iterations() * 22);
}
BENCHMARK(BM_BuildRangeTables_FragmentKindsInBeryllium)->Unit(benchmark::kMillisecond);

// The stepwise energy spreads of 65 energy slices of a 36S fragment (80 - 112 MeV/u) through 500 mg/cm2 of
// beryllium on a warm table: a layer's slices in the first run, each the Gauss rule on the few grid
// intervals the layer spans (a walk of 64 sublayers before).
static void BM_EnergyStragglingBySteps_SlicesOfAFragmentInBeryllium(benchmark::State& state)
{
    FragmentsInBeryllium x;
    const zefo::Celement sulphur(16, 20, 16, 0);
    benchmark::DoNotOptimize(zefo::RangeInMaterial(sulphur, 100.0, x.target));
    for (auto _ : state) {
        double sum = 0.0;
        for (int j = 0; j <= 64; ++j)
            sum += zefo::EnergyStragglingInMaterial(sulphur, 80.0 + 0.5 * j, x.target, 500.0, 1, 1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 65);
}
BENCHMARK(BM_EnergyStragglingBySteps_SlicesOfAFragmentInBeryllium)->Unit(benchmark::kMicrosecond);

// The same 65 spreads from one LayerEnergyStraggling, as the spreads' cache computes a layer's slices: the
// ion's table, terms and exit stopping set up once, the whole grid intervals' slopes kept.
static void BM_LayerEnergyStraggling_SlicesOfAFragmentInBeryllium(benchmark::State& state)
{
    FragmentsInBeryllium x;
    const zefo::Celement sulphur(16, 20, 16, 0);
    benchmark::DoNotOptimize(zefo::RangeInMaterial(sulphur, 100.0, x.target));
    for (auto _ : state) {
        zefo::LayerEnergyStraggling layer(x.global.state().options, x.global.state().nuclear, sulphur, x.target, 1, 1);
        double sum = 0.0;
        for (int j = 0; j <= 64; ++j)
            sum += layer.Spread(80.0 + 0.5 * j, 500.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 65);
}
BENCHMARK(BM_LayerEnergyStraggling_SlicesOfAFragmentInBeryllium)->Unit(benchmark::kMicrosecond);

// One stepwise energy spread of 36S at 100 MeV/u through beryllium on a warm table, the layer a share of the
// range in per mille (the argument): the Gauss rule takes two nodes per grid interval the layer spans (10 and
// 300 per mille), the equal steps serve a layer of more than 32 intervals (950 per mille).
static void BM_EnergyStragglingBySteps_ShareOfTheRange(benchmark::State& state)
{
    FragmentsInBeryllium x;
    const zefo::Celement sulphur(16, 20, 16, 0);
    const double t = 0.001 * static_cast<double>(state.range(0)) * zefo::RangeInMaterial(sulphur, 100.0, x.target);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::EnergyStragglingBySteps(sulphur, 100.0, x.target, t, 1));
}
BENCHMARK(BM_EnergyStragglingBySteps_ShareOfTheRange)->Arg(10)->Arg(300)->Arg(950)->Unit(benchmark::kMicrosecond);
