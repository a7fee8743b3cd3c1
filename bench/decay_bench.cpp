// Isotope-table lookups and decay classification: the chart, the half-life maps and the decay chains ask
// them for thousands of nuclei in a row, mostly neighbours; and the radiation-residue calculator.
#include "nucdata/Celement.h"
#include "nucdata/Radiation.h"
#include "nucdata/decay_modes.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "numerics/NumericServices.h"
#include "numerics/integration_state.h"
#include "numerics/numerics_in_force.h"
#include "numerics/scoped_restore.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "radioactivity/decay_analysis.h"
#include "radioactivity/isotope_status.h"
#include "radioactivity/radiation_run.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The installation's isotope table and AME2016 masses, as at start.
struct InstalledTables {
    zefo::bench::InstalledSession state;
    InstalledTables()
    {
        zefo::Session& g = state.state();
        const std::string data = ZEFO_SOURCE_DATA_DIR;
        g.nuclear.SetupStage = 2;
        g.options.paths.workFolder = "/nonexistent/";
        g.nuclear.isotopeTable = std::make_unique<zefo::DBF>(data + "/zefo2016.dbf");
        g.nuclear.isotopeTable->openReadOnly = true;
        zefo::d_open(*g.nuclear.isotopeTable);
        g.nuclear.mass = std::make_unique<zefo::s_mass>(0, 0, 2);
        (void)g.nuclear.mass->currentTable().Read(data + "/AME2016.zmx");
    }
};

// The isotopes of Z 20..80 in chart order (neighbours), and the same nuclei in a scattered order.
std::vector<zefo::Celement> chain(bool scattered)
{
    std::vector<zefo::Celement> nuclei;
    for (int Z = 20; Z <= 80; ++Z)
        for (int N = Z; N <= Z + 40; N += 2)
            nuclei.emplace_back(Z, N, 0, 0);
    if (scattered)
        for (std::size_t i = 0; i < nuclei.size(); i += 2)
            std::swap(nuclei[i], nuclei[nuclei.size() - 1 - i]);
    return nuclei;
}

} // namespace

static void BM_HalfLifeFromDatabase(benchmark::State& state)   // range(0): 1 scattered order
{
    InstalledTables tables;
    const std::vector<zefo::Celement> nuclei = chain(state.range(0) != 0);
    for (auto _ : state)
        for (const zefo::Celement& nucleus : nuclei) {
            double error;
            benchmark::DoNotOptimize(zefo::HalfLifeFromDatabase(nucleus, error, nullptr));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(nuclei.size()));
}
BENCHMARK(BM_HalfLifeFromDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_DecayModeText(benchmark::State& state)
{
    InstalledTables tables;
    const std::vector<zefo::Celement> nuclei = chain(false);
    for (auto _ : state)
        for (const zefo::Celement& nucleus : nuclei)
            benchmark::DoNotOptimize(zefo::DecayModeText(nucleus, nullptr, nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(nuclei.size()));
}
BENCHMARK(BM_DecayModeText)->Unit(benchmark::kMicrosecond);

// The radiation-residue calculator on the installation's chart: the chart chain built once (as the
// calculator keeps it), then the discovery of what a 238U implant reaches, a whole run of that implant,
// and the decay-chain equations over the chart.
namespace {

struct RadiationBench {
    zefo::bench::InstalledSession state;
    zefo::DecayChainSources sources;
    zefo::RadiationChains chains;
    zefo::ScriptedUserHooks hooks;
    RadiationBench()
    {
        zefo::Session& g = state.state();
        sources = zefo::DecayChainSourcesOf(g.options, g.nuclear);
        chains.chart = std::make_unique<zefo::Radiation>(nullptr, sources, g.options.option);
    }
    zefo::RadiationContexts contexts()
    {
        zefo::Session& g = state.state();
        return {g.options.option, zefo::Integration(g.numerics), chains, sources};
    }
    // 238U (N 146), which the isotope database keeps as primordial (no decay within the run), or 230U
    // (N 138, 20.8 d), whose alpha chain runs down to lead.
    static zefo::RadiationRequest uranium(int N = 146)
    {
        zefo::RadiationRequest r;
        r.Z = 92;
        r.N = N;
        r.IrrRate = 1e6;
        r.IrrTime = 1.0;
        r.DecayTime = 100.0;
        return r;
    }
};

} // namespace

static void BM_RadiationDiscovery(benchmark::State& state)
{
    RadiationBench b;
    zefo::RadiationContexts contexts = b.contexts();
    for (auto _ : state) {
        zefo::RadiationResult result;
        zefo::ScopedRestore<int> limit(contexts.integration.workLimit, 200);
        b.chains.chart->SetHalfLifeBounds(contexts.settings);
        benchmark::DoNotOptimize(zefo::DiscoverChain(b.uranium(), contexts, b.hooks, result));
    }
    state.counters["chart_nuclides"] = b.chains.chart->count;
}
BENCHMARK(BM_RadiationDiscovery)->Unit(benchmark::kMillisecond);

static void BM_RadiationUraniumRun(benchmark::State& state)   // range(0): N of the uranium implant
{
    RadiationBench b;
    zefo::RadiationContexts contexts = b.contexts();
    int residues = 0;
    for (auto _ : state) {
        const zefo::RadiationResult result =
            zefo::RadiationRun(b.uranium(static_cast<int>(state.range(0))), contexts, b.hooks);
        residues = static_cast<int>(result.residueCodes.size());
        benchmark::DoNotOptimize(result.code);
    }
    state.counters["residues"] = residues;
}
BENCHMARK(BM_RadiationUraniumRun)->Arg(146)->Arg(138)->Unit(benchmark::kMillisecond);

static void BM_DecayChainDerivative(benchmark::State& state)
{
    RadiationBench b;
    zefo::Radiation& chart = *b.chains.chart;
    chart.irradiationEnd = 1.0;
    chart.element(chart.SlotOf(92, 146)).rate = 1e6;
    for (std::size_t i = 0; i < chart.y.size(); i += 3)
        chart.y[i] = 1e3;
    std::vector<double> dydt(chart.y.size());
    for (auto _ : state) {
        chart.DecayChainDerivative(0.5, chart.y.data(), dydt.data());
        benchmark::DoNotOptimize(dydt.data());
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["nuclides"] = chart.count;
}
BENCHMARK(BM_DecayChainDerivative)->Unit(benchmark::kMicrosecond);

// The isotope status editor's grid-wide search for particle-bound nuclei over the whole chart (Z 0..200,
// N 0..500) of a grid that calls every nucleus non-existent, on the installed masses.
static void BM_SearchParticleBound(benchmark::State& state)
{
    zefo::bench::InstalledSession installed;
    zefo::Session& g = installed.state();
    zefo::NuclideStatusGrids& grids = zefo::IsotopeGrids(g.nuclear);
    for (auto _ : state) {
        state.PauseTiming();
        grids.status.fill('0');
        state.ResumeTiming();
        benchmark::DoNotOptimize(zefo::SearchParticleBound(g.options, g.nuclear).marked);
    }
}
BENCHMARK(BM_SearchParticleBound)->Unit(benchmark::kMillisecond)->Iterations(3);

// "next" of the decay analysis from the chart's first nucleus over a chart without conflicts: every cell
// holds the status the analysis predicts (or "Unknown" where that still conflicts), so the search runs to
// the last cell.
static void BM_NextConflictOverCleanChart(benchmark::State& state)
{
    zefo::bench::InstalledSession installed;
    zefo::Session& g = installed.state();
    const zefo::DecayAnalysis analysis(g.options, g.nuclear);
    for (int Z = 1; Z <= zefo::NuclideStatusGrids::kMaxZ; ++Z) {
        for (int N = 0; N <= zefo::NuclideStatusGrids::kMaxN; ++N) {
            const zefo::Celement nucleus(Z, N, Z, 0);
            zefo::SetIsotopeStatus(g.nuclear, nucleus, analysis.Analyse(Z, N).predictedStatus);
            if (analysis.HasConflict(Z, N))
                zefo::SetIsotopeStatus(g.nuclear, nucleus, zefo::kStatusUnknown);
        }
    }
    for (auto _ : state) {
        const zefo::ConflictStep step = analysis.NextConflict(1, 0);
        if (step.found)
            state.SkipWithError("the clean chart has a conflict");
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(BM_NextConflictOverCleanChart)->Unit(benchmark::kMillisecond)->Iterations(3);
