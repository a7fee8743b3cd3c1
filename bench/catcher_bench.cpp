// The catcher Monte Carlo: events per second of the default set-up (7Li at 35 MeV/u on 2 mm Be, a 10 mm C
// catcher, every straggling switched on) in its three places: the reaction point, the fragment's and the
// projectile's stopping point. The production cross section is a constant 10 mb (the built-in model needs a
// calculation around it); absorption uses the fusion cross sections as the program does.
#include "bench_session.h"
#include "numerics/random_numbers.h"
#include "utilities/MonteCarloIsolPlot.h"

#include <benchmark/benchmark.h>

using namespace zefo;

namespace {

void CatcherEvents(benchmark::State& state)
{
    bench::InstalledSession session;
    Options& options = session.state().options;
    options.option.MC_options_strag_ang = 1;
    options.option.MC_options_strag_ene = 1;
    options.option.MC_options_strag_lat = 1;
    o_isol_catcher model(options.layerDefaults);
    model.place = static_cast<int>(state.range(0));
    CatcherPhysics physics;
    physics.productionCrossSection = [](const Cproj&, const Compound&, const Celement&, int) { return 10.0; };
    MonteCarloIsolPlot mc(model, options, session.state().nuclear, physics);
    RandomGenerator gen(1);
    double x = 0, y = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mc.Draw(gen, &x, &y));
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(CatcherEvents)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
