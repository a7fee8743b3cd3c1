#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/straggling_shapes.h"

#include "numerics/distribution.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace zefo;

namespace {
// Integral of f x^k over [a, b] by the midpoint rule.
template <typename F>
double moment(F f, int k, double a, double b, int n = 200000)
{
    const double h = (b - a) / n;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = a + (i + 0.5) * h;
        sum += f(x) * std::pow(x, k);
    }
    return sum * h;
}
} // namespace

// Moyal's density is normalised, peaks at 0 with 1/sqrt(2 pi e), has the mean gamma_E + ln 2 and the
// variance pi^2 / 2 (Phil. Mag. 46 (1955) 263).
TEST(MoyalDensity, PublishedMoments)
{
    EXPECT_NEAR(moment(MoyalDensity, 0, -20.0, 80.0), 1.0, 1e-9);
    EXPECT_NEAR(MoyalDensity(0.0), 1.0 / std::sqrt(2.0 * std::numbers::pi * std::numbers::e), 1e-15);
    EXPECT_LT(MoyalDensity(0.1), MoyalDensity(0.0));
    EXPECT_LT(MoyalDensity(-0.1), MoyalDensity(0.0));
    const double mean = moment(MoyalDensity, 1, -20.0, 80.0);
    EXPECT_NEAR(mean, std::numbers::egamma + std::numbers::ln2, 1e-6);
    EXPECT_NEAR(moment(MoyalDensity, 2, -20.0, 80.0) - mean * mean, std::numbers::pi * std::numbers::pi / 2.0,
                1e-5);
}

// The scaled shape peaks at x0 and has the full width at half maximum of a Gaussian of sigma w (2.3548 w)
// within 2 %, its tail towards lower values.
TEST(ScaledMoyalDensity, PeakAndWidthOfTheGaussianItReplaces)
{
    const double w = 0.3, x0 = 2.0;
    const double peak = ScaledMoyalDensity(x0, x0, w);
    EXPECT_NEAR(peak, 1.5 / w * MoyalDensity(0.0), 1e-14);
    // Half-maximum crossings by bisection on both sides.
    const auto crossing = [&](double inside, double outside) {
        for (int i = 0; i < 200; ++i) {
            const double middle = (inside + outside) / 2.0;
            (ScaledMoyalDensity(middle, x0, w) > peak / 2.0 ? inside : outside) = middle;
        }
        return inside;
    };
    const double fwhm = crossing(x0, x0 + 5.0 * w) - crossing(x0, x0 - 10.0 * w);
    EXPECT_NEAR(fwhm, 2.3548 * w, 0.02 * 2.3548 * w);
    EXPECT_GT(ScaledMoyalDensity(x0 - 3.0 * w, x0, w), ScaledMoyalDensity(x0 + 3.0 * w, x0, w));
    EXPECT_DOUBLE_EQ(ScaledMoyalDensity(0.0, 0.0, 0.0), ScaledMoyalDensity(0.0, 0.0, 1e-10));
}

TEST(FillMoyalDistribution, RangeAndValues)
{
    ScopedSession state;
    distribution d(0.0, 1.0, 96);
    EXPECT_EQ(FillMoyalDistribution(d, 0.5), 1);
    EXPECT_DOUBLE_EQ(d.GetXMin(), -22.0);
    EXPECT_DOUBLE_EQ(d.GetXMax(), 2.0);
    for (int i : {0, 40, 88, 96})
        EXPECT_DOUBLE_EQ(d.GetBin(i), ScaledMoyalDensity(d.GetX(i), 0.0, 0.5));
    EXPECT_EQ(FillMoyalDistribution(d, 0.0), 0);
    EXPECT_NEAR(d.GetXMax(), 4e-10, 1e-20);
}

TEST(StragglingSamplers, BuiltAtStartUp)
{
    ScopedSession state;
    ASSERT_TRUE(state.state().nuclear.stragglingSamplers);
    const StragglingSamplers& s = *state.state().nuclear.stragglingSamplers;
    EXPECT_NEAR(s.moyalMean, -(std::numbers::egamma + std::numbers::ln2), 2e-3);
    EXPECT_DOUBLE_EQ(s.moyal.LowEnd(), -44.0);
    EXPECT_DOUBLE_EQ(s.moyal.HighEnd(), 4.0);
    EXPECT_DOUBLE_EQ(s.polynomial.LowEnd(), -1.0);
    EXPECT_DOUBLE_EQ(s.polynomial.HighEnd(), 1.0);
    EXPECT_EQ(state.state().options.option.energyStragglingSteps, 64);
}

// Drawn energies keep the mean E; their spread is the Moyal shape's, (2/3) w pi / sqrt 2, and the long tail
// lies at low energies (the median above the mean).
TEST(EnergyWithLossCorrection, MeanKeptAndTailTowardsLowEnergies)
{
    ScopedSession state;
    RandomGenerator gen(31415);
    EXPECT_EQ(EnergyWithLossCorrection(gen, 100.0, 0.0), 100.0);
    EXPECT_EQ(EnergyWithLossCorrection(gen, 100.0, 5e-11), 100.0);
    const double E = 100.0, w = 2.0;
    const int n = 100000;
    std::vector<double> draws(n);
    double sum = 0.0, sum2 = 0.0;
    for (double& x : draws) {
        x = EnergyWithLossCorrection(gen, E, w);
        sum += x;
        sum2 += x * x;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, E, 0.02 * w);
    EXPECT_NEAR(std::sqrt(sum2 / n - mean * mean), 2.0 / 3.0 * w * std::numbers::pi / std::sqrt(2.0),
                0.05 * w);
    std::nth_element(draws.begin(), draws.begin() + n / 2, draws.end());
    EXPECT_GT(draws[n / 2], E + 0.2 * w);
}

TEST(SampleBetween, DrawsInsideTheOrderedRange)
{
    ScopedSession state;
    RandomGenerator gen(2718);
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double same = SampleBetween(gen, 3.0, 3.0);
        ASSERT_GE(same, 3.0);
        ASSERT_LE(same, 3.1);
        const double x = SampleBetween(gen, 5.0, 1.0);
        ASSERT_GE(x, 1.0);
        ASSERT_LE(x, 5.0);
        sum += x;
    }
    EXPECT_NEAR(sum / 20000.0, 3.0, 0.02);   // a symmetric shape
}
