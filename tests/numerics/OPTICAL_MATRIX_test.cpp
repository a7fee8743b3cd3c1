#include "numerics/OPTICAL_MATRIX.h"

#include "numerics/HighOrderElement.h"
#include "numerics/MATRIX.h"
#include "numerics/ideal_magnet.h"
#include "optics_tracking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

constexpr int X = kCoordX, A = kCoordA, Y = kCoordY, B = kCoordB, D = kCoordD;

// A map with every first-order element and every lower-triangle second-order coefficient distinct and
// non-zero (not a physical element: the algebra of composition must hold for any map).
void arbitraryMap(double seed, OPTICAL_MATRIX& R, SecondOrderSet& T)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            R(i, j) = (i == j ? 1.0 : 0.0) + 0.3 * std::sin(seed + 1.3 * i + 0.7 * j);
            for (int k = 0; k <= j; ++k)
                T[i](j, k) = 0.5 * std::cos(seed + 0.9 * i + 0.4 * j + 1.1 * k);
        }
}

// out = R v + sum over j >= k of T(j, k) v_j v_k, by the definition.
std::vector<double> applyMap(const OPTICAL_MATRIX& R, const SecondOrderSet& T, const std::vector<double>& v)
{
    std::vector<double> out(6, 0.0);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j)
            out[i] += R(i, j) * v[j];
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k <= j; ++k)
                out[i] += T[i](j, k) * v[j] * v[k];
    }
    return out;
}

VECTOR column(const std::vector<double>& v)
{
    VECTOR c(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i)
        c(static_cast<int>(i), 0) = v[i];
    return c;
}

} // namespace

TEST(OPTICAL_MATRIX, IsAlwaysASixBySixMatrix)
{
    OPTICAL_MATRIX R;
    EXPECT_EQ(R.GetRows(), 6);
    EXPECT_EQ(R.GetUnits(), 0);
    MATRIX unit(6, 6);
    unit.SetUnit();
    EXPECT_EQ(R, unit);

    R(X, A) = 3.0;
    R.Allocate(2, 9, 1);   // any shape asked: 6x6 unit matrix with the flag
    unit.SetUnits(1);
    EXPECT_EQ(R, unit);

    MATRIX M(6, 6);
    M(D, X) = 4.0;
    M.SetUnits(1);
    const OPTICAL_MATRIX copy(M);
    EXPECT_EQ(copy, M);

    SecondOrderSet T;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(T[i].SumOfElements(), 0.0);
}

TEST(ComposeWithSecondOrder, FoldsTheOuterSecondOrderIntoTheLowerTriangle)
{
    // Inner map: a -> a + t x; outer second order: a^2 alone. (a + t x)^2 = a^2 + 2t a x + t^2 x^2.
    const double t = 0.7;
    OPTICAL_MATRIX unit, Bmat, Rout;
    Bmat(A, X) = t;
    SecondOrderSet T1, T2, Tout;
    for (int j = 0; j < 6; ++j)
        T1[j](A, A) = 1.0;
    MATRIX::ComposeWithSecondOrder(unit, T1, Rout, Tout, Bmat, unit, T2, true);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_DOUBLE_EQ(Tout[j](A, A), 1.0);
        EXPECT_DOUBLE_EQ(Tout[j](A, X), 2 * t);
        EXPECT_DOUBLE_EQ(Tout[j](X, A), 0.0);
        EXPECT_DOUBLE_EQ(Tout[j](X, X), t * t);
        EXPECT_DOUBLE_EQ(Tout[j].SumOfElements(), 1 + 2 * t + t * t);
    }
}

TEST(ComposeWithSecondOrder, IsTheSecondOrderPartOfTheMapsAppliedInTurn)
{
    OPTICAL_MATRIX R1, R2, Rc;
    SecondOrderSet T1, T2, Tc;
    arbitraryMap(0.3, R1, T1);
    arbitraryMap(2.1, R2, T2);
    MATRIX::ComposeWithSecondOrder(R1, T1, Rc, Tc, R2, R2, T2, true);

    // The difference between the two maps in turn and the composed map is of third order in the ray.
    const std::vector<double> direction = {0.9, -0.4, 0.3, 0.7, -0.2, 0.5};
    double residual[2] = {};
    for (int s = 0; s < 2; ++s) {
        const double scale = s == 0 ? 1e-2 : 5e-3;
        std::vector<double> v(6);
        for (int i = 0; i < 6; ++i)
            v[i] = scale * direction[i];
        const std::vector<double> inTurn = applyMap(R1, T1, applyMap(R2, T2, v));
        const std::vector<double> composed = applyMap(Rc, Tc, v);
        for (int i = 0; i < 6; ++i)
            residual[s] = std::max(residual[s], std::fabs(inTurn[i] - composed[i]));
    }
    EXPECT_GT(residual[1], 0.0);
    EXPECT_NEAR(residual[0] / residual[1], 8.0, 0.4);
    EXPECT_LT(residual[0], 1e-4);   // the second-order terms themselves are about 1e-4 here

    // Composed in place (the outputs being the inner map's objects) gives the same map.
    OPTICAL_MATRIX R = R2;
    SecondOrderSet T = T2;
    MATRIX::ComposeWithSecondOrder(R1, T1, R, T, R, R, T, true);
    EXPECT_EQ(R, Rc);
    EXPECT_EQ(T, Tc);

    // First order only: the second-order outputs are not touched.
    SecondOrderSet untouched = T1;
    MATRIX::ComposeWithSecondOrder(R1, T1, R, untouched, R2, R2, T2, false);
    EXPECT_EQ(R, Rc);
    EXPECT_EQ(untouched, T1);
}

TEST(ComposeWithSecondOrder, DriftQuadrupoleDriftIsSymplecticAndMatchesTracking)
{
    const double h = 1e-12, K = 3.0, Ks = 0.4;
    OPTICAL_MATRIX Rd1, Rq, Rd2;
    SecondOrderSet Td1, Tq, Td2;
    IdealMagnetMatrices(kIdealQuadrupole, true, 0, 0, 0, 0, 0, 0.8, h, Rd1, Td1, false);
    IdealMagnetMatrices(kIdealQuadrupole, true, -K / h / h, 100 * Ks / h / h / h, K, -K, Ks, 0.4, h, Rq, Tq,
                        false);
    IdealMagnetMatrices(kIdealQuadrupole, true, 0, 0, 0, 0, 0, 1.1, h, Rd2, Td2, false);

    // The line's cumulative map, built block by block as the beam line does it.
    OPTICAL_MATRIX R = Rd1;
    SecondOrderSet T = Td1;
    MATRIX::ComposeWithSecondOrder(Rq, Tq, R, T, R, R, T, true);
    MATRIX::ComposeWithSecondOrder(Rd2, Td2, R, T, R, R, T, true);

    EXPECT_NEAR(MATRIX::Determinant(R), 1.0, 1e-13);
    EXPECT_LT(zefo::test::SymplecticDefect(R), 1e-13);

    const auto traced = zefo::test::ExtractMap(
        [&](const zefo::test::Ray& r) {
            using zefo::test::TraceStraight;
            return TraceStraight(0, 0, 1.1, TraceStraight(K, 100 * Ks, 0.4, TraceStraight(0, 0, 0.8, r)));
        },
        1e-5);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(R(i, j), traced.R[i][j], 1e-6) << "(" << i << "|" << j << ")";
    for (int i : {X, A, Y, B})
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k <= j; ++k)
                EXPECT_NEAR(T[i](j, k), traced.T[i][j][k], 1e-5) << "(" << i << "|" << j << " " << k << ")";
}

TEST(ApplySecondOrderMap, AddsTheQuadraticTermsToTheFirstOrderImage)
{
    OPTICAL_MATRIX R;
    R(X, A) = 2.0;
    SecondOrderSet T;
    T[X](X, X) = 2.0;
    T[X](A, X) = 3.0;
    T[Y](D, D) = -1.0;
    VECTOR ray = column({1, 2, 0, 0, 0, 3});
    ray.SetUnits(0);
    R.SetUnits(1);

    VECTOR out(6);
    MATRIX::ApplySecondOrderMap(out, ray, T, &R);
    // x = 1 + 2*2 + 2*1*1 + 3*2*1; y = -9.
    EXPECT_DOUBLE_EQ(out(X, 0), 13.0);
    EXPECT_DOUBLE_EQ(out(A, 0), 2.0);
    EXPECT_DOUBLE_EQ(out(Y, 0), -9.0);
    EXPECT_EQ(out.GetUnits(), 1);   // the first-order matrix's

    MATRIX::ApplySecondOrderMap(out, ray, T, nullptr);   // quadratic terms only
    EXPECT_DOUBLE_EQ(out(X, 0), 8.0);
    EXPECT_DOUBLE_EQ(out(A, 0), 0.0);

    MATRIX::ApplySecondOrderMap(ray, ray, T, &R);   // the ray transported in place
    EXPECT_DOUBLE_EQ(ray(X, 0), 13.0);
    EXPECT_DOUBLE_EQ(ray(D, 0), 3.0);
}

TEST(ApplyHighOrderMap, AddsElementsUpToTheRequestedOrder)
{
    OPTICAL_MATRIX R;
    SecondOrderSet T;
    T[X](X, X) = 1.0;
    const VECTOR ray = column({2, 3, 5, 0, 0, 7});

    std::vector<HighOrderElement> elements(4);
    const int xxa[6] = {0, 0, 1, 0, 0, 0};
    const int xyyd[6] = {0, 2, 2, 5, 0, 0};
    elements[0].Set(3, X, 0, xxa, 0.5);    // 0.5 x x a = 6
    elements[1].Set(4, B, 0, xyyd, 0.1);   // 0.1 x y y d = 35
    ASSERT_FALSE(elements[2].Read("3 0 0 0 1"));   // unreadable: order -1, value never read
    elements[2].row = X;
    elements[2].value = 1000.0;
    const int bad[6] = {0, 0, 9, 0, 0, 0};
    elements[3].Set(3, X, 0, bad, 1000.0);  // an index outside the ray

    VECTOR out(6);
    const double firstAndSecondX = 2 + 4;
    MATRIX::ApplyHighOrderMap(out, ray, elements, T, &R, 2);
    EXPECT_DOUBLE_EQ(out(X, 0), firstAndSecondX);
    MATRIX::ApplyHighOrderMap(out, ray, elements, T, &R, 3);
    EXPECT_DOUBLE_EQ(out(X, 0), firstAndSecondX + 6);
    EXPECT_DOUBLE_EQ(out(B, 0), 0.0);
    MATRIX::ApplyHighOrderMap(out, ray, elements, T, &R, 5);
    EXPECT_DOUBLE_EQ(out(X, 0), firstAndSecondX + 6);
    EXPECT_DOUBLE_EQ(out(B, 0), 35.0);
}
