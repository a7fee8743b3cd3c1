// Reaction models: the level density and its parameter run per excitation bin and per decay channel of
// every nucleus of an evaporation cascade; the decay step once or twice per excitation bin of every nucleus.
#include "bench_session.h"
#include "nucdata/Celement.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/level_density.h"
#include "session/Session.h"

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
    zefo::SCelement nucleus(settings, 92, 146, 0);
    int i = 0;
    for (auto _ : state) {
        const zefo::Celement& next = kNuclei[i % 4];
        nucleus.Setup(settings, next.GetZ(), next.GetN(), 0, true);
        benchmark::DoNotOptimize(nucleus.lowestThreshold());
        ++i;
    }
}
BENCHMARK(BM_SCelement_Setup)->Unit(benchmark::kMicrosecond);
