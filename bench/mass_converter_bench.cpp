// Converting an outside even-even mass table into a mass-excess file: reading, filling the odd nuclei and
// writing, for a table of 10000 rows (the size of the published theory tables).
#include "selection/DurmMassConverter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Even-even rows of Z 2..200 and N up to 500, a smooth binding energy and gaps, written once per run.
std::filesystem::path writeTable(int rows)
{
    const auto folder = std::filesystem::temp_directory_path() / "zefo_mass_converter_bench";
    std::filesystem::create_directories(folder);
    const auto path = folder / "table.fmass";
    std::ofstream out(path);
    out << "! Z N binding energy, proton gap, neutron gap (MeV)\n";
    int written = 0;
    for (int Z = 2; Z <= 200 && written < rows; Z += 2)
        for (int N = Z / 2; N <= Z / 2 + 200 && N <= 500 && written < rows; N += 2, ++written) {
            const int A = Z + N;
            const double binding = -15.8 * A + 17.8 * std::cbrt(double(A) * A) + 0.71 * Z * Z / std::cbrt(double(A));
            char line[96];
            std::snprintf(line, sizeof line, "%d %d %.6f %.3f %.3f\n", Z, N, binding, 12.0 / std::sqrt(A),
                          11.0 / std::sqrt(A));
            out << line;
        }
    return path;
}

} // namespace

static void BM_DurmMassConverter_Convert10000Rows(benchmark::State& state)
{
    const auto path = writeTable(10000);
    zefo::DurmMassConverter converter;
    for (auto _ : state) {
        const auto result = converter.Convert(path.string());
        if (!result)
            state.SkipWithError(result.error.message.c_str());
    }
    state.counters["rows"] = converter.counts().dataRows;
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_DurmMassConverter_Convert10000Rows)->Unit(benchmark::kMillisecond);

static void BM_DurmMassConverter_Count10000Rows(benchmark::State& state)
{
    const auto path = writeTable(10000);
    zefo::DurmMassConverter converter;
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.ReadMassFile(path.string(), false));
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_DurmMassConverter_Count10000Rows)->Unit(benchmark::kMillisecond);
