#include "numerics/distribution2P.h"

#include "numerics/distribution_test_support.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"
#include "support/sample_moments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zefo;
using test::Gaussian;
using test::Moments;
using test::MomentsOf;
using test::SampleDistribution;


TEST(distribution2P, IsAnEmptyProbabilityTableWhenMade)
{
    ScopedSession state;
    distribution2P p(20);
    EXPECT_EQ(p.GetNumberOfBins(), 20);
    EXPECT_STREQ(p.GetUnitText(), "prob");
    EXPECT_STREQ(p.GetDimensionText(), "unit");
    EXPECT_DOUBLE_EQ(p.Low(), 0.0);
    EXPECT_DOUBLE_EQ(p.High(), 1.0);
}

TEST(distribution2P, FlatSourceGivesALinearTableOverTheOrderedRange)
{
    ScopedSession state;
    distribution flat = SampleDistribution(-10.0, 10.0, 40, [](double) { return 2.0; });
    // The ends in either order; equal ends take a range of 1.
    struct Case {
        double a, b, low, high;
    };
    for (const Case c : {Case{1.0, 5.0, 1.0, 5.0}, Case{5.0, 1.0, 1.0, 5.0}, Case{3.0, 3.0, 3.0, 4.0}}) {
        distribution2P p(50, c.a, c.b, 2, false, flat);
        EXPECT_DOUBLE_EQ(p.LowEnd(), c.low);
        EXPECT_DOUBLE_EQ(p.HighEnd(), c.high);
        for (double u : {0.0, 0.25, 0.5, 0.9, 1.0})
            EXPECT_NEAR(p.Quantile(u), c.low + u * (c.high - c.low), 1e-12) << c.a << " " << c.b << " " << u;
    }
    RandomGenerator gen(4711);
    distribution2P p(50, 3.0, 3.0, 2, false, flat);
    for (int i = 0; i < 2000; ++i) {
        const double x = p.Sample(gen);
        ASSERT_GE(x, 3.0);
        ASSERT_LE(x, 4.0);
    }
}

TEST(distribution2P, DrawsFollowTheSourceSpectrum)
{
    ScopedSession state;
    RandomGenerator gen(12345);
    // A Gaussian of mean 1 and sigma 0.5, sampled from a plain distribution.
    distribution gauss = SampleDistribution(-2.0, 4.0, 120, [](double x) { return Gaussian(x, 1.0, 0.5); });
    distribution2P p(400, -2.0, 4.0, 3, false, gauss);
    const Moments m = MomentsOf(40000, [&] { return p.Sample(gen); });
    EXPECT_NEAR(m.mean, 1.0, 0.01);
    EXPECT_NEAR(m.sigma, 0.5, 0.01);
    // An exponential on an uneven (logarithmic) grid up to 7.9, sampled over [0, 7]: the quantiles of
    // exp(-x) cut at 7.
    distribution2 exponential(0.0, 1.0, 70);
    for (int i = 0; i <= 70; ++i) {
        const double x = 0.01 * std::pow(1.1, i) - 0.01;
        exponential.SetPoint(i, x, std::exp(-x));
    }
    exponential.SyncRange();
    distribution2P q(700);
    q.SetupFromTabulated(7.0, 0.0, 2, false, exponential);
    for (double u : {0.1, 0.5, 0.9, 0.99}) {
        const double expected = -std::log(1.0 - u * (1.0 - std::exp(-7.0)));
        EXPECT_NEAR(q.Quantile(u), expected, 0.01 * expected) << u;
    }
}

TEST(distribution2P, BinsAreDrawnWithTheirWeights)
{
    ScopedSession state;
    RandomGenerator gen(99);
    // Values 1..4 weigh 1, 0, 3, 0 (value 0 is not counted): a draw in (j - 1, j] is bin j.
    distribution weights = test::MakeDistribution(0.0, 4.0, {100.0, 1.0, 0.0, 3.0, 0.0});
    distribution2P p(4);
    p.SetupFromBins(2, false, weights);
    EXPECT_DOUBLE_EQ(p.LowEnd(), 0.0);
    EXPECT_DOUBLE_EQ(p.HighEnd(), 4.0);
    std::vector<int> counts(4, 0);
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const double x = p.Sample(gen);
        counts[static_cast<std::size_t>(std::clamp(static_cast<int>(std::ceil(x)) - 1, 0, 3))]++;
    }
    EXPECT_NEAR(counts[0] / double(draws), 0.25, 0.015);
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[2] / double(draws), 0.75, 0.015);
    EXPECT_EQ(counts[3], 0);
}
