#include "plot/PlotScale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

struct RangeRow {
    const char* what;
    double xa, xb, ya, yb;
    int xLog, yLog;
    double x0, x1, y0, y1;   // stored limits
};

// Logarithmic tops: 1.1 log10(max) - 0.1 log10(min).
const RangeRow kRangeRows[] = {
    {"linear, ascending", 0, 10, 10, 100, 0, 0, 0, 10, 10, 100},
    {"linear x descending stays mirrored, y sorted", 8, 2, 50, -5, 0, 0, 8, 2, -5, 50},
    {"equal limits separated by 1", 3, 3, 7, 7, 0, 0, 3, 4, 7, 8},
    {"log y 1..1000 holds 0..3.3 decades", 0, 1, 1, 1000, 0, 1, 0, 1, 0, 3.3},
    {"log x sorted ascending", 1000, 10, 0, 1, 1, 0, 1, 3.2, 0, 1},
    {"log upper <= 0 becomes 1, lower a thousandth of it", 0, 1, -5, 0, 0, 1, 0, 1, -3, 0.3},
    {"log lower <= 0 only", 0, 1, 0, 100, 0, 1, 0, 1, std::log10(0.1), 1.1 * 2 + 0.1},
};

} // namespace

TEST(PlotScale, SetRangesStoresLimitsByAxisMode)
{
    for (const RangeRow& row : kRangeRows) {
        SCOPED_TRACE(row.what);
        const PlotScale s(row.xa, row.xb, row.ya, row.yb, row.xLog, row.yLog);
        EXPECT_NEAR(s.x0, row.x0, 1e-12);
        EXPECT_NEAR(s.x1, row.x1, 1e-12);
        EXPECT_NEAR(s.y0, row.y0, 1e-12);
        EXPECT_NEAR(s.y1, row.y1, 1e-12);
        EXPECT_EQ(s.xLog, row.xLog);
        EXPECT_EQ(s.yLog, row.yLog);
    }
}

TEST(PlotScale, DefaultIsZeroToTenByTenToHundredLinear)
{
    const PlotScale s;
    EXPECT_EQ(s, PlotScale(0, 10, 10, 100, 0, 0));
    EXPECT_EQ(s.xLog + s.yLog, 0);
}

TEST(PlotScale, FractionsClampAndFollowMirroredAndLogAxes)
{
    const PlotScale linear(0, 10, 0, 100, 0, 0);
    EXPECT_DOUBLE_EQ(linear.XFraction(2.5), 0.25);
    EXPECT_DOUBLE_EQ(linear.XFraction(-3), 0.0);    // below the axis: on its edge
    EXPECT_DOUBLE_EQ(linear.XFraction(12), 1.0);
    EXPECT_DOUBLE_EQ(linear.YFraction(75), 0.75);

    const PlotScale mirrored(10, 0, 0, 100, 0, 0);
    EXPECT_DOUBLE_EQ(mirrored.XFraction(2.5), 0.75);
    EXPECT_DOUBLE_EQ(mirrored.XFromFraction(0.0), 10.0);   // the left edge holds x0
    EXPECT_DOUBLE_EQ(mirrored.XFromFraction(0.25), 7.5);

    const PlotScale log(1, 1000, 1, 1000, 1, 1);   // 0 .. 3.3 decades on both axes
    EXPECT_NEAR(log.XFraction(100), 2.0 / 3.3, 1e-12);
    EXPECT_NEAR(log.YFraction(10), 1.0 / 3.3, 1e-12);
    EXPECT_DOUBLE_EQ(log.YFraction(0.0), 0.0);      // non-positive values sit on the lower edge
    EXPECT_DOUBLE_EQ(log.XFraction(-5.0), 0.0);
    EXPECT_NEAR(log.YFromFraction(1.0 / 3.3), 1.0, 1e-12);   // log10 units coming out

    // An inverted logarithmic axis keeps its lower limit and runs right to left.
    PlotScale invertedLog = log;
    invertedLog.InvertX();
    EXPECT_NEAR(invertedLog.XFraction(100), 1.0 - 2.0 / 3.3, 1e-12);
    EXPECT_DOUBLE_EQ(invertedLog.XFraction(0.5), 1.0);
}

TEST(PlotScale, FromFractionClampsOnlyInTheClampedForms)
{
    const PlotScale s(0, 10, 20, 40, 0, 0);
    EXPECT_DOUBLE_EQ(s.XFromFraction(1.5), 10.0);
    EXPECT_DOUBLE_EQ(s.XFromFractionUnclamped(1.5), 15.0);
    EXPECT_DOUBLE_EQ(s.YFromFraction(-0.5), 20.0);
    EXPECT_DOUBLE_EQ(s.YFromFractionUnclamped(-0.5), 10.0);
}

TEST(PlotScale, LogToggleRestoresLinearLimitsAndLeavesTheOtherAxis)
{
    const PlotScale before(-4, 250, 0, 3000, 0, 0);
    PlotScale s = before;
    s.ToggleYLog();
    EXPECT_EQ(s.yLog, 1);
    EXPECT_NEAR(s.y0, std::log10(3.0), 1e-12);     // 0 became a thousandth of 3000
    EXPECT_DOUBLE_EQ(s.x0, -4.0);
    EXPECT_DOUBLE_EQ(s.x1, 250.0);
    s.ToggleXLog();
    EXPECT_EQ(s.xLog, 1);
    const double logY0 = s.y0, logY1 = s.y1;
    s.ToggleYLog();                                // y back to linear while x stays logarithmic
    EXPECT_EQ(s.xLog, 1);
    EXPECT_DOUBLE_EQ(s.y0, 0.0);
    EXPECT_DOUBLE_EQ(s.y1, 3000.0);
    s.ToggleYLog();
    EXPECT_DOUBLE_EQ(s.y0, logY0);
    EXPECT_DOUBLE_EQ(s.y1, logY1);
    s.ToggleYLog();
    s.ToggleXLog();
    EXPECT_EQ(s, [&] {
        PlotScale expected = before;   // the kept limits remember the logarithmic episode
        expected.xKeep0 = -4;
        expected.xKeep1 = 250;
        expected.yKeep0 = 0;
        expected.yKeep1 = 3000;
        return expected;
    }());
}

TEST(PlotScale, ContainsUsesStoredLimitsAndSpanIsPositive)
{
    const PlotScale s(0, 10, 5, 1, 0, 0);
    EXPECT_TRUE(s.Contains(0, 1));
    EXPECT_TRUE(s.Contains(10, 5));
    EXPECT_FALSE(s.Contains(10.5, 3));
    EXPECT_DOUBLE_EQ(s.YSpan(), 4.0);
    PlotScale mirrored = s;
    mirrored.InvertX();
    EXPECT_FALSE(mirrored.Contains(5, 3));   // stored values: x0 = 10 > x1 = 0
}
