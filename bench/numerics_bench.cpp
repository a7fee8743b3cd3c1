// Number parsing: every line of every data file goes through the token readers.
#include "base/number_text.h"
#include "calculators/error_of_mean.h"
#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

static void BM_ReadDoubleTokens_MassTableLine(benchmark::State& state)
{
    const char* line = "26030  -20.5123  0.3021 (est) | 1.25e-3, 4";
    for (auto _ : state) {
        int code = 0;
        double a = 0, b = 0, c = 0, d = 0;
        const char* p = zefo::ReadIntToken(code, line);
        p = zefo::ReadDoubleToken(a, p);
        p = zefo::ReadDoubleToken(b, p);
        p = zefo::ReadDoubleToken(c, p);
        p = zefo::ReadDoubleToken(d, p);
        benchmark::DoNotOptimize(code + a + b + c + d);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ReadDoubleTokens_MassTableLine);

static void BM_FormatNumberText(benchmark::State& state)
{
    for (auto _ : state) {
        char buffer[32] = "1.2500E+05%";
        zefo::FormatNumberText(buffer, '\0');
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FormatNumberText);

// Monte Carlo hot path: a million Gaussian deviates (twelve uniforms each) from the program's generator.
static void BM_GaussRandom_Million(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 1000000; ++i)
            sum += zefo::GaussRandom(0.0, 1.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_GaussRandom_Million)->Unit(benchmark::kMillisecond);

// The same draws from a generator held by the caller (no lookup of the global state per draw).
static void BM_GaussRandom_Million_OwnGenerator(benchmark::State& state)
{
    zefo::RandomGenerator gen;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 1000000; ++i)
            sum += zefo::GaussRandom(gen, 0.0, 1.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_GaussRandom_Million_OwnGenerator)->Unit(benchmark::kMillisecond);

static void BM_UniformRandom(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::UniformRandom());
}
BENCHMARK(BM_UniformRandom);

// The error-of-mean calculator's "Monte Carlo refresh" on a full file: 499 rows, 3000 trials each drawing
// every value and weight anew.
static void BM_ErrorOfMeanMonteCarlo_499Rows(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < zefo::kErrorOfMeanRows; ++i)
        text += zefo::StringPrintf("%d 0.05 %g 0.3\n", i, 10.0 + (i % 17));
    zefo::RandomGenerator gen(99);
    zefo::ErrorOfMeanFile file;
    file.ReadText(text, zefo::kFormatXdXYdY, gen);
    for (auto _ : state) {
        file.RefreshMonteCarlo(gen);
        benchmark::DoNotOptimize(file.results()[zefo::kMeanInstrumentalMC]);
    }
    state.SetItemsProcessed(state.iterations() * zefo::kWeightedMeanTrials);
}
BENCHMARK(BM_ErrorOfMeanMonteCarlo_499Rows)->Unit(benchmark::kMillisecond);
