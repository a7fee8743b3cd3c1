// The places of the elements in the element chooser's periodic table.
#include "dialogs/materials/periodic_table_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace zefo;

TEST(PeriodicTableLayout, KnownPlaces)
{
    struct Case { const char* what; int Z; TablePlace expected; };
    const Case cases[] = {
        {"H", 1, {0, 0}},     {"He", 2, {0, 17}},  {"Li", 3, {1, 0}},   {"B", 5, {1, 12}},  {"Ne", 10, {1, 17}},
        {"Al", 13, {2, 12}},  {"Fe", 26, {3, 7}},  {"Kr", 36, {3, 17}}, {"Xe", 54, {4, 17}}, {"La", 57, {5, 2}},
        {"Ce", 58, {8, 3}},   {"Lu", 71, {8, 16}}, {"Hf", 72, {5, 3}},  {"Rn", 86, {5, 17}}, {"Ac", 89, {6, 2}},
        {"Th", 90, {9, 3}},   {"Fm", 100, {9, 13}}, {"none", 0, {}},    {"beyond Fm", 101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PeriodicTablePlace(c.Z), c.expected);
    }
}

TEST(PeriodicTableLayout, EveryElementHasAPlaceOfItsOwnInTheGrid)
{
    std::set<std::pair<int, int>> taken;
    for (int Z = 1; Z <= kTableElements; ++Z) {
        SCOPED_TRACE(Z);
        const TablePlace p = PeriodicTablePlace(Z);
        EXPECT_GE(p.column, 0);
        EXPECT_LT(p.column, kTableColumns);
        EXPECT_GE(p.row, 0);
        EXPECT_LT(p.row, kTableRows);
        EXPECT_NE(p.row, 7);   // the gap between the main table and the two series
        EXPECT_TRUE(taken.insert({p.row, p.column}).second);
    }
}
