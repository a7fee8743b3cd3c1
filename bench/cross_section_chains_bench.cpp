// The cross-section plot's computation along chains for the sample beam (48Ca at 140 MeV/u on beryllium):
// "All methods" over the five chains Z = 16..20 with the EPAX family and the abrasion-ablation curve, and
// a two-dimensional map of Z = 10..20 with EPAX 2.15. The chains' stretches come from the status grids.
#include "bench_session.h"

#include "reactions/epax/EPAX.h"
#include "resultplots/cross_section_chains.h"
#include "resultplots/cross_section_models.h"
#include "resultplots/cross_section_names.h"
#include "settings/sample_documents.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zefo;

CrossSectionChainRequest chains(int lower, int upper, int method, bool map)
{
    CrossSectionChainRequest r;
    r.methods = kFragmentationModels;
    r.chain = {0, 2, 0, 0};
    r.range[s_plot_range::kLower] = lower;
    r.range[s_plot_range::kUpper] = upper;
    r.range[s_plot_range::kMethod] = method;
    r.twoDimensional = map;
    return r;
}

void run(benchmark::State& state, const CrossSectionChainRequest& request)
{
    bench::InstalledSession installed;
    Session& s = installed.state();
    MakeSampleState(s);
    CrossSectionChainModelsInForce models(GlobalCrossSectionModel(), s.calculation, 0, -1, 7, false);
    for (auto _ : state) {
        const CrossSectionChainPlot plot = CrossSectionChains(request, models);
        benchmark::DoNotOptimize(plot.curves.data());
    }
}

void BM_AllMethodsFiveChains(benchmark::State& state) { run(state, chains(16, 20, 6, false)); }
void BM_AllMethodsFiveChainsWithoutAbrasionAblation(benchmark::State& state)
{
    CrossSectionChainRequest r = chains(16, 20, 6, false);
    r.abrasionAblationShown = false;
    run(state, r);
}
void BM_MapZ10to20(benchmark::State& state) { run(state, chains(10, 20, EPAX::kEpax215, true)); }

BENCHMARK(BM_AllMethodsFiveChains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllMethodsFiveChainsWithoutAbrasionAblation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapZ10to20)->Unit(benchmark::kMillisecond);

} // namespace
