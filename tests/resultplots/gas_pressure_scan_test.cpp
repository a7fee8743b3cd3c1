#include "resultplots/gas_pressure_scan.h"

#include "base/missing_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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


// The scan's curves carry the pressures as their grid, the unit "Torr" and the name cut to 9 characters;
// the points after the fragment was lost stay missing so that they are not drawn.
TEST(GasPressureScan, CurvesTakeTheGridTheirNamesAndTheMissingPoints)
{
    FakeGasLine line;
    line.highest_Torr = 1.0001;
    const GasScanResult r = GasPressureScan(0.1, 10.0, 8, line, ScanHooks{});
    const std::vector<distribution2> curves = GasScanCurves(r);
    ASSERT_EQ(curves.size(), static_cast<std::size_t>(kGasCurveCount));
    const char* dimensions[kGasCurveCount] = {"<Q>", "dQ", "<P>", "dP", "All charg", "dX", "dY"};
    for (int c = 0; c < kGasCurveCount; ++c) {
        const distribution2& d = curves[static_cast<std::size_t>(c)];
        EXPECT_STREQ(d.GetDimensionText(), dimensions[c]);
        EXPECT_STREQ(d.GetUnitText(), "Torr");
        ASSERT_EQ(d.GetNumberOfBins(), 8);
        for (int i = 0; i <= 8; ++i) {
            EXPECT_DOUBLE_EQ(d.GetGridX(i), r.pressures[static_cast<std::size_t>(i)]);
            EXPECT_EQ(d.GetBin(i), r.curves[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(d.GetBin(8), kMissingValue);
    }
    // Each plot's curves, in the order of the values.
    int next = 0;
    for (const GasScanPlot& plot : kGasScanPlots) {
        EXPECT_EQ(plot.firstCurve, next);
        next += plot.curveCount;
    }
    EXPECT_EQ(next, kGasCurveCount);
    EXPECT_STREQ(kGasScanPlots[2].title, "Rate");
    EXPECT_STREQ(kGasCurveNames[kGasScanPlots[2].firstCurve], "All charge states");
}

// The y range of each plot: the largest of its first curve and the smallest positive value of its second
// (the rate: its only curve; the spatial plot: both curves); missing points and zeros do not count.
TEST(GasPressureScan, PlotExtremesFollowTheirCurves)
{
    GasScanResult r;
    r.pressures = {1.0, 2.0, 4.0};
    const double m = kMissingValue;
    r.curves = {std::vector<double>{5.0, 9.0, m}, {0.0, 0.4, m},     // <Q>, dQ
                {800.0, 900.0, m}, {3.0, 2.0, m},                  // <P>, dP
                {50.0, 7.0, m},                                     // rate
                {1.5, 8.0, m}, {0.5, 20.0, m}};                     // dX, dY
    struct Case {
        int plot;
        double largest, smallest;
    };
    const Case cases[] = {{0, 9.0, 0.4}, {1, 900.0, 2.0}, {2, 50.0, 7.0}, {3, 20.0, 0.5}};
    for (const Case& c : cases) {
        const GasPlotExtremes e = GasScanPlotExtremes(r, c.plot);
        EXPECT_DOUBLE_EQ(e.largest, c.largest) << c.plot;
        EXPECT_DOUBLE_EQ(e.smallest, c.smallest) << c.plot;
    }
    // Nothing calculated: the starting values.
    for (auto& curve : r.curves)
        curve.assign(3, m);
    const GasPlotExtremes none = GasScanPlotExtremes(r, 2);
    EXPECT_EQ(none.largest, 0.0);
    EXPECT_EQ(none.smallest, 1e50);
}

} // namespace
} // namespace zefo
