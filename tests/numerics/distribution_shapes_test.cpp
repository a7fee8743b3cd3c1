#include "numerics/distribution.h"

#include "distribution_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zefo;
using test::Gaussian;
using test::MakeDistribution;
using test::SampleDistribution;
using test::ValuesOf;
using ::testing::ElementsAre;
using ::testing::Each;

TEST(DistributionShapes, RangesOfTheShapeMakers)
{
    struct Row {
        const char* what;
        std::function<void(distribution&)> make;
        double xmin, xmax;
    } rows[] = {
        {"Gauss over +-3 sigma", [](distribution& d) { d.SetGauss(-3, 3, 10, 1); }, 7, 13},
        {"Gauss, offsets reordered", [](distribution& d) { d.SetGauss(3, -1, 10, 1); }, 9, 13},
        {"Gauss of zero width", [](distribution& d) { d.SetGauss(0, 0, 10, 0); }, 10 - 3e-6, 10 + 3e-6},
        {"Gauss range", [](distribution& d) { d.SetGaussRange(5, 1, 3, 1); }, 1, 5},
        {"Gauss range of zero width", [](distribution& d) { d.SetGaussRange(2, 2, 2, 1); }, 2, 2.1},
        {"Gauss of a summary, cut at 0",
         [](distribution& d) {
             d.SetGaussOfSummary({1.0, 2.0, -4.0, 6.0}, true);
         },
         0, 6},
        {"asymmetric Gauss keeps its order",
         [](distribution& d) { d.SetAsymmetricGauss(-2, 4, 1, 1, 2, false); }, -1, 5},
        {"linear ramp of zero width", [](distribution& d) { d.SetLinearRamp(1, 0, 1, 1); }, 1, 1.1},
        {"unit ramp", [](distribution& d) { d.SetUnitRamp(4, 2, false); }, 2, 4},
        {"ellipse", [](distribution& d) { d.SetEllipseProfile(3, -1); }, -1, 3},
        {"shape 1: Gauss cut at one sigma", [](distribution& d) { d.SetShape(1, 0, 2, true); }, -2, 2},
        {"shape 0: Gauss over 3 sigma", [](distribution& d) { d.SetShape(0, 0, 2, true); }, -6, 6},
        {"shape 3: ellipse", [](distribution& d) { d.SetShape(3, 1, 2, true); }, -1, 3},
        {"rectangle", [](distribution& d) { d.SetRectangle(10, 0); }, -5 - 10.0 / 62, 5 + 10.0 / 62},
        {"smooth rectangle: two edge points", [](distribution& d) { d.SetRectangleSmooth(-6, 1, true); },
         1 - 3 * 64.0 / 60, 1 + 3 * 64.0 / 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d(0, 1, 64);
        r.make(d);
        EXPECT_NEAR(d.GetXMin(), r.xmin, 1e-12);
        EXPECT_NEAR(d.GetXMax(), r.xmax, 1e-12);
        EXPECT_EQ(d.GetNumberOfBins(), 64);
        EXPECT_NEAR(d.GetStep(), (r.xmax - r.xmin) / 64, 1e-12);
    }
}

TEST(DistributionShapes, GaussianValuesAndCaches)
{
    distribution d(0, 1, 64);
    d.SetGauss(-3, 3, 10, 1);
    EXPECT_EQ(d.GetBin(32), 1.0);
    EXPECT_NEAR(d.GetBin(0), std::exp(-4.5), 1e-15);
    EXPECT_EQ(d.CachedMean(), 10.0);
    EXPECT_EQ(d.GetCachedSigma(), 1.0);
    EXPECT_EQ(d.GetCachedMax(), 1.0);
    EXPECT_NEAR(d.GetCachedMin(), std::exp(-4.5), 1e-15);
    d.SetGauss(0, 0, 10, 0);
    EXPECT_EQ(d.GetCachedSigma(), 1e-6);

    distribution range(0, 1, 100);
    range.SetGaussRange(-6, 14, 4, 1.5);
    EXPECT_EQ(range.CachedMean(), -777.0);
    EXPECT_NEAR(range.Mean(), 4.0, 1e-6);
    EXPECT_NEAR(range.Sigma(), 1.5, 1e-5);

    // Two sides of different widths (one sigma away: x = -1 and x = 3); normalised, each side has the
    // amplitude 0.5 / (sqrt(2 pi) sigma), so that both carry the same area.
    distribution asymmetric(0, 1, 300);
    asymmetric.SetAsymmetricGaussRange(-10, 20, 0, 1, 3);
    EXPECT_NEAR(asymmetric.GetBin(90), std::exp(-0.5), 1e-12);
    EXPECT_NEAR(asymmetric.GetBin(130), std::exp(-0.5), 1e-12);
    distribution normalised(0, 1, 300);
    normalised.SetAsymmetricGauss(-10, 20, 0, 1, 3, true);
    // (a step at the mean, where the value is the mean of both amplitudes)
    EXPECT_NEAR(normalised.IntegralBetween(-10, 0, false), 0.25, 0.005);
    EXPECT_NEAR(normalised.IntegralBetween(0, 20, false), 0.25, 0.005);
    EXPECT_EQ(normalised.GetCachedMax(), -1e50);
    distribution peak(0, 1, 4);
    peak.SetAsymmetricGauss(-2, 2, 0, 1, 3, false);
    EXPECT_EQ(peak.GetBin(2), 1.0);   // at the mean: the mean of both amplitudes
    EXPECT_EQ(peak.GetCachedMax(), 1.0);
}

TEST(DistributionShapes, RectanglesRampsAndEllipse)
{
    distribution d(0, 1, 64);
    d.SetRectangle(10, 0);
    EXPECT_EQ(d.GetBin(0), 1e-4);
    EXPECT_EQ(d.GetBin(64), 1e-4);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(d.GetBin(i), 1.0) << i;
    EXPECT_EQ(d.CachedMean(), 0.0);
    EXPECT_EQ(d.GetCachedMax(), 1.0);
    distribution zero(0, 1, 8);
    zero.SetRectangle(0, 3);   // no width: a narrow grid around the centre rather than a zero step
    EXPECT_GT(zero.GetStep(), 0.0);
    EXPECT_NEAR(zero.GetXMin(), 3 - 4e-5, 1e-12);

    struct SmoothRow {
        int n;
        std::vector<double> first;   // the values from point 0 on (mirrored at the other end)
    } smooth[] = {
        {16, {1, 1, 1}},
        {17, {0.0625959368, 0.5, 0.9374040632, 1}},
        {64, {0.001959877, 0.0625959368, 0.5, 0.9374040632, 0.998040123, 1}},
        {129, {1e-07, 1.53527e-05, 0.001959877, 0.0625959368, 0.5, 0.9374040632}},
    };
    for (const auto& r : smooth) {
        SCOPED_TRACE(r.n);
        distribution s(0, 1, r.n);
        s.SetRectangleSmooth(4, 0, true);
        for (std::size_t i = 0; i < r.first.size(); ++i) {
            EXPECT_NEAR(s.GetBin(static_cast<int>(i)), r.first[i], 1e-15) << i;
            EXPECT_NEAR(s.GetBin(r.n - static_cast<int>(i)), r.first[i], 1e-15) << i;
        }
        EXPECT_EQ(s.CachedMean(), 0.0);
        EXPECT_NEAR(s.IntegralSimpson(), 4.0, 0.05);   // the width is where the edges pass 1/2
    }
    distribution plain(0, 1, 64);
    plain.SetRectangleSmooth(4, 0, false);
    EXPECT_EQ(plain.GetBin(0), 1e-4);

    distribution ramp(0, 1, 10);
    ramp.SetLinearRamp(2, 1, 7, -4);
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(ramp.GetBin(i), 1 - (ramp.GetX(i) - 2), 1e-12) << i;
    EXPECT_EQ(ramp.GetCachedMax(), 1.0);
    EXPECT_EQ(ramp.GetCachedMin(), -4.0);
    ramp.SetUnitRamp(0, 1, true);
    EXPECT_EQ(ramp.FirstValue(), 0.0);
    EXPECT_NEAR(ramp.LastValue(), 1.0, 1e-12);

    // The projected ellipse: close to sqrt(1 - u^2), 0.1334 at the ends, symmetric.
    distribution ellipse(0, 1, 64);
    ellipse.SetEllipseProfile(-2, 2);
    EXPECT_NEAR(ellipse.FirstValue(), 0.133381174, 1e-9);
    EXPECT_EQ(ellipse.FirstValue(), ellipse.LastValue());
    EXPECT_EQ(ellipse.GetBin(32), 1.0);
    for (int i = 8; i <= 56; ++i) {
        const double u = ellipse.GetX(i) / 2;
        EXPECT_NEAR(ellipse.GetBin(i), std::sqrt(1 - u * u), 0.035) << i;
        EXPECT_EQ(ellipse.GetBin(i), ellipse.GetBin(64 - i));
    }
}

TEST(DistributionShapes, RectangleShapeFollowsTheEdgeOption)
{
    distribution soft(0, 1, 64);
    soft.SetShape(2, 1, 3, true);   // half width 3
    EXPECT_NEAR(soft.GetBin(2), 0.5, 1e-15);
    EXPECT_NEAR(soft.GetX(2), -2.0, 1e-12);
    distribution hard(0, 1, 64);
    hard.SetShape(2, 1, 3, false);
    EXPECT_EQ(hard.GetBin(0), 1e-4);
    EXPECT_EQ(hard.GetBin(1), 1.0);
}

TEST(DistributionShapes, FillEmptyTails)
{
    struct Row {
        const char* what;
        std::vector<double> values, expected;
    } rows[] = {
        {"one peak", {0, 0, 9, 0, 0}, {1, 3, 9, 3, 1}},
        {"between two runs", {27, 0, 0, 9}, {27, 9 + 1, 3 + 3, 9}},
        {"nothing positive", {0, -1, 0}, {0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(0, 1, r.values);
        d.FillEmptyTails();
        for (std::size_t i = 0; i < r.expected.size(); ++i)
            EXPECT_NEAR(d.GetBin(static_cast<int>(i)), r.expected[i], 1e-12) << i;
    }
}

TEST(DistributionShapes, FoldedShapes)
{
    // A rectangle of width 4 smeared by a Gaussian of sigma 0.5: centred, peak 1, edges at half height.
    distribution smeared(0, 1, 64);
    smeared.SetSmearedRectangle(4, 3, 0.5, true);
    EXPECT_NEAR(smeared.Mean(), 3.0, 1e-3);
    EXPECT_NEAR(smeared.MaxValue(), 1.0, 1e-12);
    EXPECT_NEAR(smeared.Interpolate(1.0, 3, false), 0.5, 0.03);
    EXPECT_NEAR(smeared.Interpolate(5.0, 3, false), 0.5, 0.03);
    // Variance of the fold = variance of the rectangle (w^2 / 12) + sigma^2.
    EXPECT_NEAR(smeared.Sigma(), std::sqrt(16.0 / 12 + 0.25), 0.03);

    // b - a for a uniform on [0, 2] and b on [3, 4]: a trapezoid from 1 to 4, flat from 2 to 3.
    distribution difference(0, 1, 128);
    difference.SetDifferenceOfIntervals(2, 0, 3, 4, true);
    EXPECT_NEAR(difference.Mean(), 2.5, 0.01);
    EXPECT_NEAR(difference.MaxValue(), 1.0, 1e-12);
    EXPECT_NEAR(difference.Interpolate(2.5, 3, false), 1.0, 0.02);
    EXPECT_NEAR(difference.Interpolate(1.5, 3, false), 0.5, 0.05);
    EXPECT_NEAR(difference.Interpolate(3.5, 3, false), 0.5, 0.05);
    EXPECT_LT(difference.Interpolate(0.8, 3, false), 0.02);
}

TEST(DistributionSmoothing, GaussSmoothNeverSpreadsIntoEmptyBins)
{
    distribution d = MakeDistribution(0, 8, {0, 0, 0, 1, 4, 1, 0, 0, 0});
    d.GaussSmooth(0, 8, 1.0);
    EXPECT_THAT(std::vector<double>({d.GetBin(0), d.GetBin(1), d.GetBin(2), d.GetBin(6), d.GetBin(7)}),
                Each(0.0));
    // Each point is (C(j) + sum C(k) g) / (1 + sum g) over 4 points each side; g = exp(-d^2 / 2).
    const double g1 = std::exp(-0.5), g2 = std::exp(-2.0), g3 = std::exp(-4.5), g4 = std::exp(-8.0);
    EXPECT_NEAR(d.GetBin(4), (4 + 2 * g1) / (1 + 2 * (g1 + g2 + g3 + g4)), 1e-12);
    EXPECT_NEAR(d.GetBin(3), (1 + 4 * g1 + g2) / (1 + 2 * (g1 + g2 + g3) + g4), 1e-12);   // cut at bin 0

    distribution untouched = MakeDistribution(0, 4, {1, 2, 3, 2, 1});
    untouched.GaussSmooth(0, 4, 0.0);   // no width: nothing to spread, nothing divided by zero
    EXPECT_THAT(ValuesOf(untouched), ElementsAre(1, 2, 3, 2, 1));
    // last <= first smooths the whole range, a falling range like its mirror.
    distribution rising = MakeDistribution(0, 4, {1, 2, 3, 2, 1});
    distribution falling = MakeDistribution(4, 0, {1, 2, 3, 2, 1});
    rising.GaussSmooth(3, 1, 0.8);
    falling.GaussSmooth(3, 1, 0.8);
    EXPECT_EQ(ValuesOf(rising), ValuesOf(falling));
    EXPECT_LT(rising.GetBin(2), 3.0);
}

TEST(DistributionSmoothing, SavitzkyGolayKeepsTheMainPeakOnly)
{
    // Two peaks apart: the smaller one goes, also when the half width (1) is too small to smooth.
    for (int halfWidth : {0, 1}) {
        SCOPED_TRACE(halfWidth);
        distribution d = SampleDistribution(0, 10, 64, [](double x) {
            return Gaussian(x, 3.0, 0.8) + 0.5 * Gaussian(x, 8.0, 0.3) - 1e-3;
        });
        d.SmoothSavitzkyGolay(0, 64, false, false, halfWidth, 2);
        for (int i = 0; i <= 64; ++i) {
            if (d.GetX(i) > 6.0) {
                EXPECT_EQ(d.GetBin(i), 0.0) << i;
            }
        }
        EXPECT_GT(d.MaxValue(), 0.9);
    }
    // A parabola is kept by a second-order filter; noise on it is reduced.
    distribution parabola = SampleDistribution(-1, 1, 64, [](double x) { return 2.0 - x * x; });
    distribution noisy = parabola;
    for (int i = 0; i <= 64; ++i)
        noisy.SetBin(i, parabola.GetBin(i) + (i % 2 == 0 ? 0.05 : -0.05));
    parabola.SmoothAll(false, false);
    noisy.SmoothAll(false, false);
    double noise = 0.0;
    for (int i = 0; i <= 64; ++i) {
        const double x = parabola.GetX(i);
        EXPECT_NEAR(parabola.GetBin(i), 2.0 - x * x, 1e-12) << i;
        if (i > 0 && i < 64)
            noise = std::max(noise, std::fabs(noisy.GetBin(i) - (2.0 - x * x)));
    }
    EXPECT_LT(noise, 0.02);
    // With logFlag a Gaussian (a parabola in logs) is kept, even far down its tails.
    distribution g = SampleDistribution(0, 10, 64, [](double x) { return Gaussian(x, 5.0, 1.0); });
    const distribution before = g;
    g.SmoothAll(true, true);
    for (int i = 1; i < 64; ++i)
        EXPECT_NEAR(g.GetBin(i) / before.GetBin(i), 1.0, 1e-9) << i;
}
