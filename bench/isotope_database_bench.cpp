// The database dialogs' work on the installed tables: appending an isotope record with the re-sort of the
// whole table that follows, stepping Z+ through 50 nuclei (record search, texts, half-lives), and the
// isomeric gamma spectrum and isomer store of 100 calculated nuclei.
#include "bench_session.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "platform/DBF.h"
#include "selection/IsotopeDatabaseModel.h"
#include "selection/IsotopeTableRecord.h"
#include "resultplots/isomer_gamma.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace zefo;

namespace {

namespace fs = std::filesystem;

// A writable copy of the installed table in the temporary folder, open in the session's nuclear data.
struct TableCopy {
    fs::path file = fs::temp_directory_path() / "zefo-isotope-bench.dbf";
    explicit TableCopy(NuclearData& data)
    {
        fs::copy_file(fs::path(ZEFO_BUILD_DIR) / "bin" / "zefo2016.dbf", file, fs::copy_options::overwrite_existing);
        data.isotopeTable = std::make_unique<DBF>(file.string());
        d_open(*data.isotopeTable);
    }
    ~TableCopy()
    {
        std::error_code ec;
        fs::remove(file, ec);
    }
};

} // namespace

static void BM_AppendAndSortIsotopeTable(benchmark::State& state)
{
    bench::InstalledSession session;
    NuclearData& data = session.state().nuclear;
    for (auto _ : state) {
        state.PauseTiming();
        TableCopy copy(data);   // a fresh table each time: 242Pb joins it in the middle
        state.ResumeTiming();
        benchmark::DoNotOptimize(AppendIsotopeRecord(*data.isotopeTable, 82, 160, "Pb"));
    }
    state.counters["records"] = data.isotopeTable->recordCount;
}
BENCHMARK(BM_AppendAndSortIsotopeTable)->Unit(benchmark::kMillisecond);

static void BM_StepZPlusThrough50Nuclei(benchmark::State& state)
{
    bench::InstalledSession session;
    NuclearData& data = session.state().nuclear;
    TableCopy copy(data);
    for (auto _ : state) {
        IsotopeDatabaseModel model(data, Celement(30, 50, 30, 0));
        model.Setup(IsotopeDatabaseModel::kDatabaseView);
        for (int step = 0; step < 50; ++step)
            model.ZPlus();
        benchmark::DoNotOptimize(model.text(IsotopeDatabaseModel::kMassExcess));
    }
}
BENCHMARK(BM_StepZPlusThrough50Nuclei)->Unit(benchmark::kMillisecond);

// The isomeric gamma results of 100 calculated nuclei that have states in the shipped isomer table.
namespace {

struct CalculatedIsomers {
    bench::InstalledSession session;
    CalculatedIsomers()
    {
        BuildGlobalState(session.state(), LineAtStart::PermanentBlocksOnly);
        InitStartupTables(session.state());
        DBF& table = *session.state().nuclear.isomerTable;
        long lastNucleus = -1;
        for (int record = 1; record <= table.recordCount && CalculatedFragments().Top() < 99; ++record) {
            d_getrec(table, record);
            std::string a, z;
            d_getfld(table, 2, a);
            d_getfld(table, 3, z);
            const int A = std::stoi(a), Z = std::stoi(z);
            if (A * 1000L + Z == lastNucleus)
                continue;
            lastNucleus = A * 1000L + Z;
            auto fragment = std::make_unique<Ccalc>(Z, A - Z);
            fragment->SetValue(Ccalc::kRateAllReactions, 100.0);
            CalculatedFragments().fragments.push_back(std::move(fragment));
            CalculatedFragments().rateSum += 100.0;
        }
        RebuildIsomerStore();
    }
};

} // namespace

static void BM_IsomerGammaSpectrumOf100Nuclei(benchmark::State& state)
{
    CalculatedIsomers calculated;
    for (auto _ : state) {
        const auto rays = CountedIsomerRays(CalculatedFragments(), nullptr);
        benchmark::DoNotOptimize(BuildIsomerGammaSpectrum(rays, GlobalGammaDetector(), CalculatedFragments().rateSum));
    }
    state.counters["isomers"] = CalculatedFragments().IsomerTop() + 1;
    state.counters["rays"] = static_cast<double>(CountedIsomerRays(CalculatedFragments(), nullptr).size());
}
BENCHMARK(BM_IsomerGammaSpectrumOf100Nuclei)->Unit(benchmark::kMillisecond);

// What closing the isomer database dialog after a change costs: the isomer store rebuilt from the table.
static void BM_RebuildIsomerStoreOf100Nuclei(benchmark::State& state)
{
    CalculatedIsomers calculated;
    const CalculationContext context = CalculationContextOf(calculated.session.state());
    for (auto _ : state)
        benchmark::DoNotOptimize(RebuildIsomerStore(context));
}
BENCHMARK(BM_RebuildIsomerStoreOf100Nuclei)->Unit(benchmark::kMillisecond);
