// Reaction models: the level density and its parameter run per excitation bin and per decay channel of
// every nucleus of an evaporation cascade.
#include "nucdata/Celement.h"
#include "reactions/evaporation/level_density.h"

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

