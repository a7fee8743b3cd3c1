// The user fission-barrier table "fis-barrier-user.dat" (made by tools/make_data from the RIPL-4 empirical
// barriers) read with the program's reader and used by barrier model 4.
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/s_FB_table.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zefo;

namespace {

constexpr const char* kUserTable = "fis-barrier-user.dat";

int entryLines()
{
    std::ifstream in(test::SourceDataDir() / kUserTable);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += !line.empty() && line[0] != '#';
    return count;
}

} // namespace

TEST(UserFissionBarrierTable, EveryLineIsReadWithItsRipl4Barriers)
{
    s_FB_table table((test::SourceDataDir() / kUserTable).c_str());
    EXPECT_EQ(table.count(), entryLines());   // no line skipped
    EXPECT_EQ(table.count(), 77);
    // Ref: RIPL-4 empirical-barriers-ripl4.dat (R. Capote, M. Sin, 2025): inner and outer heights (MeV),
    // the printed digits exactly; single-humped nuclei carry their one barrier in both columns.
    struct Row { int A, Z; double inner, outer; };
    const Row rows[] = {
        {238, 92, 6.30, 5.70}, {235, 92, 5.20, 6.00}, {240, 94, 6.05, 5.15},
        {232, 90, 6.10, 6.40}, {249, 96, 5.55, 5.00}, {208, 82, 27.4, 27.4}, {196, 80, 16.9, 16.9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.A << " " << row.Z);
        EXPECT_DOUBLE_EQ(table.Barrier(row.A, row.Z, 0), row.inner);
        EXPECT_DOUBLE_EQ(table.Barrier(row.A, row.Z, 1), row.outer);
        EXPECT_DOUBLE_EQ(table.Barrier(row.A, row.Z, 2), std::max(row.inner, row.outer));
    }
    EXPECT_EQ(table.Barrier(252, 98, 2), s_FB_table::kAbsentNucleus);
}

TEST(UserFissionBarrierTable, IsWhatBarrierModelFourGives)
{
    ScopedSession state;
    Session& g = state.state();
    // The program's bin folder in the build tree, a copy of data/.
    g.options.paths.programFolder = std::filesystem::path(ZEFO_BUILD_BIN_DIR).parent_path().string() + "/";
    g.options.option.FissionBarrier_InOutMax = 2;
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1.0, 4, false), 6.30);   // the larger of 6.30 and 5.70
    g.options.option.FissionBarrier_InOutMax = 1;
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1.0, 4, true), 5.70);
    // The tables of models 3, 5 and 6 are not shipped: empty, so raw gives 0 and otherwise the fallback.
    for (int model : {3, 5, 6}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(FissionBarrier(238, 92, 0, 1.0, model, true), 0.0);
        EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1.0, model, false),
                         FissionBarrier(238, 92, 0, 1.0, g.options.option.FissionBarrier_ModeForUser, false));
    }
}
