// Reaction models: the level density and its parameter run per excitation bin and per decay channel of
// every nucleus of an evaporation cascade; the decay step once or twice per excitation bin of every nucleus;
// the cascade of a whole abrasion-ablation run.
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "calculators/EvaporationCalculatorModel.h"
#include "nucdata/Creglage.h"
#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "../tests/reactions/prefragment/evaporation_run_double.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/level_density.h"
#include "session/Session.h"

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Default settings (automatic mode: pairing and shell effects for every nucleus above A = 1).
const zefo::LevelDensitySettings kSettings;
// Nuclei of a cascade from uranium down, at excitation energies from near the ground state to 100 MeV:
// the low-energy branches (below the pairing shift, below the Fermi-gas limit) are included.
const zefo::Celement kNuclei[] = {{92, 146, 0, 0}, {82, 126, 0, 0}, {50, 70, 0, 0}, {26, 30, 0, 0}};
constexpr double kEnergies_MeV[] = {0.5, 2.0, 8.0, 25.0, 100.0};

} // namespace

// One call per iteration.
static void BM_LevelDensityParameter(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const zefo::Celement& nucleus = kNuclei[i % 4];
        benchmark::DoNotOptimize(zefo::LevelDensityParameter(kSettings, nucleus, kEnergies_MeV[i % 5], false, true));
        ++i;
    }
}
BENCHMARK(BM_LevelDensityParameter);

static void BM_LevelDensity(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const zefo::Celement& nucleus = kNuclei[i % 4];
        benchmark::DoNotOptimize(zefo::LevelDensity(kSettings, nucleus, kEnergies_MeV[i % 5], i % 3 == 0, false));
        ++i;
    }
}
BENCHMARK(BM_LevelDensity);


// One decay step per iteration over the nuclei and energies above (the lowest one below every threshold).
// range(0): 0 the default channels (1n, 1p, alpha, fission, break-up); 1 all eleven, with the photon
// width of 4 x NPevaporation bins.
static void BM_SCelement_DecayStep(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::DecayWidthSettings settings = zefo::DecayWidthSettingsFrom(session.state().options);
    if (state.range(0) == 1) {
        for (short& on : settings.channelSwitches)
            on = 1;
    }
    std::vector<zefo::SCelement> nuclei;
    for (const zefo::Celement& nucleus : kNuclei)
        nuclei.emplace_back(settings, nucleus, 0);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuclei[i % 4].DecayStep(settings, kEnergies_MeV[i % 5], 2));
        ++i;
    }
}
BENCHMARK(BM_SCelement_DecayStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Setting up a nucleus: separation energies, fission barrier, Coulomb barriers, width factors.
static void BM_SCelement_Setup(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::DecayWidthSettings settings = zefo::DecayWidthSettingsFrom(session.state().options);
    zefo::Session& s = session.state();
    zefo::SCelement nucleus(s.options, s.nuclear, settings, 92, 146, 0);
    int i = 0;
    for (auto _ : state) {
        const zefo::Celement& next = kNuclei[i % 4];
        nucleus.Setup(s.options, s.nuclear, settings, next.GetZ(), next.GetN(), 0, true);
        benchmark::DoNotOptimize(nucleus.lowestThreshold());
        ++i;
    }
}
BENCHMARK(BM_SCelement_Setup)->Unit(benchmark::kMicrosecond);

// 238U at 1 GeV/u on 9Be with the first prefragment model, and the run settings with NP points.
struct UraniumOnBeryllium {
    UraniumOnBeryllium(zefo::Session& session, int NP)
        : settings(zefo::test::RunSettingsOf(session.options, NP)), beam(92, 146, 92, 1000.0, 1.0,
                                                                          zefo::Cproj::kPnA),
          target(zefo::LayerDefaults{}, 4, 1000.0, 0),
          fireball(zefo::FireballParametersFromOptions(session.options.values))
    {
        reaction.partners.beam = &beam;
        reaction.partners.target = &target;
        reaction.prefragments = &fireball;
        reaction.options = &session.options;
        reaction.nuclear = &session.nuclear;
    }
    // A run of every prefragment from the projectile down to Z = 60, not yet cascaded.
    std::unique_ptr<zefo::test::EvaporationRunDouble> seededRun() const
    {
        auto run = std::make_unique<zefo::test::EvaporationRunDouble>(settings, reaction, 0, 0);
        run->SeedPrefragments(92, 146, 60);
        return run;
    }
    zefo::EvaporationRunSettings settings;
    zefo::Cproj beam;
    zefo::Compound target;
    zefo::Fireball fireball;
    zefo::EvaporationReaction reaction;
};

// A whole abrasion-ablation run of 238U at 1 GeV/u on 9Be: every prefragment from the projectile down to
// Z = 60 with its initial population, then the cascade of each in order of decreasing key (the daughters
// that reach below Z = 60 are made but not cascaded). The nuclei are set up outside the timing; the timing
// is the cascade of the run. range(0): "NPevaporation" (32 the default, 8 the fast abrasion-ablation
// mode). Counters: the nuclei cascaded and the time per nucleus.
static void BM_AbrasionAblationCascade(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    UraniumOnBeryllium uranium(session.state(), static_cast<int>(state.range(0)));
    std::size_t cascaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = uranium.seededRun();
        state.ResumeTiming();
        run->Run(60);
        state.PauseTiming();
        cascaded = 0;
        for (const auto& entry : run->nuclei())
            cascaded += entry.second->done ? 1 : 0;
        run.reset();
        state.ResumeTiming();
    }
    state.counters["nuclei"] = static_cast<double>(cascaded);
    state.counters["per_nucleus"] = benchmark::Counter(static_cast<double>(cascaded),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_AbrasionAblationCascade)->Arg(32)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

// The initial populations of that run: the prefragments with their abrasion cross sections and
// excitation-energy distributions.
static void BM_AbrasionAblationSeed(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    UraniumOnBeryllium uranium(session.state(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(uranium.seededRun()->nuclei().size());
}
BENCHMARK(BM_AbrasionAblationSeed)->Arg(32)->Arg(8)->Unit(benchmark::kMillisecond);

// The evaporation calculator's fragmentation mode as the user runs it: 238U at 1 GeV/u on 1 g/cm2 of 9Be,
// every prefragment and its cascade down to Z = 80, through the calculator's model (the engine with its
// set-up and the default 32 excitation points). Counter: the nuclei the run calculated.
static void BM_EvaporationCalculatorFragmentation(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& s = session.state();
    s.lineSetup.projectile->SetZNQ(92, 146, 92);
    s.lineSetup.projectile->SetEnergy(1000.0);
    zefo::BLOCK_Cible& target = *zefo::CurrentBeamLine(s.lineSetup).TargetBlock();
    target.Material().SetIngredientName(0, "9Be", true);
    target.SetThickness(1000.0, 1);
    s.lineSetup.settingFragment->SetNucleusFullyStripped(80, 120, 80);
    s.options.option.Mechanism_Reaction = 0;
    zefo::EvaporationCalculatorModel model(zefo::CalculationContextOf(s), {});
    model.Setup();
    model.SetLastZ(80);
    int calculated = 0;
    for (auto _ : state) {
        model.InputChanged();
        if (model.CmCalculate(nullptr) != zefo::EvaporationCalculatorModel::Outcome::kCalculated)
            state.SkipWithError("the run was refused");
        calculated = model.engine()->GetCount();
    }
    state.counters["nuclei"] = calculated;
}
BENCHMARK(BM_EvaporationCalculatorFragmentation)->Unit(benchmark::kSecond)->Iterations(1);
