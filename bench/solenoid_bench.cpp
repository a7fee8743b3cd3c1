// The solenoid's hot paths: the ray trace through the two-solenoid system (three field evaluations per
// step, 20 steps per output point) and the matrix that every line recalculation and every point of the
// field tuning builds.
#include "beamline/BLOCK_Sol.h"
#include "beamline/CreateBlock.h"
#include "beamline/G_twinsol.h"
#include "beamline/block_kinds.h"
#include "beamline/solenoid_matrix.h"
#include "dialogs/optics/solenoid_tuning_scan.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

static void BM_TraceRay_TwoSolenoids(benchmark::State& state)   // range(0): output points
{
    zefo::bench::InstalledSession global;
    zefo::G_twinsol system;
    system.solenoid[1].UseSolenoid = true;
    system.UpdateOffsets();
    system.initialRay(zefo::kCoordX, 0) = 5.0;
    system.initialRay(zefo::kCoordB, 0) = 10.0;
    const int n = static_cast<int>(state.range(0));
    const double end = 20.0 * n * system.Step;
    std::array<std::unique_ptr<zefo::distribution>, 8> out;
    for (auto& d : out)
        d = std::make_unique<zefo::distribution>(0.0, end, n);
    for (auto _ : state)
        benchmark::DoNotOptimize(system.TraceRay(*out[0], *out[1], *out[2], *out[3], *out[4], *out[5],
                                                 *out[6], *out[7]));
    state.SetItemsProcessed(state.iterations() * 20 * n);   // steps
}
BENCHMARK(BM_TraceRay_TwoSolenoids)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

static void BM_SolenoidTransferMatrix(benchmark::State& state)
{
    zefo::bench::InstalledSession global;
    zefo::o_solenoid solenoid;
    const zefo::Cproj ion(18, 22, 18, 10.0, 1.0, zefo::Cproj::kEnA);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::SolenoidTransferMatrix(solenoid, ion, 1, true, nullptr, -1.0, true));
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
    const zefo::Creglage ion(20, 28, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::SolenoidTuningScan(solenoid, ion, 10.0, drift, {}));
    state.SetItemsProcessed(state.iterations() * 257);
}
BENCHMARK(BM_SolenoidTuningScan)->Unit(benchmark::kMillisecond);
