#include "utilities/charge_state_stats.h"

#include "transport/ChargeStateOptimization.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(ChargeStateStats, CountsAndShares)
{
    struct Case { int all, good, zero, last, removed; double goodPct, removedPct; };
    const Case cases[] = {
        {200, 50, 100, 10, 40, 25.0, 20.0},
        {0, 0, 0, 0, 0, 0.0, 0.0},
        {0, 3, 1, 0, -4, 300.0, -400.0},   // N all below 2: counts over 1; N removed may be negative
        {1, 1, 0, 0, 0, 100.0, 0.0},
        {2, 1, 0, 0, 1, 50.0, 50.0},
    };
    for (const Case& c : cases) {
        const ChargeStateStats s = ChargeStateStatsOf(c.all, c.good, c.zero, c.last);
        EXPECT_EQ(s.removed, c.removed) << c.all;
        EXPECT_DOUBLE_EQ(s.good_percent, c.goodPct) << c.all;
        EXPECT_DOUBLE_EQ(s.removed_percent, c.removedPct) << c.all;
    }
    EXPECT_EQ(ChargeStatePercentText(ChargeStateStatsOf(3, 1, 0, 0).good_percent), "33.33");
    EXPECT_EQ(ChargeStatePercentText(25.0), "25");
}

TEST(ChargeStateStats, ReadsTheRunCounters)
{
    ChargeStateOptimization run(0, 3);
    run.transmitted = 7;
    run.combinations = 20;
    run.skipped = 5;
    run.lastLevel = 2;
    run.lost = 3;
    const ChargeStateStats s = ChargeStateStatsOf(run);
    EXPECT_EQ(s.all, 20);
    EXPECT_EQ(s.good, 7);
    EXPECT_EQ(s.zero, 5);
    EXPECT_EQ(s.last, 3);
    EXPECT_EQ(s.removed, 5);
    EXPECT_DOUBLE_EQ(s.last_percent, 15.0);
}

} // namespace
} // namespace zefo
