// The isotope database dialog's work on the installed isotope table: appending a record with the re-sort of
// the whole table that follows, and stepping Z+ through 50 nuclei (record search, texts, half-lives).
#include "bench_session.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "platform/DBF.h"
#include "selection/IsotopeDatabaseModel.h"
#include "selection/IsotopeTableRecord.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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
