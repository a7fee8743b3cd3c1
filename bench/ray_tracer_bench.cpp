// The outside ray tracer's trace file as the user loads it: 1000 rays of 2000 points each (about 150 MB
// of text), read in its two passes and every ray's derived distributions built with the field smoothing
// on (the state right after a file is chosen). Goal: under 3 s.
#include "analysis/MOTER_trace.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using namespace zefo;

std::filesystem::path WriteTraceFile(int rays, int points)
{
    const auto path = std::filesystem::temp_directory_path() / "ray_tracer_bench.motrace";
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "!BLOCK 1 3 0 0 50 0 3 2.5 \"Q1\"\n!BLOCK 2 5 0 50 150 0 10 4 \"D1\"\n");
    for (int r = 1; r <= rays; ++r)
        for (int i = 0; i < points; ++i) {
            const double t = 0.1 * i;
            const double x = 0.01 * r * std::sin(0.01 * t);
            std::fprintf(out, "%d %.6f 0 %.6f %.6f %.6f %.6f %.6f %.6f %.6f 1 %.6f %.6f %.6f\n", r, t, t, x,
                         0.1 * std::sin(0.02 * t), 0.5 * x, 0.2 + 0.001 * t, t, 0.05 * std::cos(0.02 * t),
                         0.001 * r, 0.0005 * r, 0.3);
            if (r == 1 && i == points / 2)
                std::fprintf(out, "!RotateZ180\n");
        }
    std::fclose(out);
    return path;
}

void BM_ReadTraceFileAndBuildDistributions(benchmark::State& state)
{
    const auto path = WriteTraceFile(1000, 2000);
    s_moter_plot_options options;
    for (auto _ : state) {
        MOTER_trace trace;
        benchmark::DoNotOptimize(ReadTraceFile(path, trace));
        ComputeRayDistributions(trace, options);
        benchmark::DoNotOptimize(trace.rays.back()->field[MOTER_TraceRay::FdBZ]->GetBin(1000));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTraceFileAndBuildDistributions)->Unit(benchmark::kMillisecond)->Iterations(1);

// The read alone (both passes), for telling the reader's share from the distributions'.
void BM_ReadTraceFile(benchmark::State& state)
{
    const auto path = WriteTraceFile(1000, 2000);
    for (auto _ : state) {
        MOTER_trace trace;
        benchmark::DoNotOptimize(ReadTraceFile(path, trace));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTraceFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// The distributions alone, on a file read once: the smoothing and derivative share.
void BM_BuildDistributions(benchmark::State& state)
{
    const auto path = WriteTraceFile(1000, 2000);
    MOTER_trace trace;
    ReadTraceFile(path, trace);
    std::filesystem::remove(path);
    s_moter_plot_options options;
    for (auto _ : state) {
        trace.derivedStale = true;
        ComputeRayDistributions(trace, options);
        benchmark::DoNotOptimize(trace.rays.back()->field[MOTER_TraceRay::FdBZ]->GetBin(1000));
    }
}
BENCHMARK(BM_BuildDistributions)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
