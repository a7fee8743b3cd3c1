#include "numerics/math_functions.h"

#include "numerics/gauss_legendre.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace zefo;

TEST(IntPower, RepeatedMultiplicationAndNegativeExponents)
{
    struct Row { double x; int n; double expected; } rows[] = {
        {2.5, 0, 1.0}, {2.5, -1, 0.0}, {0.0, 0, 1.0}, {2.0, 10, 1024.0}, {-1.5, 3, -3.375}, {10.0, 22, 1e22},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "^" << r.n);
        EXPECT_DOUBLE_EQ(IntPower(r.x, r.n), r.expected);
    }
}

TEST(IntPowerInt, ThirtyTwoBitResultsIncludingWrapAround)
{
    struct Row { int a, n, expected; } rows[] = {
        {-2, 3, -8},
        {7, 0, 1},
        {7, -2, 0},
        {-1, 31, -1},
        {46340, 2, 2147395600},      // largest square that fits
        {2, 31, INT_MIN},            // 2^31 wraps to the most negative value
        {3, 21, 1870418611},         // 10460353203 mod 2^32
        {-3, 21, -1870418611},
        {65536, 2, 0},               // 2^32 wraps to 0
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << "^" << r.n);
        EXPECT_EQ(IntPowerInt(r.a, r.n), r.expected);
    }
}

TEST(Bessel, KnownValuesAndSymmetry)
{
    EXPECT_DOUBLE_EQ(BesselI0(0.0), 1.0);
    EXPECT_EQ(BesselI1(0.0), 0.0);
    // Ref: Abramowitz, Stegun (1964) table 9.8: I0(1) = 1.266066, I1(1) = 0.565159, K0(1) = 0.421024,
    // K1(1) = 0.601907.
    EXPECT_NEAR(BesselI0(1.0), 1.266066, 2e-6);
    EXPECT_NEAR(BesselI1(1.0), 0.565159, 2e-6);
    EXPECT_NEAR(BesselK0(1.0), 0.421024, 2e-6);
    EXPECT_NEAR(BesselK1(1.0), 0.601907, 2e-6);
    for (const double x : {0.3, 2.0, 3.75, 5.0, 20.0}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(BesselI1(-x), -BesselI1(x));
        EXPECT_EQ(BesselI0(-x), BesselI0(x));
    }
}

TEST(Bessel, PolynomialApproximationsWithinTheirPublishedErrors)
{
    // The approximation errors of the fits (with margin for the 8-digit coefficients): relative 1.6e-7
    // for I0 below 3.75 and 1.9e-7 above (on e^-x sqrt(x) I0); similar for the others. A mistyped
    // coefficient shows up as an error orders of magnitude larger.
    for (double x = 0.05; x < 30.0; x *= 1.17) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(BesselI0(x) / std::cyl_bessel_i(0.0, x), 1.0, 4e-7);
        EXPECT_NEAR(BesselI1(x) / std::cyl_bessel_i(1.0, x), 1.0, 6e-7);
        if (x < 20.0) {
            // K decays as e^-x: compare on the scaled form the fits approximate.
            const double scale = std::sqrt(x) * std::exp(x);
            EXPECT_NEAR(BesselK0(x) * scale, std::cyl_bessel_k(0.0, x) * scale, 5e-7 * (1.0 + std::fabs(std::log(x))));
            EXPECT_NEAR(BesselK1(x) * scale, std::cyl_bessel_k(1.0, x) * scale, 5e-7 * (1.0 + 1.0 / x));
        }
    }
}

TEST(Bessel, SecondKindAtZeroOrBelowIsNotFinite)
{
    EXPECT_TRUE(std::isinf(BesselK0(0.0)));
    EXPECT_FALSE(std::isfinite(BesselK1(0.0)));
    EXPECT_TRUE(std::isnan(BesselK0(-1.0)));
}

namespace {
// The integral over [-1, 1] of x^k by the rule of N nodes, less the exact one.
template <std::size_t N>
double gaussLegendreMonomialError(int k)
{
    const zefo::GaussLegendreRule<N> rule = zefo::MakeGaussLegendreRule<N>();
    double sum = 0.0;
    for (std::size_t i = 0; i < N; ++i)
        sum += rule.weight[i] * std::pow(rule.node[i], k);
    return sum - (k % 2 ? 0.0 : 2.0 / (k + 1));
}
template <std::size_t N>
void expectExactUpToDegree()
{
    SCOPED_TRACE(testing::Message() << N << " nodes");
    for (int k = 0; k <= 2 * static_cast<int>(N) - 1; ++k)
        EXPECT_NEAR(gaussLegendreMonomialError<N>(k), 0.0, 1e-14) << "x^" << k;
    // Degree 2N is the first it misses.
    EXPECT_GT(std::abs(gaussLegendreMonomialError<N>(2 * static_cast<int>(N))), 1e-6);
}
} // namespace

// The nodes and weights of Abramowitz and Stegun's Table 25.4, and the exactness for polynomials of degree
// 2n - 1 that the quadrature of the energy straggling relies on.
TEST(GaussLegendreRule, TabulatedNodesAndExactDegree)
{
    const auto two = zefo::MakeGaussLegendreRule<2>();
    EXPECT_NEAR(two.node[0], -0.577350269189626, 1e-15);
    EXPECT_NEAR(two.node[1], 0.577350269189626, 1e-15);
    EXPECT_NEAR(two.weight[0], 1.0, 1e-15);
    const auto three = zefo::MakeGaussLegendreRule<3>();
    EXPECT_NEAR(three.node[0], -0.774596669241483, 1e-15);
    EXPECT_EQ(three.node[1], 0.0);
    EXPECT_NEAR(three.weight[1], 0.888888888888889, 1e-15);
    EXPECT_NEAR(three.weight[2], 0.555555555555556, 1e-15);
    const auto eight = zefo::MakeGaussLegendreRule<8>();
    EXPECT_NEAR(eight.node[7], 0.960289856497536, 1e-15);
    EXPECT_NEAR(eight.weight[7], 0.101228536290376, 1e-15);
    expectExactUpToDegree<1>();
    expectExactUpToDegree<2>();
    expectExactUpToDegree<3>();
    expectExactUpToDegree<5>();
    expectExactUpToDegree<8>();
}
