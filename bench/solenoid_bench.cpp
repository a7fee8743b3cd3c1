// The solenoid's hot paths: the ray trace through the two-solenoid system (three field evaluations per
// step, 20 steps per output point) and the matrix that every line recalculation and every point of the
// field tuning builds; the two-solenoid utility's calculation and its parameter scan.
#include "beamline/BLOCK_Sol.h"
#include "beamline/CreateBlock.h"
#include "beamline/G_twinsol.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/solenoid_matrix.h"
#include "dialogs/optics/solenoid_tuning_scan.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "utilities/twinsol_calculation.h"
#include "utilities/twinsol_scan.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

static void BM_TraceRay_TwoSolenoids(benchmark::State& state)   // range(0): output points
{
    zefo::bench::InstalledSession global;
    zefo::G_twinsol system{zefo::LayerDefaults{}};
    system.solenoid[1].UseSolenoid = true;
    system.UpdateOffsets();
    system.initialRay(zefo::kCoordX, 0) = 5.0;
    system.initialRay(zefo::kCoordB, 0) = 10.0;
    const int n = static_cast<int>(state.range(0));
    const double end = 20.0 * n * system.Step;
    std::array<std::unique_ptr<zefo::distribution>, 8> out;
    for (auto& d : out)
        d = std::make_unique<zefo::distribution>(0.0, end, n);
    zefo::Session& s = global.state();
    for (auto _ : state)
        benchmark::DoNotOptimize(system.TraceRay(s.options, s.nuclear, *out[0], *out[1], *out[2], *out[3],
                                                 *out[4], *out[5], *out[6], *out[7]));
    state.SetItemsProcessed(state.iterations() * 20 * n);   // steps
}
BENCHMARK(BM_TraceRay_TwoSolenoids)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

static void BM_SolenoidTransferMatrix(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    zefo::o_solenoid solenoid;
    const zefo::Cproj ion(18, 22, 18, 10.0, 1.0, zefo::Cproj::kEnA);
    zefo::Session& s = global.state();
    const double mass_u = ion.GetIonMass(s.nuclear, s.options.option);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::SolenoidTransferMatrix(solenoid, ion, mass_u, 1, true, nullptr, -1.0,
                                                              true));
}
BENCHMARK(BM_SolenoidTransferMatrix);

// The tuning plot's scan: 257 fields, each a transport of the beam to the reference block (the matrix
// group, sixteen curves); it should take well under two seconds.
static void BM_SolenoidTuningScan(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    auto& solenoid =
        *static_cast<zefo::BLOCK_Sol*>(zefo::CreateBlock(zefo::blockkind::kSolenoid, nullptr, nullptr));
    zefo::BLOCK* drift = zefo::CreateBlock(zefo::blockkind::kDrift, nullptr, &solenoid);
    solenoid.SetTuningOption(27);
    const zefo::Creglage ion(global.state().options.option, 20, 28, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::SolenoidTuningScan(solenoid, ion, 10.0, drift, {}));
    state.SetItemsProcessed(state.iterations() * 257);
}
BENCHMARK(BM_SolenoidTuningScan)->Unit(benchmark::kMillisecond);

// The two-solenoid utility's "Calculate" on its default system: 186 points, 3720 trace steps and a system
// matrix at every point. It should stay well under 50 ms, so that the button answers at once.
static void BM_TwinsolDefaultCalculation(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    zefo::G_twinsol system{zefo::LayerDefaults{}};
    system.beamSigmas = zefo::BEAM(1, 20, 1, 20, 0, 0);
    system.initialRay = zefo::BEAM(5, 20, -5, 25, 0, 0);
    zefo::TwinsolCalculation calculation(global.state().options, global.state().nuclear);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculation.Calculate(system, zefo::TwinsolMode::Interactive));
}
BENCHMARK(BM_TwinsolDefaultCalculation)->Unit(benchmark::kMillisecond);

// The utility's parameter scan: 129 complete calculations of the default system with both solenoids used
// (the field of the first scanned, the beam sigma read at the end of the range). Under 5 s.
static void BM_TwinsolScan(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    zefo::G_twinsol system{zefo::LayerDefaults{}};
    system.solenoid[1].UseSolenoid = true;
    system.beamSigmas = zefo::BEAM(1, 20, 1, 20, 0, 0);
    system.initialRay = zefo::BEAM(5, 20, -5, 25, 0, 0);
    system.UpdateOffsets();
    zefo::TwinsolCalculation calculation(global.state().options, global.state().nuclear);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::RunTwinsolScan(system, calculation, {0, 0, 100}, {}).place_m);
    state.SetItemsProcessed(state.iterations() * 129);
}
BENCHMARK(BM_TwinsolScan)->Unit(benchmark::kMillisecond);
