#include "resultplots/gas_pressure_scan.h"

#include "base/missing_value.h"

#include <gtest/gtest.h>

#include <vector>

namespace zefo {
namespace {

// A separator that transmits the fragment up to a pressure and records what it was asked.
class FakeGasLine : public GasScanServices {
public:
    double highest_Torr = 1e9;
    std::vector<double> asked;
    std::optional<GasPointValues> CalculateAt(double p) override
    {
        asked.push_back(p);
        if (p > highest_Torr)
            return std::nullopt;
        return GasPointValues{10.0 + p, 0.5, 2000.0, -1.0, 100.0 / p, 3.0, 4.0};
    }
};

TEST(GasPressureGrid, LimitsAreCorrectedAndTheGridEndsOnTheMaximum)
{
    struct Case {
        double min, max, low, high;
    };
    const Case cases[] = {
        {0.0, 10.0, 1e-5, 10.0},   // a minimum of 0 Torr scans from 1e-5
        {5.0, 5.0, 5.0, 10.0},     // equal limits: up to 10 Torr
        {20.0, 20.0, 20.0, 10.0},  // above 10 Torr the grid runs downward
        {8.0, 2.0, 2.0, 8.0},      // reverse order is swapped
    };
    for (const Case& c : cases) {
        double low = c.min, high = c.max;
        OrderPressureLimits(low, high);
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
        const std::vector<double> grid = GasPressureGrid(low, high, 32);
        ASSERT_EQ(grid.size(), 33u);
        EXPECT_DOUBLE_EQ(grid.front(), c.low);
        EXPECT_NEAR(grid.back(), c.high, 1e-12 * c.high);
        EXPECT_NEAR(grid[16] * grid[16], grid.front() * grid.back(), 1e-9 * grid.front() * grid.back());
    }
}

TEST(GasPressureScan, PointsAfterTheFragmentIsLostStayMissingAndAreNotAsked)
{
    FakeGasLine line;
    line.highest_Torr = 1.0001;
    const GasScanResult r = GasPressureScan(0.1, 10.0, 8, line, ScanHooks{});
    ASSERT_EQ(r.pressures.size(), 9u);
    // 0.1 * 10^(i/4): points 0..4 pass (1 Torr included), point 5 is lost, nothing after it is asked.
    EXPECT_EQ(line.asked.size(), 6u);
    for (std::size_t i = 0; i <= 4; ++i) {
        EXPECT_NEAR(r.curves[4][i], 100.0 / r.pressures[i], 1e-9);
        EXPECT_EQ(r.curves[3][i], 0.0);   // spreads are stored non-negative
    }
    for (std::size_t i = 5; i <= 8; ++i)
        for (const auto& curve : r.curves)
            EXPECT_EQ(curve[i], kMissingValue);
}

TEST(GasPressureScan, EscapeLeavesTheRemainingPointsMissing)
{
    FakeGasLine line;
    int polls = 0;
    ScanHooks hooks;
    hooks.escapePressed = [&polls] { return ++polls == 3; };
    const GasScanResult r = GasPressureScan(0.1, 10.0, 8, line, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(line.asked.size(), 2u);
    EXPECT_NE(r.curves[0][1], kMissingValue);
    EXPECT_EQ(r.curves[0][2], kMissingValue);
}

} // namespace
} // namespace zefo
