// The target-and-wedge optimisation on the 48Ca separator tuned to 42Si, with the program's own services
// and no windows: at each point of the grid the target and wedge thicknesses are set, the rigidities
// retuned, the rectangle around 42Si calculated into the store (with the primary beam) and the fragment's
// rate and purity read. range(0) x range(1) points, a rectangle of (2 range(2) + 1)^2 nuclei.
#include "nucdata/Creglage.h"
#include "resultplots/target_wedge_program.h"
#include "resultplots/target_wedge_scan.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "views/calculation_commands.h"

#include <benchmark/benchmark.h>

using namespace zefo;

namespace {

void BM_TargetWedgeScanOnTheSeparator(benchmark::State& state)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    const int nx = static_cast<int>(state.range(0));
    const int ny = static_cast<int>(state.range(1));
    const int d = static_cast<int>(state.range(2));
    s_datatw_options settings;
    settings.Tmin = 300.0, settings.Tmax = 1500.0, settings.T_N = nx;
    settings.Wmin = 200.0, settings.Wmax = 800.0, settings.W_N = ny;
    settings.dP = settings.dN = d;
    TargetWedgeRequest request;
    request.grid = TargetWedgeGridOf(settings, true, false);
    request.wedge1 = true;
    request.threshold = 1e-30;
    const ScanRectangle box = TargetWedgeRectangle(test::SeparatorFixture::kFragmentZ,
                                                   test::SeparatorFixture::kFragmentN, d, d,
                                                   test::SeparatorFixture::kBeamZ, test::SeparatorFixture::kBeamN, 2);
    s.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                  WindowFlags::AreaCorner{box.Zmin, box.Nmin}};
    ProgramCalculationSteps steps(s);
    TargetWedgeResult result;
    for (auto _ : state) {
        TargetWedgeRestore restore(s, line.wedge, nullptr, {});
        ProgramTargetWedgeServices services(s, steps, {}, nullptr,
                                            {line.wedge, test::SeparatorFixture::kWedge_mgcm2, 0.0}, {}, 1, false);
        result = TargetWedgeScan(request, services, ScanHooks{});
        benchmark::DoNotOptimize(result.extremes[kTwCombined].maximum);
    }
    state.counters["points"] = request.grid.Points();
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(request.grid.Points()),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

} // namespace

// 4 x 4 points with a 3 x 3 and a 7 x 7 rectangle; 20 x 15 with 7 x 7 are the default settings.
BENCHMARK(BM_TargetWedgeScanOnTheSeparator)->Args({4, 4, 1})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TargetWedgeScanOnTheSeparator)->Args({4, 4, 3})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TargetWedgeScanOnTheSeparator)->Args({20, 15, 3})->Unit(benchmark::kSecond)->Iterations(1);
