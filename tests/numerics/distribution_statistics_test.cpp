#include "numerics/distribution.h"

#include "distribution_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Gaussian;
using test::MakeDistribution;
using test::SampleDistribution;
using test::ValuesOf;
using ::testing::ElementsAre;

TEST(DistributionStatistics, ExtremesAndFlatTops)
{
    struct Row {
        const char* what;
        std::vector<double> values;
        int argMax, argMin;
        double cachedMax, cachedMin;
    } rows[] = {
        {"flat top of three", {1, 3, 3, 3, 1}, 2, 0, 3, 1},
        {"flat top of two: truncated middle", {1, 3, 3, 1}, 1, 0, 3, 1},
        {"flat bottom", {5, 0, 0, 0, 4}, 0, 2, 5, 0},
        {"all zero", {0, 0, 0}, 1, 1, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(0, 1, r.values);
        EXPECT_EQ(d.ArgMax(), r.argMax);
        EXPECT_EQ(d.GetCachedMax(), r.cachedMax);
        EXPECT_EQ(d.ArgMin(), r.argMin);
        EXPECT_EQ(d.GetCachedMin(), r.cachedMin);
    }
    // No value above -1e50: index 0 and the maximum stays unset.
    distribution low = MakeDistribution(0, 1, {-1e60, -1e60});
    EXPECT_EQ(low.ArgMax(), 0);
    EXPECT_EQ(low.GetCachedMax(), -1e50);

    distribution d = MakeDistribution(10, 14, {-777, 2, -777, 0.5, -3});
    EXPECT_EQ(d.MaxDefined(), 2.0);
    EXPECT_EQ(d.MinDefined(), -3.0);
    EXPECT_EQ(d.MinPositive(), 0.5);
    EXPECT_EQ(d.PeakX(), 11.0);
    EXPECT_EQ(d.ValleyX(), 10.0);
    EXPECT_EQ(MakeDistribution(0, 1, {-777, -777}).MaxDefined(), -1e50);
    EXPECT_EQ(MakeDistribution(0, 1, {-777, -777}).MinDefined(), 1e50);
    EXPECT_EQ(MakeDistribution(0, 1, {0, -1}).MinPositive(), 1e50);

    // CachedMax computes only when the cached value is stale.
    distribution cached = MakeDistribution(0, 2, {1, 4, 2});
    EXPECT_EQ(cached.CachedMax(), 4.0);
    cached.GetValues()[0] = 9.0;   // written behind its back: the cache still answers
    EXPECT_EQ(cached.CachedMax(), 4.0);
    EXPECT_EQ(cached.RecomputeMax(), 9.0);
}

TEST(DistributionStatistics, MomentsAndTheirCaches)
{
    distribution zeros(0, 4, 4);
    EXPECT_EQ(zeros.Mean(), -777.0);
    EXPECT_EQ(zeros.Sigma(), 0.0);

    distribution negative = MakeDistribution(0, 2, {2, -1, 2});
    EXPECT_EQ(negative.Mean(), 1.0);
    EXPECT_EQ(negative.GetBin(1), 0.0);   // the moments clear negative values
    EXPECT_EQ(negative.Sigma(), 1.0);

    // A Gaussian sampled at 1/15 sigma and cut at 6.7 sigma: its discrete moments are the exact ones.
    distribution g = SampleDistribution(0, 20, 200, [](double x) { return Gaussian(x, 10.0, 1.5); });
    EXPECT_NEAR(g.Mean(), 10.0, 1e-12);
    EXPECT_NEAR(g.Sigma(), 1.5, 1e-9);
    g.GetValues()[0] = 1.0;   // behind its back: the cache answers until asked to recompute
    EXPECT_NEAR(g.Mean(), 10.0, 1e-12);
    EXPECT_LT(g.RecomputeMean(), 10.0);
    EXPECT_GT(g.RecomputeSigma(), 1.5);

    DistributionSummary summary;
    distribution bump = MakeDistribution(0, 6, {0, 0, 1, 2, 1, 0, 0});
    EXPECT_EQ(bump.FillSummary(summary), 3.0);
    EXPECT_EQ(summary.mean, 3.0);
    EXPECT_NEAR(summary.sigma, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(summary.low, 2.0);
    EXPECT_EQ(summary.high, 4.0);
}

TEST(DistributionStatistics, NonZeroRangeXAtValueAndMeanHeight)
{
    double low = 0, high = 0;
    struct Row {
        const char* what;
        std::vector<double> values;
        double low, high;
    } rows[] = {
        {"inner support", {0, 1, 0, 2, 0}, 1, 3},
        {"all zero: the whole range", {0, 0, 0, 0, 0}, 0, 4},
        {"only the last point", {0, 0, 0, 0, 3}, 4, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(0, 4, r.values);
        EXPECT_EQ(d.NonZeroRange(low, high), r.high - r.low);
        EXPECT_EQ(low, r.low);
        EXPECT_EQ(high, r.high);
    }

    // The parabola through three points with the values as abscissae: exact on a straight line, close on
    // a square.
    distribution square = SampleDistribution(0, 10, 10, [](double x) { return x * x; });
    EXPECT_NEAR(square.XAtValue(30.25, false), 5.5, 0.01);
    EXPECT_EQ(square.XAtValue(101, false), -777.0);
    EXPECT_EQ(square.XAtValue(-1, false), -777.0);
    distribution peak = MakeDistribution(0, 8, {0, 2, 4, 6, 8, 6, 4, 2, 0});
    EXPECT_NEAR(peak.XAtValue(3, false), 1.5, 1e-12);
    EXPECT_NEAR(peak.XAtValue(3, true), 6.5, 1e-12);
    EXPECT_NEAR(MakeDistribution(0, 2, {0, 4}).XAtValue(1, false), 0.5, 1e-12);   // two points: the line

    EXPECT_NEAR(MakeDistribution(0, 4, {2, 2, 2, 2, 2}).MeanHeight(), 2.0, 1e-15);
}

TEST(DistributionStatistics, WidthsFromTheHalfMaximum)
{
    // A Gaussian of sigma = 10 bins.
    distribution g = SampleDistribution(0, 100, 100, [](double x) { return Gaussian(x, 50.0, 10.0); });
    double positions[3] = {};
    EXPECT_NEAR(g.SigmaFromFWHM(positions), 10.0, 0.02);
    EXPECT_NEAR(g.FWHM(nullptr), 23.548, 0.05);
    EXPECT_NEAR(positions[0], 50 - 11.774, 0.03);
    EXPECT_EQ(positions[1], 50.0);
    EXPECT_NEAR(positions[2], 50 + 11.774, 0.03);

    // Never below half on the left: the left position is xmin.
    distribution edge = MakeDistribution(2, 6, {3, 4, 2, 1, 0});
    edge.SigmaFromFWHM(positions);
    EXPECT_EQ(positions[0], 2.0);
    EXPECT_NEAR(positions[2], 4.0, 1e-15);

    // The same width on a falling range (positive).
    distribution falling = SampleDistribution(100, 0, 100, [](double x) { return Gaussian(x, 50.0, 10.0); });
    EXPECT_NEAR(falling.SigmaFromFWHM(nullptr), g.SigmaFromFWHM(nullptr), 1e-12);

    // Refined peak positions: a symmetric peak centred on a grid point gives its centre; between grid
    // points the asymmetric smoothing windows at the ends of the small neighbourhood leave up to 0.2 step.
    struct PeakRow {
        double centre, tolerance;
    } peaks[] = {{50.0, 1e-9}, {50.3, 0.2}, {50.5, 0.2}, {47.75, 0.2}};
    for (const auto& r : peaks) {
        SCOPED_TRACE(r.centre);
        distribution peak =
            SampleDistribution(0, 100, 100, [&](double x) { return Gaussian(x, r.centre, 4.0); });
        EXPECT_NEAR(peak.PeakCentroid(1), r.centre, r.tolerance);
        EXPECT_NEAR(peak.PeakCentroid(3), r.centre, r.tolerance);
    }
    // Each side of an asymmetric peak has its own width. The smoothing pulls the refined peak a little
    // towards the broad side (here 0.9, a tenth of the narrow sigma); the full width stays.
    distribution asymmetric = SampleDistribution(0, 150, 300, [](double x) {
        return x < 50.0 ? Gaussian(x, 50.0, 10.0) : Gaussian(x, 50.0, 20.0);
    });
    const double left = asymmetric.LeftSigmaFromHalfWidth(), right = asymmetric.RightSigmaFromHalfWidth();
    EXPECT_NEAR(left, 10.0, 1.0);
    EXPECT_NEAR(right, 20.0, 1.0);
    EXPECT_NEAR(left + right, 30.0, 0.05);

    // A symmetric valley is centred on its minimum.
    distribution valley = SampleDistribution(0, 10, 40, [](double x) { return 5.0 - Gaussian(x, 4.0, 1.0); });
    EXPECT_NEAR(valley.ValleyCentroid(2), 4.0, 1e-9);
}

TEST(DistributionStatistics, HalfMaxBoundsFollowTheMethods)
{
    distribution g = SampleDistribution(0, 100, 200, [](double x) { return Gaussian(x, 40.0, 5.0); });
    double left = 0, centre = 0, right = 0;
    g.HalfMaxBounds(left, centre, right, 0);
    EXPECT_NEAR(centre, 40.0, 1e-9);
    EXPECT_NEAR(left, 40 - 5 * 1.17741, 0.01);
    EXPECT_NEAR(right, 40 + 5 * 1.17741, 0.01);

    distribution falling = SampleDistribution(100, 0, 200, [](double x) { return Gaussian(x, 40.0, 5.0); });
    falling.HalfMaxBounds(left, centre, right, 0);
    EXPECT_LT(left, right);   // swapped back for a falling range
    EXPECT_NEAR(left, 40 - 5 * 1.17741, 0.01);

    for (int methods : {3, 6}) {
        SCOPED_TRACE(methods);
        g.HalfMaxBounds(left, centre, right, methods);
        EXPECT_NEAR(left, 35.0, 1e-6);
        EXPECT_NEAR(right, 45.0, 1e-6);
    }
}

TEST(DistributionStatistics, MainPeakAndHalves)
{
    // A main peak on a flat background: the cut at 80 % leaves three points, the background goes.
    distribution d = MakeDistribution(0, 10, {1, 1, 1, 1, 1, 1, 1, 8, 10, 8, 1});
    EXPECT_DOUBLE_EQ(d.MeanOfMainPeak(), 8.0);
    EXPECT_THAT(ValuesOf(d), ElementsAre(0, 0, 0, 0, 0, 0, 0, 8, 10, 8, 0));
    // Three positive points or fewer: nothing is cut.
    distribution few = MakeDistribution(0, 4, {0, 1, 0, 3, 0});
    EXPECT_DOUBLE_EQ(few.MeanOfMainPeak(), 2.5);

    distribution two = MakeDistribution(0, 8, {0, 2, 4, 2, 0, 1, 3, 1, 0});
    double left = 0, right = 0;
    two.MeansOfHalves(left, right);
    EXPECT_DOUBLE_EQ(left, 2.0);
    EXPECT_DOUBLE_EQ(right, 6.0);
    EXPECT_EQ(two.GetBin(2), 4.0);   // the distribution itself is untouched
}

TEST(DistributionStatistics, PositivePart)
{
    distribution d = SampleDistribution(-10, 10, 200, [](double x) { return Gaussian(x, 0.0, 2.0); });
    double fraction = 0, mean = 0, sigma = 0, maximum = 0, peak = 0;
    d.PositivePartStatistics(fraction, mean, sigma, maximum, peak);
    EXPECT_NEAR(fraction, 0.5, 1e-4);
    // The half on x >= 0, re-binned to twice as many points: its moments are those of the half sampled
    // directly, up to the linear interpolation.
    distribution half = SampleDistribution(0, 10, 200, [](double x) { return Gaussian(x, 0.0, 2.0); });
    EXPECT_NEAR(mean, half.Mean(), 1e-3);
    EXPECT_NEAR(sigma, half.Sigma(), 1e-3);
    EXPECT_NEAR(maximum, 1.0, 1e-12);
    EXPECT_NEAR(peak, 0.0, 1e-12);

    distribution positive = SampleDistribution(1, 11, 100, [](double x) { return Gaussian(x, 6.0, 1.0); });
    positive.PositivePartStatistics(fraction, mean, sigma, maximum, peak);
    EXPECT_EQ(fraction, 1.0);
    EXPECT_NEAR(mean, 6.0, 1e-9);
    EXPECT_NEAR(sigma, 1.0, 1e-4);   // cut at 5 sigma
}

TEST(DistributionIntegrals, SimpsonAndTrapezoid)
{
    struct Row {
        const char* what;
        double xmin, xmax;
        std::vector<double> values;
        double simpson;
    } rows[] = {
        {"three ones, step 0.5", 0, 1, {1, 1, 1}, 1.0},
        {"x^2 on 0..4", 0, 4, {0, 1, 4, 9, 16}, 64.0 / 3},
        {"falling range counts positive", 4, 0, {16, 9, 4, 1, 0}, 64.0 / 3},
        // An odd number of intervals closes with the 3/8 rule, exact for cubics like Simpson's rule.
        {"x^3 on 0..3", 0, 3, {0, 1, 8, 27}, 81.0 / 4},
        {"x^3 on 0..5", 0, 5, {0, 1, 8, 27, 64, 125}, 625.0 / 4},
        {"one interval: trapezoid", 0, 2, {1, 3}, 4.0},
        {"single point", 0, 0, {7}, 0.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NEAR(MakeDistribution(r.xmin, r.xmax, r.values).IntegralSimpson(), r.simpson, 1e-12);
    }
    EXPECT_DOUBLE_EQ(MakeDistribution(0, 4, {0, 1, 4, 9, 16}).IntegralTrapezoid(), 22.0);
    EXPECT_DOUBLE_EQ(MakeDistribution(4, 0, {16, 9, 4, 1, 0}).IntegralTrapezoid(), -22.0);   // signed step
    EXPECT_EQ(MakeDistribution(0, 2, {1, -777, 3}).Sum(), 4.0);
}

TEST(DistributionIntegrals, IntegralBetweenLimits)
{
    // sin on [0, pi]: integral from a to b = cos(a) - cos(b).
    distribution sine = SampleDistribution(0, M_PI, 64, [](double x) { return std::sin(x); });
    struct Row {
        const char* what;
        double a, b;
    } rows[] = {
        {"whole range", 0, M_PI},
        {"limits beyond the range", -1, 5},
        {"partial bins at both ends", 0.3, 2.9},
        {"inside one interval", 1.0, 1.02},
        {"from xmin", 0, 1.7},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const double a = std::max(r.a, 0.0), b = std::min(r.b, M_PI);
        EXPECT_NEAR(sine.IntegralBetween(r.a, r.b, false), std::cos(a) - std::cos(b), 2e-6);
        EXPECT_NEAR(sine.IntegralByResampling(r.a, r.b, false), std::cos(a) - std::cos(b), 1e-3);
    }
    EXPECT_EQ(sine.IntegralBetween(2, 1, false), 0.0);
    EXPECT_EQ(sine.IntegralBetween(4, 5, false), 0.0);
    EXPECT_EQ(sine.IntegralByResampling(-3, -1, false), 0.0);

    distribution mirrored = SampleDistribution(M_PI, 0, 64, [](double x) { return std::sin(x); });
    EXPECT_NEAR(mirrored.IntegralBetween(0.3, 2.9, false), std::cos(0.3) - std::cos(2.9), 2e-6);

    // With a = xmin the first two intervals go through the spline and Simpson starts at point 2: for a
    // straight line both are exact.
    distribution line = SampleDistribution(0, 8, 8, [](double x) { return x + 1; });
    EXPECT_NEAR(line.IntegralBetween(0, 8, false), 40.0, 1e-12);
    EXPECT_NEAR(line.IntegralBetween(0.5, 7.25, false), (7.25 * 7.25 - 0.25) / 2 + 6.75, 1e-12);
}

TEST(DistributionIntegrals, FractionsAndOverlap)
{
    distribution flat = SampleDistribution(0, 10, 20, [](double) { return 3.0; });
    struct Row {
        const char* what;
        double a, b;
        bool threePart;
        double fraction;
    } rows[] = {
        {"covering the range", -5, 15, false, 1.0},
        {"covering, three parts", -5, 15, true, 1.0},
        {"above the range", 11, 15, false, 0.0},
        {"a quarter", 2.5, 5, false, 0.25},
        {"a quarter, three parts", 2.5, 5, true, 0.25},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NEAR(flat.FractionBetween(r.a, r.b, false, r.threePart), r.fraction, 1e-12);
    }
    EXPECT_EQ(distribution(0, 1, 4).FractionBetween(0, 1, false, false), 0.0);

    distribution a = SampleDistribution(0, 10, 100, [](double x) { return Gaussian(x, 4.0, 1.0); });
    distribution b = SampleDistribution(0, 10, 100, [](double x) { return Gaussian(x, 6.0, 1.0); });
    // Two unit Gaussians 2 sigma apart share 2 * (1 - Phi(1)) of their area.
    EXPECT_NEAR(a.OverlapFraction(b, false), 2 * (1 - 0.841344746), 1e-3);
    EXPECT_NEAR(a.OverlapFraction(a, false), 1.0, 1e-12);
    distribution coarse = SampleDistribution(0, 10, 10, [](double x) { return Gaussian(x, 6.0, 1.0); });
    EXPECT_EQ(a.OverlapFraction(coarse, false), 1.0);   // a coarser grid is not compared
}

TEST(DistributionNormalization, ToMaximumIntegralAndSum)
{
    distribution one = MakeDistribution(0, 2, {0.5, 1, 0.5});
    EXPECT_EQ(one.NormalizeToMax(false), 1.0);
    EXPECT_THAT(ValuesOf(one), ElementsAre(0.5, 1, 0.5));

    distribution d = MakeDistribution(0, 3, {4, 1e-13, 2, -1});
    EXPECT_EQ(d.NormalizeToMax(false), 4.0);
    EXPECT_THAT(ValuesOf(d), ElementsAre(1, 0, 0.5, 0));   // small and negative values dropped
    EXPECT_EQ(d.GetCachedMax(), 1.0);
    distribution kept = MakeDistribution(0, 3, {4, 4e-13, 2, -1});
    kept.NormalizeToMax(true);
    EXPECT_THAT(ValuesOf(kept), ElementsAre(1, 1e-13, 0.5, -0.25));
    distribution allNegative = MakeDistribution(0, 1, {-2, -1});
    EXPECT_EQ(allNegative.NormalizeToMax(true), 1.0);
    EXPECT_EQ(allNegative.GetCachedMax(), 0.0);

    distribution area = MakeDistribution(0, 4, {0, 1, 4, 9, 16});
    EXPECT_NEAR(area.NormalizeTo(2.0), 2.0 / (64.0 / 3), 1e-15);
    EXPECT_NEAR(area.IntegralSimpson(), 2.0, 1e-14);
    EXPECT_EQ(area.NormalizeTo(0.0), 0.0);
    EXPECT_THAT(ValuesOf(area), ElementsAre(0, 0, 0, 0, 0));
    EXPECT_EQ(area.NormalizeTo(1.0), 0.0);   // nothing to normalise

    distribution sum = MakeDistribution(0, 3, {1, -777, 3, 4});
    EXPECT_EQ(sum.NormalizeSumTo(16.0), 2.0);
    EXPECT_THAT(ValuesOf(sum), ElementsAre(2, -777, 6, 8));   // undefined values stay undefined
}
