// A region of the chart of nuclides given by two corners: ordered limits whatever the corners' order, the
// four edges inside, one step beyond them outside, and a region reaching down to 1H keeping it.
#include "options/s_ST_option.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(NuclideRegion, LimitsAreOrderedWhateverTheCornerOrder)
{
    struct Row {
        const char* what;
        s_nuclide_region region;
    };
    const Row rows[] = {
        {"corners in order", {20, 50, 30, 70}},
        {"corners swapped", {50, 20, 70, 30}},
        {"Z swapped only", {50, 20, 30, 70}},
        {"N swapped only", {20, 50, 70, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.region.MinZ(), 20);
        EXPECT_EQ(row.region.MaxZ(), 50);
        EXPECT_EQ(row.region.MinN(), 30);
        EXPECT_EQ(row.region.MaxN(), 70);
    }
}

TEST(NuclideRegion, ContainsTheFourEdgesAndNothingBeyond)
{
    const s_nuclide_region region{50, 20, 70, 30};
    struct Row {
        int Z, N;
        bool inside;
    };
    const Row rows[] = {
        {20, 50, true},  {50, 50, true},  {35, 30, true},  {35, 70, true},    // on each edge
        {20, 30, true},  {50, 70, true},                                      // opposite corners
        {19, 50, false}, {51, 50, false}, {35, 29, false}, {35, 71, false},   // one step out
    };
    for (const Row& row : rows)
        EXPECT_EQ(region.Contains(row.Z, row.N), row.inside) << row.Z << "," << row.N;
}

TEST(NuclideRegion, HydrogenToUraniumKeepsHydrogen)
{
    // Z 1 and N 0 are corners like any other: nothing raises them.
    const s_nuclide_region region{1, 92, 0, 146};
    EXPECT_TRUE(region.Contains(1, 0));
    EXPECT_TRUE(region.Contains(92, 146));
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_FALSE(region.Contains(92, 147));
    EXPECT_EQ(region, (s_nuclide_region{1, 92, 0, 146}));   // kept as written
}
