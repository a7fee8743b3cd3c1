// Isotope-table lookups and decay classification: the chart, the half-life maps and the decay chains ask
// them for thousands of nuclei in a row, mostly neighbours.
#include "nucdata/Celement.h"
#include "nucdata/decay_modes.h"
#include "nucdata/isotope_database.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "platform/DBF.h"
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
