// Prefragments: the abrasion tables are rebuilt whenever the beam or the target changes, the hole
// distributions once per fireball (twice at start-up), the geometry and the search once per fragment of a
// velocity or momentum-width calculation.
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "calculators/prefragment_plot.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/GaimardDistribution.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "reactions/prefragment/prefragment_search.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"

#include <benchmark/benchmark.h>

namespace {

// 238U at 500 MeV/u on beryllium.
const zefo::Cproj& uranium()
{
    static const zefo::Cproj beam(92, 146, 92, 500.0, 1.0, zefo::Cproj::kPnA);
    return beam;
}

} // namespace

// The four tables over the impact parameter (64 bins) for 238U + 9Be.
static void BM_Fireball_BuildTables(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Compound beryllium(zefo::LayerDefaults{}, 4, 1000.0, 0);
    zefo::Fireball fireball(zefo::FireballParameters{});
    for (auto _ : state) {
        fireball.Update(uranium(), beryllium);
        benchmark::DoNotOptimize(fireball.AbradedNucleons().GetBin(0));
    }
}
BENCHMARK(BM_Fireball_BuildTables)->Unit(benchmark::kMicrosecond);

// The hole distributions of a 40 MeV well: one ramp and five folds of 256 bins.
static void BM_GaimardDistribution(benchmark::State& state)
{
    for (auto _ : state) {
        zefo::GaimardDistribution holes(40.0);
        benchmark::DoNotOptimize(holes.meanPerHole());
    }
}
BENCHMARK(BM_GaimardDistribution)->Unit(benchmark::kMicrosecond);

// The ring cross section of one prefragment (two geometry requests), over the prefragments of 238U.
static void BM_Fireball_AbrasionCrossSection(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Compound beryllium(zefo::LayerDefaults{}, 4, 1000.0, 0);
    zefo::Fireball fireball(zefo::FireballParameters{});
    fireball.Update(uranium(), beryllium);
    int A = 1;
    double above = 0.0, at = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fireball.AbrasionCrossSection(A, above, at));
        A = A % 237 + 1;
    }
}
BENCHMARK(BM_Fireball_AbrasionCrossSection);

// One prefragment search for fragments of 238U on beryllium from 230Th down to 120Sn. range(0): the
// method, 0 one nucleon per step, 1 the channel search.
static void BM_BuildDecayDaughters(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Compound beryllium(zefo::LayerDefaults{}, 4, 1000.0, 0);
    zefo::ReactionPartners partners;
    partners.beam = &uranium();
    partners.target = &beryllium;
    zefo::Fireball fireball(zefo::kFixedFireballParameters);
    fireball.ensureCurrent(partners);
    zefo::PrefragmentSearchSettings settings = zefo::PrefragmentSearchSettingsFrom(session.state().options);
    settings.method = static_cast<int>(state.range(0));
    const zefo::Celement fragments[] = {{90, 140, 0, 0}, {82, 126, 0, 0}, {70, 100, 0, 0}, {50, 70, 0, 0}};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::BuildDecayDaughters(settings, fireball, fragments[i % 4]).A);
        ++i;
    }
}
BENCHMARK(BM_BuildDecayDaughters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The evaporation calculator's initial-prefragment chart for 40Ar from 48Ca at 140 MeV/u on 100 mg/cm2 of
// 9Be: a 3 x 7 grid, 20 evaporation runs down to Z = 18. Counters: the runs and the time per run.
static void BM_PrefragmentPlot(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& s = session.state();
    s.lineSetup.projectile->SetZNQ(20, 28, 20);
    s.lineSetup.projectile->SetEnergy(140.0);
    zefo::BLOCK_Cible& target = *zefo::CurrentBeamLine(s.lineSetup).TargetBlock();
    target.Material().SetIngredientName(0, "9Be", true);
    target.SetThickness(100.0, 1);
    const zefo::Celement argon40(18, 22, 18, 0), calcium48(20, 28, 20, 0);
    int runs = 0;
    for (auto _ : state) {
        const zefo::PrefragmentPlot plot = zefo::BuildPrefragmentPlot(zefo::CalculationContextOf(s), argon40, calcium48);
        runs = plot.runs;
        benchmark::DoNotOptimize(plot.sum_mb);
    }
    state.counters["runs"] = runs;
    state.counters["s_per_run"] =
        benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrefragmentPlot)->Unit(benchmark::kSecond)->Iterations(1);
