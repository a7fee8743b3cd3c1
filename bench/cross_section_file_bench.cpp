// Reading a user cross-section file: every nucleus of Z 1..200 and N 0..500 (100,200 items, the largest
// file the reader takes), once with new items only and once with every item given twice, so that the
// second half replaces the first (the reader's overwrite mode).
#include "nucdata/CSfile.h"
#include "options/s_paths.h"
#include "session/Session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zefo;

namespace {

namespace fs = std::filesystem;

// A user folder in the temporary folder whose "CrossSections" folder holds the file.
struct CrossSectionFolder {
    ScopedSession session;
    fs::path user = fs::temp_directory_path() / "zefo-cross-section-bench";
    explicit CrossSectionFolder(int passes)
    {
        fs::create_directories(user / "CrossSections");
        InitPathRecord(session.state().options.paths, user.string(), user.string());
        std::ofstream out(user / "CrossSections" / "all.cs");
        out << "! every nucleus of the grid\n";
        char line[64];
        for (int pass = 0; pass < passes; ++pass)
            for (int Z = 1; Z <= 200; ++Z)
                for (int N = 0; N <= 500; ++N) {
                    std::snprintf(line, sizeof line, "%d %d %g R0\n", Z, N, 1e-3 * (Z + N + pass));
                    out << line;
                }
    }
    ~CrossSectionFolder()
    {
        std::error_code ec;
        fs::remove_all(user, ec);
    }
};

void readFile(benchmark::State& state, int passes)
{
    CrossSectionFolder folder(passes);
    for (auto _ : state) {
        CSfile file;
        file.SetFileNameAndComment("all.cs", nullptr);
        benchmark::DoNotOptimize(file.Read(1));
        if (file.Count() != 100200)
            state.SkipWithError("not every item was read");
    }
}

} // namespace

static void BM_CSfileRead_100200Items(benchmark::State& state) { readFile(state, 1); }
BENCHMARK(BM_CSfileRead_100200Items)->Unit(benchmark::kMillisecond);

static void BM_CSfileRead_100200ItemsEachTwice(benchmark::State& state) { readFile(state, 2); }
BENCHMARK(BM_CSfileRead_100200ItemsEachTwice)->Unit(benchmark::kMillisecond);
