#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"

#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <cstdint>

using namespace zefo;

namespace {

// The minimal standard sequence computed directly in 64-bit arithmetic (no Schrage factorisation), from the
// unmasked state.
struct ReferenceSequence {
    explicit ReferenceSequence(std::int32_t storedSeed) : state(storedSeed ^ RandomGenerator::kMask) {}
    double next()
    {
        state = (16807 * state) % 2147483647;
        return static_cast<double>(state) / 2147483647.0;
    }
    std::int64_t state;
};

int g_clockCalls = 0;
std::int32_t fixedClock()
{
    ++g_clockCalls;
    return 4242;
}

} // namespace

TEST(RandomGenerator, FollowsTheMinimalStandardSequence)
{
    for (const std::int32_t seed : {13, 0, 86498, 1}) {
        SCOPED_TRACE(seed);
        RandomGenerator gen(seed);
        ReferenceSequence ref(seed);
        for (int i = 0; i < 1000; ++i) {
            const double u = gen.uniform();
            ASSERT_NEAR(u, ref.next(), 1e-15);
            ASSERT_GT(u, 0.0);
            ASSERT_LT(u, 1.0);
        }
    }
}

TEST(RandomGenerator, MatchesParkMillerCheckValue)
{
    // Ref: Commun. ACM 31 (1988) 1192: from state 1, the 10000th state is
    // 1043618065.
    RandomGenerator gen(1 ^ RandomGenerator::kMask);
    for (int i = 0; i < 10000; ++i)
        gen.uniform();
    EXPECT_EQ(gen.storedSeed() ^ RandomGenerator::kMask, 1043618065);
}

TEST(RandomGenerator, ReseedsFromTheClockAfterTenMillionDraws)
{
    g_clockCalls = 0;
    RandomGenerator gen(13, &fixedClock);
    ReferenceSequence ref(13);
    double last = 0.0, expected = 0.0;
    for (int i = 0; i < 10000001; ++i) {
        last = gen.uniform();
        expected = ref.next();
    }
    EXPECT_NEAR(last, expected, 1e-15);   // draw 10,000,001 still continues the first sequence
    EXPECT_EQ(g_clockCalls, 0);
    EXPECT_EQ(gen.drawCount(), 10000001);

    const double reseeded = gen.uniform();   // draw 10,000,002 starts the clock's sequence
    EXPECT_EQ(g_clockCalls, 1);
    EXPECT_EQ(gen.drawCount(), 0);
    RandomGenerator fresh(4242);
    EXPECT_EQ(reseeded, fresh.uniform());
    EXPECT_EQ(gen.uniform(), fresh.uniform());
}

TEST(RandomGenerator, ClockSeedIsTheTimeOfDayInSeconds)
{
    const std::int32_t seed = ClockSeedOfDay();
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 86498);
}

TEST(RandomGenerator, ProgramGeneratorBelongsToTheSession)
{
    ScopedSession state;
    RandomGenerator reference(13);
    EXPECT_EQ(UniformRandom(), reference.uniform());
    {
        ScopedSession inner;   // an independent state starts its own sequence
        EXPECT_EQ(UniformRandom(), RandomGenerator(13).uniform());
    }
    EXPECT_EQ(UniformRandom(), reference.uniform());   // the outer sequence continues untouched
    EXPECT_EQ(&GlobalRandom(), state.state().numerics.random.get());
}

TEST(GaussRandom, NonPositiveSigmaReturnsTheMeanWithoutDrawing)
{
    RandomGenerator gen;
    for (const double sigma : {0.0, -1.0, -1e-300}) {
        EXPECT_EQ(GaussRandom(gen, 3.25, sigma), 3.25);
    }
    EXPECT_EQ(gen.drawCount(), 0);
    EXPECT_EQ(gen.storedSeed(), 13);
    ScopedSession state;
    EXPECT_EQ(GaussRandom(-2.0, 0.0), -2.0);
    EXPECT_EQ(GlobalRandom().drawCount(), 0);
}

TEST(GaussRandom, IsTheSumOfTwelveUniformsLessSix)
{
    // Bit for bit the twelve draws of uniform() added in order, and the same state after them, from any
    // stored seed: ordinary ones, those whose unmasked state is 0, the modulus or beyond it (all 32 bits are
    // read), and seeds on either side of the sign bit.
    const std::int32_t seeds[] = {77, 13, 1, RandomGenerator::kMask, RandomGenerator::kMask ^ 0x7fffffff,
                                  RandomGenerator::kMask ^ 0x7ffffffe, RandomGenerator::kMask ^ -1, -1,
                                  INT32_MIN, INT32_MAX, 0, 123456789, -987654321};
    for (const std::int32_t seed : seeds) {
        SCOPED_TRACE(seed);
        RandomGenerator gen(seed), copy(seed);
        for (int round = 0; round < 3; ++round) {
            double sum = 0.0;
            for (int i = 0; i < 12; ++i)
                sum += copy.uniform();
            EXPECT_EQ(GaussRandom(gen, 10.0, 2.0), 10.0 + 2.0 * (sum - 6.0));
            EXPECT_EQ(gen.storedSeed(), copy.storedSeed());
        }
        EXPECT_EQ(gen.drawCount(), 36);
    }
    // Many states in a row, each Gaussian's twelve draws against uniform()'s.
    RandomGenerator gen(4711), copy(4711);
    for (int n = 0; n < 100000; ++n) {
        double sum = 0.0;
        for (int i = 0; i < 12; ++i)
            sum += copy.uniform();
        ASSERT_EQ(gen.twelveUniformsLessSix(), sum - 6.0) << "Gaussian " << n;
    }
}

TEST(GaussRandom, MomentsAndSixSigmaBound)
{
    RandomGenerator gen(12345);
    const int n = 200000;
    double sum = 0.0, sum2 = 0.0, maxDev = 0.0;
    for (int i = 0; i < n; ++i) {
        const double g = GaussRandom(gen, 5.0, 2.0);
        sum += g;
        sum2 += (g - 5.0) * (g - 5.0);
        maxDev = std::max(maxDev, std::fabs(g - 5.0));
    }
    // Standard errors: mean 2/sqrt(n) = 0.0045, width about 0.3 %.
    EXPECT_NEAR(sum / n, 5.0, 0.02);
    EXPECT_NEAR(std::sqrt(sum2 / n), 2.0, 0.02);
    EXPECT_LE(maxDev, 12.0);
}

TEST(TruncatedGaussRandom, CutsAtTheLimitAndRaisesTinyLimits)
{
    struct Row { const char* what; double sigma, limit, bound; } rows[] = {
        {"limit 0.05 sigma becomes 1 sigma", 1.0, 0.05, 1.0},
        {"negative sigma and limit", -2.0, -3.0, 3.0},
        {"limit 2 sigma", 0.5, 1.0, 1.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        RandomGenerator gen(99);
        double maxDev = 0.0;
        for (int i = 0; i < 20000; ++i)
            maxDev = std::max(maxDev, std::fabs(TruncatedGaussRandom(gen, 1.0, r.sigma, r.limit) - 1.0));
        EXPECT_LE(maxDev, r.bound);
        EXPECT_GT(maxDev, 0.95 * r.bound);   // the cut is reached, not a narrower one
    }
}

TEST(TruncatedGaussRandom, ZeroWidthAndZeroLimitReturnsTheMean)
{
    RandomGenerator gen;
    EXPECT_EQ(TruncatedGaussRandom(gen, 4.0, 0.0, 0.0), 4.0);   // would otherwise redraw forever
    EXPECT_EQ(TruncatedGaussRandom(gen, 4.0, 0.0, 1.0), 4.0);
}

TEST(TruncatedGaussRandom, WidthOrLimitThatIsNoNumberEndsAtOnce)
{
    // No draw passes a cut of NaN: these once redrew for ever. A bad width stays visible in the result.
    RandomGenerator gen(7);
    EXPECT_TRUE(std::isnan(TruncatedGaussRandom(gen, 4.0, std::nan(""), 1.0)));
    EXPECT_TRUE(std::isinf(TruncatedGaussRandom(gen, 4.0, HUGE_VAL, 1.0)));
    EXPECT_LE(std::fabs(TruncatedGaussRandom(gen, 4.0, 1.0, std::nan("")) - 4.0), 1.0);   // cut at sigma
}

TEST(TwoSidedGaussRandom, SideProbabilitiesFollowTheWidths)
{
    RandomGenerator gen(2024);
    const int n = 100000;
    int below = 0;
    for (int i = 0; i < n; ++i) {
        const double v = TwoSidedGaussRandom(gen, 0.0, 0.0, 1.5);
        ASSERT_GE(v, 0.0);   // no left width: never below the mean
    }
    double leftSum = 0.0, rightSum = 0.0;
    int right = 0;
    for (int i = 0; i < n; ++i) {
        const double v = TwoSidedGaussRandom(gen, 0.0, -1.0, 3.0);
        if (v < 0.0) {
            ++below;
            leftSum += v;
        } else {
            ++right;
            rightSum += v;
        }
    }
    // Left side with probability 1/(1+3); mean of |t| of the twelve-uniform Gaussian is about 0.798.
    EXPECT_NEAR(static_cast<double>(below) / n, 0.25, 0.01);
    EXPECT_NEAR(leftSum / below, -1.0 * 0.798, 0.02);
    EXPECT_NEAR(rightSum / right, 3.0 * 0.798, 0.04);
    EXPECT_EQ(TwoSidedGaussRandom(gen, 7.0, 0.0, 1e-95), 7.0);
}

TEST(RandomAngles, AzimuthUniformAndPolarIsotropic)
{
    RandomGenerator gen(5);
    const int n = 100000;
    int forward = 0, azimuthFirstQuadrant = 0;
    for (int i = 0; i < n; ++i) {
        const double phi = RandomAngle(gen);
        ASSERT_GT(phi, 0.0);
        ASSERT_LT(phi, 6.28318530717958);
        if (phi < M_PI / 2)
            ++azimuthFirstQuadrant;
        const double theta = RandomPolarAngle(gen);
        ASSERT_GE(theta, 0.0);
        ASSERT_LE(theta, M_PI);
        if (std::cos(theta) > 0.5)   // isotropic: cos(theta) uniform, so P(cos > 0.5) = 1/4
            ++forward;
    }
    EXPECT_NEAR(static_cast<double>(forward) / n, 0.25, 0.006);
    EXPECT_NEAR(static_cast<double>(azimuthFirstQuadrant) / n, 0.25, 0.006);
}

TEST(RandomPointInDisc, KindsChooseTheRadius)
{
    RandomGenerator gen(8);
    const int n = 50000;
    int inner = 0;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        const double r = RandomPointInDisc(gen, 1, 4.0, x, y, 0.0);
        ASSERT_LE(r, 4.0);
        ASSERT_NEAR(std::hypot(x, y), r, 1e-12);
        if (r < 2.0)   // uniform over the area: a quarter lies inside half the radius
            ++inner;
    }
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.01);

    double x = 0, y = 0;
    EXPECT_EQ(RandomPointInDisc(gen, 0, 3.0, x, y, 1.0), 3.0);   // other kinds keep the radius
    EXPECT_NEAR(x * x + y * y, 9.0, 1e-12);
    RandomGenerator a(31), b(31);
    const double r = RandomPointInDisc(a, 2, 3.0, x, y, 0.5);
    EXPECT_EQ(r, GaussRandom(b, 3.0, 0.5));
}

TEST(RandomPointOnRectangle, AreaBorderAndSmearedBorder)
{
    RandomGenerator gen(11);
    const int n = 40000;
    int sides[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        RandomPointOnRectangle(gen, 1, 2.0, -2.0, 5.0, 1.0, x, y, 0, 0);   // limits in any order
        ASSERT_TRUE(x > -2.0 && x < 2.0 && y > 1.0 && y < 5.0);
        RandomPointOnRectangle(gen, 0, -2.0, 2.0, 1.0, 5.0, x, y, 0, 0);
        if (y == 1.0) ++sides[0];
        else if (y == 5.0) ++sides[1];
        else if (x == -2.0) ++sides[2];
        else if (x == 2.0) ++sides[3];
        else FAIL() << "not on the border: " << x << ", " << y;
    }
    for (int side : sides)   // each side 1/4 whatever its length (the sides are 4 and 4 long here)
        EXPECT_NEAR(static_cast<double>(side) / n, 0.25, 0.01);

    double x = 9, y = 9;
    RandomPointOnRectangle(gen, 1, 3.0, 3.0, 0.0, 1.0, x, y, 0, 0);   // zero extent widens to 0.1
    EXPECT_TRUE(x > 3.0 && x < 3.1);

    RandomGenerator a(3), b(3);
    RandomPointOnRectangle(a, 7, -1, 1, -1, 1, x, y, 0, 0);   // unknown kind: origin, still two draws
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(a.drawCount(), 2);

    // Kind 2 is the border point of kind 0 smeared by the two Gaussians drawn after it.
    double xs = 0, ys = 0, xb = 0, yb = 0;
    RandomPointOnRectangle(a, 2, -1, 1, -1, 1, xs, ys, 0.2, 0.3);
    b.uniform();
    b.uniform();
    RandomPointOnRectangle(b, 0, -1, 1, -1, 1, xb, yb, 0, 0);
    EXPECT_NEAR(xs, GaussRandom(b, xb, 0.2), 1e-12);
    EXPECT_NEAR(ys, GaussRandom(b, yb, 0.3), 1e-12);
}
