#include "numerics/distribution.h"

#include "distribution_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zefo;
using test::MakeDistribution;
using test::SampleDistribution;

TEST(DistributionInterpolate, EndsAndOutsideForEveryOrder)
{
    distribution d = MakeDistribution(0, 4, {1, 3, 2, 5, 4});
    for (int order = 1; order <= 4; ++order) {
        SCOPED_TRACE(order);
        EXPECT_EQ(d.Interpolate(4.0, order, false), 4.0);
        EXPECT_EQ(d.Interpolate(0.0, order, false), 1.0);
        EXPECT_EQ(d.Interpolate(4.0 + 1e-9, order, false), 0.0);
        EXPECT_EQ(d.Interpolate(-1e-9, order, false), 0.0);
        EXPECT_EQ(d.Interpolate(2.0, order, false), 2.0);   // grid points are returned as stored
        EXPECT_EQ(d.Interpolate(std::nan(""), order, false), 0.0);
    }
    // ValueAtClamped continues beyond the ends on the line through the end and the middle point.
    EXPECT_NEAR(d.ValueAtClamped(-1e-9, 1, false, false), 1.0, 1e-8);
    EXPECT_DOUBLE_EQ(d.ValueAtClamped(-2.0, 1, false, false), 0.0);    // line (0, 1) - (2, 2)
    EXPECT_DOUBLE_EQ(d.ValueAtClamped(-4.0, 1, false, false), -1.0);
    EXPECT_DOUBLE_EQ(d.ValueAtClamped(-4.0, 1, false, true), 0.0);     // clamped
    EXPECT_DOUBLE_EQ(d.ValueAtClamped(6.0, 1, false, false), 6.0);     // line (2, 2) - (4, 4)
    EXPECT_DOUBLE_EQ(d.ValueDampedOutside(false, 6.0, 1, false, false), 6.0);
    EXPECT_DOUBLE_EQ(d.ValueDampedOutside(true, 6.0, 1, false, false), 4.0 + 2e-5);
    EXPECT_DOUBLE_EQ(d.ValueDampedOutside(true, 1.5, 1, false, false), 2.5);
}

TEST(DistributionInterpolate, LinearBeyondTheRangeFollowsTheNearestEndInterval)
{
    // Far beyond the ends the interval index once overflowed int (undefined; in practice the first
    // interval was taken at the top end).
    const distribution d = MakeDistribution(0, 4, {0, 1, 2, 3, 10});
    struct Row { const char* what; double x, expected; } rows[] = {
        {"just above", 5.0, 17.0},               // 3 + 7 (x - 3)
        {"far above", 1e15, 3.0 + 7.0 * (1e15 - 3.0)},
        {"just below", -1.0, -1.0},              // line through (0, 0) and (1, 1)
        {"far below", -1e15, -1e15},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_DOUBLE_EQ(d.InterpolateLinear(r.x, false), r.expected);
    }
}

TEST(DistributionInterpolate, LinearAndParabolicOrders)
{
    distribution parabola = SampleDistribution(0, 6, 6, [](double x) { return x * x; });
    for (double x = 0.05; x < 6.0; x += 0.1) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(parabola.Interpolate(x, 3, false), x * x, 1e-12);   // order 3 reproduces a parabola
        const int i = static_cast<int>(x);
        const double mean = (parabola.GetBin(i) + parabola.GetBin(i + 1)) / 2.0;
        EXPECT_NEAR(parabola.Interpolate(i + 0.5, 1, false), mean, 1e-12);
        EXPECT_NEAR(parabola.Interpolate(i + 0.5, 2, false), mean, 1e-12);
    }
    // Between the first two points only the parabola through points 0, 1, 2 is used.
    distribution kink = MakeDistribution(0, 4, {0, 1, 4, 0, 0});
    EXPECT_NEAR(kink.Interpolate(0.5, 3, false), ParabolaThroughThree(-0.5, 0, 1, 4), 1e-12);
    // Inner intervals blend the two parabolas by distance.
    const double p1 = ParabolaThroughThree(0.25, 0, 1, 4), p2 = ParabolaThroughThree(-0.75, 1, 4, 0);
    EXPECT_NEAR(kink.Interpolate(1.25, 3, false), 0.75 * p1 + 0.25 * p2, 1e-12);
    // Next to the upper end only the left parabola.
    EXPECT_NEAR(kink.Interpolate(3.5, 3, false), ParabolaThroughThree(0.5, 4, 0, 0), 1e-12);

    // A falling range interpolates the same curve as its rising mirror.
    distribution rising = MakeDistribution(0, 4, {1, 3, 2, 5, 4});
    distribution falling = MakeDistribution(4, 0, {4, 5, 2, 3, 1});
    for (int order = 1; order <= 4; ++order)
        for (double x = 0.1; x < 4.0; x += 0.3) {
            SCOPED_TRACE(x);
            EXPECT_NEAR(falling.Interpolate(x, order, false), rising.Interpolate(x, order, false), 1e-12)
                << order;
        }
}

TEST(DistributionInterpolate, LogarithmicInterpolation)
{
    struct Row {
        const char* what;
        std::vector<double> values;
        int order;
        double x, expected, tolerance;
    } rows[] = {
        {"between 1 and 100", {1, 100}, 1, 0.5, 10.0, 1e-12},
        {"order 2 is linear too", {1, 100}, 2, 0.5, 10.0, 1e-12},
        {"zero end: 1e-15 of the smaller positive neighbour",
         {0, 100},
         1,
         0.5,
         std::sqrt(1e-13 * 100),
         1e-18},
        {"both ends zero", {0, 0, 5}, 3, 0.5, 0.0, 0.0},
        {"exponential reproduced by order 3",
         {1, std::exp(-2.0), std::exp(-4.0), std::exp(-6.0)},
         3,
         1.5,
         std::exp(-3.0),
         1e-15},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(0, static_cast<double>(r.values.size()) - 1, r.values);
        EXPECT_NEAR(d.Interpolate(r.x, r.order, true), r.expected, r.tolerance);
    }
    distribution zeroNeighbour = MakeDistribution(0, 3, {0, 1, 100, 1000});
    // Order 3 next to a zero point drops the parabola that would use it: the right one alone, in logs.
    EXPECT_NEAR(zeroNeighbour.Interpolate(1.5, 3, true),
                std::exp(ParabolaThroughThree(-0.5, 0.0, std::log(100.0), std::log(1000.0))), 1e-9);
}

TEST(DistributionSpline, NaturalSplineThroughThreePoints)
{
    distribution d = MakeDistribution(0, 2, {0, 1, 0});
    d.PrepareSpline();
    ASSERT_TRUE(d.SplineValid());
    EXPECT_EQ(d.SplineValue(0.0, 2, false), 0.0);
    EXPECT_EQ(d.SplineValue(1.0, 2, false), -3.0);
    EXPECT_EQ(d.SplineValue(2.0, 2, false), 0.0);
    EXPECT_DOUBLE_EQ(d.SplineValue(0.5, 0, false), 0.6875);
    EXPECT_DOUBLE_EQ(d.SplineValue(0.5, 1, false), 1.125);
    EXPECT_DOUBLE_EQ(d.SplineValue(0.5, 3, false), -3.0);
    EXPECT_EQ(d.SplineValue(0.5, 4, false), 0.0);
    EXPECT_DOUBLE_EQ(d.Interpolate(1.5, 4, false), 0.6875);   // order 4 is the spline
    EXPECT_EQ(d.SplineValue(2.5, 0, false), 0.0);
}

TEST(DistributionSpline, LinesCurvesAndClipping)
{
    distribution line = SampleDistribution(-2, 3, 10, [](double x) { return 3.0 * x + 7.0; });
    for (double x = -2.0; x <= 3.0; x += 0.37) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(line.SplineValue(x, 0, false), 3.0 * x + 7.0, 1e-12);
        EXPECT_NEAR(line.SplineValue(x, 1, false), 3.0, 1e-12);
        EXPECT_NEAR(line.SplineValue(x, 2, false), 0.0, 1e-12);
    }
    // A natural spline through sin on [0, pi] (zero curvature at both ends, like sin): close to 1e-5.
    distribution sine = SampleDistribution(0, M_PI, 32, [](double x) { return std::sin(x); });
    for (double x = 0.01; x < M_PI; x += 0.1) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(sine.SplineValue(x, 0, false), std::sin(x), 2e-5);
        EXPECT_NEAR(sine.SplineValue(x, 1, false), std::cos(x), 1e-3);
    }
    // Where the spline dips below zero it is returned as 0.
    distribution dip = MakeDistribution(0, 4, {5, 0, 0, 0, 5});
    EXPECT_EQ(dip.SplineValue(1.5, 0, false), 0.0);
    EXPECT_LT(dip.SplineValue(1.25, 1, false), 0.0);   // derivatives are not clipped
    // With the flat flag an interval of equal values stays flat.
    distribution plateau = MakeDistribution(0, 4, {0, 2, 2, 2, 0});
    EXPECT_EQ(plateau.SplineValue(1.5, 0, true), 2.0);
    EXPECT_GT(plateau.SplineValue(1.5, 0, false), 2.0);   // the plain spline overshoots

    // A falling range gives the curve of its rising mirror, derivatives with respect to x (away from the
    // grid points, where the third derivative jumps).
    distribution rising = MakeDistribution(0, 4, {1, 3, 2, 5, 4});
    distribution falling = MakeDistribution(4, 0, {4, 5, 2, 3, 1});
    for (double x = 0.15; x < 4.0; x += 0.3) {
        SCOPED_TRACE(x);
        for (int k = 0; k <= 3; ++k)
            EXPECT_NEAR(falling.SplineValue(x, k, false), rising.SplineValue(x, k, false), 1e-11) << k;
    }
}

TEST(DistributionSpline, ChangedValuesInvalidateTheSpline)
{
    distribution d = MakeDistribution(0, 2, {0, 1, 0});
    EXPECT_DOUBLE_EQ(d.SplineValue(0.5, 0, false), 0.6875);
    d.SetBin(1, 2.0);
    EXPECT_FALSE(d.SplineValid());
    EXPECT_DOUBLE_EQ(d.SplineValue(0.5, 0, false), 2 * 0.6875);
    d.Scale(0.5);
    EXPECT_DOUBLE_EQ(d.SplineValue(0.5, 0, false), 0.6875);
}

TEST(DistributionInterpolate, GridsTooSmallForTheOrder)
{
    // Two points: order 3 and the spline fall back to the straight line.
    distribution two = MakeDistribution(0, 2, {1, 3});
    for (int order = 1; order <= 4; ++order)
        EXPECT_DOUBLE_EQ(two.Interpolate(0.5, order, false), 1.5) << order;
    EXPECT_DOUBLE_EQ(two.SplineValue(1.0, 1, false), 1.0);
    // One point with a range: its value everywhere inside.
    distribution one(0, 1, 0);
    one.SetBin(0, 4.0);
    EXPECT_EQ(one.Interpolate(0.5, 1, false), 4.0);
    EXPECT_EQ(one.Interpolate(0.5, 3, true), 4.0);
    EXPECT_EQ(one.SplineValue(0.5, 0, false), 4.0);
}

// Rebinning evaluates the source at every new point with the order's tests taken once for the whole grid;
// each value must stay what Interpolate gives at that point (negative results 0), bit for bit: on points
// outside the source, on its ends and grid points, on a falling range, for every order with and without
// logarithms (zero and negative values take the log flag's linear and zero branches), and for sources too
// small for the order.
TEST(DistributionInterpolate, RebinTakesInterpolateAtEveryNewPoint)
{
    const struct {
        const char* name;
        double xmin, xmax;
        std::vector<double> values;
    } sources[] = {
        {"rising", 0, 8, {0, 0, 1e-3, 2, 5, 3, 0, -1, 0.5}},
        {"falling range", 8, 0, {4, 3, 2.5, 0, 0, 1, 6, 2, 1}},
        {"two points", -1, 1, {2, 0.5}},
        {"one point", 2, 3, {7}},
        {"no width", 2, 2, {1, 3, 2}},
    };
    const struct {
        const char* name;
        double xmin, xmax;
        int n;
    } targets[] = {
        {"wider", -2, 10, 24},
        {"inside", 0.3, 7.1, 17},
        {"the same range", 0, 8, 8},
        {"falling", 9, -1, 13},
        {"on the ends of the small ones", -1, 3, 4},
    };
    for (const auto& source : sources)
        for (const auto& target : targets)
            for (int order = 1; order <= 4; ++order)
                for (bool logFlag : {false, true}) {
                    SCOPED_TRACE(std::string(source.name) + ", " + target.name + ", order " +
                                 std::to_string(order) + (logFlag ? ", log" : ""));
                    distribution d = MakeDistribution(source.xmin, source.xmax, source.values);
                    distribution reference = d;
                    const distribution grid(target.xmin, target.xmax, target.n);
                    std::vector<double> expected;
                    for (int i = 0; i <= target.n; ++i)
                        expected.push_back(std::max(
                            reference.Interpolate(i * grid.GetStep() + grid.GetXMin(), order, logFlag), 0.0));
                    d.Rebin(grid, order, logFlag);
                    ASSERT_EQ(d.GetNumberOfBins(), target.n);
                    EXPECT_EQ(std::vector<double>(d.GetValues(), d.GetValues() + target.n + 1), expected);
                }
}
