// The pulsed-beam foil simulation at its two largest step budgets, S2 (1e6 steps) and S3 (1e7 steps), on a
// pulsed beam (0.01 s at 5 Hz) of 1 particle uA of 40Ar at 10 MeV/u through 200 ug/cm2 of carbon. Aimed
// at: S2 under 0.3 s, S3 under 3 s. The calculator's plot windows on the same beam, their curves as the
// windows get them: the stationary-sublimation window (308 model evaluations) under 0.2 s, the pulsed
// window in mode M under 1 s and in S2 under 2 s.
#include "../tests/utilities/foil_fixture.h"
#include "platform/user_hooks.h"
#include "utilities/foil_lifetime_calculation.h"
#include "utilities/foil_lifetime_plots.h"
#include "utilities/pulsed_beam.h"

#include <benchmark/benchmark.h>

namespace {

zefo::FoilLifetimeCalculation FoilBenchCalculation(int plotMode)
{
    const zefo::FoilBeamInputs in = zefo::test::ArgonThroughCarbon();
    zefo::FoilLifetimeSettings settings;
    settings.fluxStructure = 1;
    settings.plotMode = plotMode;
    zefo::FoilLifetimeCalculation c;
    c.Recalculate(settings, in);
    return c;
}

void BM_FoilPulsedSimulation(benchmark::State& state)
{
    const zefo::FoilLifetimeCalculation c = FoilBenchCalculation(static_cast<int>(state.range(0)));
    zefo::UserHooks hooks;   // no gauge, no break key
    for (auto _ : state) {
        zefo::Result<zefo::PulsedFoilRun> run = zefo::RunPulsedSimulation(c, 10000, hooks);
        benchmark::DoNotOptimize(run);
    }
    state.SetItemsProcessed(state.iterations() * c.pointCount);
}
BENCHMARK(BM_FoilPulsedSimulation)->Arg(3)->Arg(4)->ArgName("mode")->Unit(benchmark::kMillisecond);

void BM_FoilStationaryPlot(benchmark::State& state)
{
    // The dialog's recalculation (its own model call) and the window's 307 scans.
    zefo::FoilLifetimeCalculation c = FoilBenchCalculation(1);
    const zefo::FoilLifetimeSettings settings = c.settings();
    const zefo::FoilBeamInputs inputs = c.inputs();
    for (auto _ : state) {
        c.Recalculate(settings, inputs);
        zefo::FoilPlotWindow window = zefo::StationarySublimationPlot(c, "40Ar", "C");
        benchmark::DoNotOptimize(window);
    }
}
BENCHMARK(BM_FoilStationaryPlot)->Unit(benchmark::kMillisecond);

void BM_FoilPulsedPlot(benchmark::State& state)
{
    const zefo::FoilLifetimeCalculation c = FoilBenchCalculation(static_cast<int>(state.range(0)));
    zefo::UserHooks hooks;
    for (auto _ : state) {
        zefo::Result<zefo::FoilPlotWindow> window = zefo::PulsedSublimationPlot(c, "40Ar", "C", hooks);
        benchmark::DoNotOptimize(window);
    }
    state.SetItemsProcessed(state.iterations() * c.pointCount);
}
BENCHMARK(BM_FoilPulsedPlot)->Arg(1)->Arg(3)->ArgName("mode")->Unit(benchmark::kMillisecond);

} // namespace
