// The outside ray tracer's result files: the first byte chooses the reader (odd: trace file, even:
// intersection file). A read either fails with its code and keeps the earlier data whole, or gives
// consistent records; the derived distributions and the phase-space grid are then built from them.
#include "fuzz_support.h"

#include "analysis/MOTER_trace.h"

using namespace zefo;

namespace {

void intersectionFile(const std::filesystem::path& path)
{
    Array_MOTER_location locations;
    const int result = locations.ReadFile(path);
    fuzz::Require(result >= Array_MOTER_location::kTooManyLocations, "intersection: unknown result code");
    fuzz::Require(locations.Count() <= Array_MOTER_location::kCapacity, "intersection: too many locations");
    for (int k = 0; k < locations.Count(); ++k) {
        int walked = 0;
        for (const MOTER_point& p : locations.At(k)->Points()) {
            (void)p;
            ++walked;
        }
        fuzz::Require(walked == locations.At(k)->PointCount(), "intersection: point count differs from list");
    }
    if (locations.Count() > 0) {
        const int last = locations.Count() - 1;
        MOTER_struct_plot grid(51, 0, last, 0, 5, &locations);
        if (grid.Fill() == 1) {
            double total = 0;
            for (double c : grid.counts)
                total += c;
            const int pairs = std::min(locations.At(0)->PointCount(), locations.At(last)->PointCount());
            fuzz::Require(total == pairs, "intersection: a pair missed the grid");
        }
    }
}

void traceFile(const std::filesystem::path& path)
{
    MOTER_trace trace;
    const int result = ReadTraceFile(path, trace);
    if (result != MOTER_trace::kRead) {
        fuzz::Require(result < 0 && trace.rays.empty() && trace.rayCount == 0, "trace: a failed read left data");
        return;
    }
    fuzz::Require(trace.rayCount > 0 && static_cast<int>(trace.rays.size()) == trace.rayCount,
                  "trace: ray count differs from rays");
    fuzz::Require(static_cast<int>(trace.blocks.size()) == trace.blockCount, "trace: block count differs");
    s_moter_plot_options options;
    ComputeRayDistributions(trace, options);
    for (const auto& ray : trace.rays)
        for (const auto* d : ray->field)
            fuzz::Require(d != nullptr, "trace: a derived distribution is missing");
    // A failed second read keeps the first.
    const int rays = trace.rayCount;
    ReadTraceFile(fuzz::Scratch() / "none.motrace", trace);
    fuzz::Require(trace.rayCount == rays, "trace: a failed read changed the loaded data");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        traceFile(fuzz::WriteInput(fuzz::Scratch() / "in.motrace", data + 1, size - 1));
    else
        intersectionFile(fuzz::WriteInput(fuzz::Scratch() / "in.motsec", data + 1, size - 1));
    return 0;
}
