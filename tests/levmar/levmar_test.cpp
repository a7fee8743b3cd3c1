/*
 * Fits small models with known answers through the four Levenberg-Marquardt minimisers and
 * compares the parameters, covariance, stop reason and counters with values worked out by hand or
 * by separate arithmetic. A model fills hx from p, and its Jacobian fills a row-major matrix with
 * one row per measurement and one column per parameter. Tests that concern several minimisers loop
 * over a table of variants and go through one dispatching function; the others call a minimiser
 * directly. The array p is both the start and the result, so a fit that is to begin afresh needs
 * its own copy. The last tests turn to the Jacobian checker, which runs no fit.
 */
#include "levmar/levmar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace zefo {
namespace {

// y = a exp(-b t) + c at t = 0, 1, ..., n - 1: a small non-linear model with a well-conditioned minimum.
void decay(double* p, double* hx, int, int n, void*)
{
    // The sample index itself is t. With (2.5, 0.4, 0.3) the values fall from 2.8 at t = 0 to
    // about 0.37 at t = 9, so the tail is what tells c apart from a.
    for (int i = 0; i < n; ++i)
        hx[i] = p[0] * std::exp(-p[1] * i) + p[2];
}
// Analytic derivatives of decay by a, b and c, which must change together with the model. At t = 0
// the middle one is 0, so the first sample says nothing about b. The row stride is m, which
// callers pass as 3.
void decayJacobian(double* p, double* jac, int m, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        const double e = std::exp(-p[1] * i);
        jac[i * m] = e;
        jac[i * m + 1] = -p[0] * i * e;
        jac[i * m + 2] = 1.0;
    }
}

constexpr int kDecayPoints = 10;
const double kDecayTruth[3] = {2.5, 0.4, 0.3};

// Samples the model itself at the true parameters, so the residual there is exactly zero and a fit
// can be held to tolerances near rounding.
std::vector<double> decayData()
{
    std::vector<double> y(kDecayPoints);
    // The model takes a pointer to non-const parameters, so the constant truth is copied before it
    // is passed.
    double truth[3] = {kDecayTruth[0], kDecayTruth[1], kDecayTruth[2]};
    decay(truth, y.data(), 3, kDecayPoints, nullptr);
    return y;
}

// The four minimisers behind one signature; the box variants get bounds that the solution does not touch.
enum class Variant { Der, Dif, BcDer, BcDif };
// One entry of the table the tests loop over; the text goes into the trace, so that a failure
// inside a loop tells which minimiser it came from.
struct VariantRow {
    const char* what;
    Variant variant;
};
// The order matters: some tests take entries 0 and 1 as the variants without bounds and entries 2
// and 3 as the box variants. A new entry belongs at the end, and loops over the whole table will
// pick it up.
constexpr VariantRow kVariants[] = {
    {"dlevmar_der", Variant::Der},
    {"dlevmar_dif", Variant::Dif},
    {"dlevmar_bc_der", Variant::BcDer},
    {"dlevmar_bc_dif", Variant::BcDif},
};

// Passes on only what the chosen minimiser accepts: Der and Dif drop lb, ub and dscl, while Dif
// and BcDif drop the Jacobian. A test can therefore give the same arguments to all four, but must
// not expect bounds or scaling to act on the first two.
int fit(Variant v, LevmarFunc f, LevmarJacobian j, double* p, const double* x, int m, int n, const double* lb,
        const double* ub, int itmax, const double* opts, double* info, double* work = nullptr,
        double* covar = nullptr, void* adata = nullptr, const double* dscl = nullptr)
{
    switch (v) {
    case Variant::Der: return dlevmar_der(f, j, p, x, m, n, itmax, opts, info, work, covar, adata);
    case Variant::Dif: return dlevmar_dif(f, p, x, m, n, itmax, opts, info, work, covar, adata);
    case Variant::BcDer:
        return dlevmar_bc_der(f, j, p, x, m, n, lb, ub, dscl, itmax, opts, info, work, covar, adata);
    case Variant::BcDif:
        return dlevmar_bc_dif(f, p, x, m, n, lb, ub, dscl, itmax, opts, info, work, covar, adata);
    }
    // The four enumerators return above; this gives a defined result for any other value.
    return LM_ERROR;
}

// Length of the caller's work array, counted in doubles and not in bytes. It depends on the
// variant, so a buffer sized for one must not be handed to another.
std::size_t workSize(Variant v, int m, int n)
{
    switch (v) {
    case Variant::Der: return LM_DER_WORKSZ(m, n);
    case Variant::Dif: return LM_DIF_WORKSZ(m, n);
    case Variant::BcDer: return LM_BC_DER_WORKSZ(m, n);
    case Variant::BcDif: return LM_BC_DIF_WORKSZ(m, n);
    }
    return 0;
}

// In levmar's order: the scale of the initial damping, the thresholds for gradient, step and
// squared error, and the finite-difference step. The thresholds are far below the defaults, so a
// fit runs on until rounding stops its progress.
const double kTightOpts[LM_OPTS_SZ] = {LM_INIT_MU, 1e-15, 1e-15, 1e-30, 1e-8};

TEST(Levmar, RecoversTheParametersOfExactData)
{
    const std::vector<double> y = decayData();
    const double lb[3] = {-10.0, -10.0, -10.0}, ub[3] = {10.0, 10.0, 10.0};
    for (const auto& row : kVariants) {
        SCOPED_TRACE(row.what);
        double p[3] = {1.0, 1.0, 0.0};
        double info[LM_INFO_SZ] = {};
        const int ret = fit(row.variant, decay, decayJacobian, p, y.data(), 3, kDecayPoints, lb, ub, 200,
                            kTightOpts, info);
        // A fatal check, since the comparisons below mean nothing after a failed fit. Zero is
        // refused too: the start is away from the solution, so at least one iteration is needed.
        ASSERT_GT(ret, 0);
        EXPECT_EQ(ret, info[5]);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(p[j], kDecayTruth[j], 1e-8) << "parameter " << j;   // exact data: only rounding left
        // info[0] and info[1] are the squared residual norms at the start and at the end. Ten
        // residuals of 1e-11 would add up to 1e-21, which still passes.
        EXPECT_LT(info[1], 1e-20);
        EXPECT_GT(info[0], info[1]);
        // Accepts a small gradient, a small step or a small error. Reason 3, the iteration limit,
        // would mean that the fit had not converged within 200 iterations.
        EXPECT_TRUE(info[6] == 1 || info[6] == 2 || info[6] == 6) << "reason " << info[6];
        EXPECT_GE(info[7], info[5] + 1);   // at least the start and one trial per iteration
        EXPECT_GE(info[8], 1);
        // info[8] counts Jacobian evaluations and info[9] the linear systems solved. A rejected
        // step solves another system within the same iteration, so the latter may exceed the
        // iteration count but not fall below it.
        EXPECT_GE(info[9], info[5]);
    }
}

TEST(Levmar, DefaultOptionsWhenNoneAreGiven)
{
    const std::vector<double> y = decayData();
    for (const auto& row : kVariants) {
        SCOPED_TRACE(row.what);
        double p[3] = {1.0, 1.0, 0.0};
        double info[LM_INFO_SZ] = {};
        // Null options select the library's own thresholds, which are looser than kTightOpts; the
        // parameters are therefore held to 1e-6 here instead of 1e-8.
        ASSERT_GT(fit(row.variant, decay, decayJacobian, p, y.data(), 3, kDecayPoints, nullptr, nullptr, 200,
                      nullptr, info),
                  0);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(p[j], kDecayTruth[j], 1e-6);
    }
}

// A caller's work buffer of exactly the documented size is enough: nothing past it is written.
TEST(Levmar, StaysInsideTheCallersWorkBuffer)
{
    const std::vector<double> y = decayData();
    constexpr double kGuard = -12345.678;
    constexpr int kGuardCount = 64;
    for (const auto& row : kVariants) {
        SCOPED_TRACE(row.what);
        const std::size_t size = workSize(row.variant, 3, kDecayPoints);
        // The guard value fills the whole buffer, but only the 64 elements past the documented
        // size are checked afterwards; the part before them is the minimiser's to overwrite.
        std::vector<double> work(size + kGuardCount, kGuard);
        double covar[9 + kGuardCount];
        std::fill(std::begin(covar), std::end(covar), kGuard);
        double p[3] = {1.0, 1.0, 0.0};
        // The sign of the last option selects the difference scheme and its magnitude the step.
        // Central differences evaluate the model on both sides of the point, so the Dif variants
        // are tested with the more demanding scheme.
        double opts[LM_OPTS_SZ] = {LM_INIT_MU, 1e-15, 1e-15, 1e-30, -1e-7};   // central differences
        ASSERT_GT(fit(row.variant, decay, decayJacobian, p, y.data(), 3, kDecayPoints, nullptr, nullptr, 100,
                      opts, nullptr, work.data(), covar),
                  0);
        // Exact comparison is right here: the guard is only ever copied, so an untouched element
        // still equals it bit for bit.
        EXPECT_TRUE(std::all_of(work.begin() + size, work.end(), [](double v) { return v == kGuard; }));
        EXPECT_TRUE(std::all_of(covar + 9, covar + 9 + kGuardCount, [](double v) { return v == kGuard; }));
        EXPECT_NEAR(p[1], kDecayTruth[1], 1e-8);
    }
}

TEST(Levmar, MeasurementVectorNullMeansZeros)
{
    // Residuals p0 - 3 and p1 + 1: fitted to a zero vector they vanish at (3, -1).
    auto shifted = [](double* p, double* hx, int, int, void*) {
        hx[0] = p[0] - 3.0;
        hx[1] = p[1] + 1.0;
    };
    for (const auto& row : kVariants) {
        // This model has no Jacobian, and the variants that need one return an error when it is
        // null. Their handling of a null measurement vector is exercised by the Rosenbrock tests
        // instead.
        if (row.variant == Variant::Der || row.variant == Variant::BcDer)
            continue;
        SCOPED_TRACE(row.what);
        double p[2] = {0.0, 0.0};
        ASSERT_GE(fit(row.variant, shifted, nullptr, p, nullptr, 2, 2, nullptr, nullptr, 50, kTightOpts, nullptr),
                  0);
        EXPECT_NEAR(p[0], 3.0, 1e-10);
        EXPECT_NEAR(p[1], -1.0, 1e-10);
    }
}

// Straight line y = a + b t through scattered points: the covariance must equal the textbook result
// s^2 (X^T X)^-1 with s^2 = SSR / (n - 2).
void line(double* p, double* hx, int, int n, void*)
{
    for (int i = 0; i < n; ++i)
        hx[i] = p[0] + p[1] * i;
}
// The derivatives do not depend on the parameters, so the problem is linear. The stride is written
// as 2, which ties this function to two-parameter fits.
void lineJacobian(double*, double* jac, int, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        jac[2 * i] = 1.0;
        jac[2 * i + 1] = i;
    }
}

TEST(Levmar, CovarianceOfAStraightLineFit)
{
    const double y[6] = {1.1, 2.9, 5.2, 6.8, 9.1, 11.0};
    const int n = 6;
    double st = 0, stt = 0, sy = 0, sty = 0;
    for (int i = 0; i < n; ++i) {
        st += i;
        stt += i * i;
        sy += y[i];
        sty += i * y[i];
    }
    // Closed-form normal equations, independent of the minimiser. Here st = 15 and stt = 55, so
    // det = 6 * 55 - 15 * 15 = 105, which gives b = 209.1 / 105 = 1.9914 and a = 1.0381.
    const double det = n * stt - st * st;
    const double b = (n * sty - st * sy) / det, a = (sy - b * st) / n;
    double ssr = 0;
    for (int i = 0; i < n; ++i)
        ssr += (y[i] - a - b * i) * (y[i] - a - b * i);
    const double s2 = ssr / (n - 2);
    // The inverse of [[n, st], [st, stt]] times the residual variance, stored by rows: s2 times
    // 55/105, -15/105, -15/105 and 6/105.
    const double expected[4] = {s2 * stt / det, -s2 * st / det, -s2 * st / det, s2 * n / det};

    // Scaling changes the path of the fit but must not change its result, so the same covariance
    // is expected for a wide spread of factors and for a negative one.
    const double dsclRows[][2] = {{1.0, 1.0}, {1e3, 1e-3}, {-2.0, 0.5}};
    for (const auto& row : kVariants) {
        for (const auto& dscl : dsclRows) {
            // The first factor alone tells the unscaled row from the others. A further row that
            // began with 1.0 would also run through Der and Dif, which would ignore its second
            // factor.
            if ((row.variant == Variant::Der || row.variant == Variant::Dif) && dscl[0] != 1.0)
                continue;   // scaling exists only in the box variants
            SCOPED_TRACE(std::string(row.what) + " scale " + std::to_string(dscl[0]));
            double p[2] = {0.0, 0.0};
            double covar[4] = {};
            double info[LM_INFO_SZ] = {};
            ASSERT_GE(fit(row.variant, line, lineJacobian, p, y, 2, n, nullptr, nullptr, 100, kTightOpts, info,
                          nullptr, covar, nullptr, dscl),
                      0);
            EXPECT_NEAR(p[0], a, 1e-8);
            EXPECT_NEAR(p[1], b, 1e-8);
            EXPECT_NEAR(info[1], ssr, 1e-9);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(covar[k], expected[k], 1e-6 * std::fabs(expected[k])) << "element " << k;
        }
    }
}

TEST(Levmar, CovarianceWithoutDegreesOfFreedomIsTheInverseOfJtJ)
{
    // Two points, two parameters: exact fit, no residual variance to estimate.
    const double y[2] = {1.0, 3.0};
    // With n equal to m the variance SSR / (n - m) would be zero over zero. The covariance is then
    // expected without that factor. The fit itself passes through both points at (1, 2).
    double p[2] = {0.0, 0.0};
    double covar[4] = {};
    ASSERT_GE(dlevmar_der(line, lineJacobian, p, y, 2, 2, 50, kTightOpts, nullptr, nullptr, covar, nullptr), 0);
    // J = [[1, 0], [1, 1]]: (J^T J)^-1 = [[1, -1], [-1, 2]].
    const double expected[4] = {1.0, -1.0, -1.0, 2.0};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(covar[k], expected[k], 1e-12);
}

// Polynomial p0 + p1 t + p2 t^2 + ... at t = 0, 0.5, 1, ...: linear in its parameters, so the covariance is
// s^2 (X^T X)^-1 with X the design matrix; X^T X of the powers of t is badly scaled (its eigenvalues span
// four decades for four terms), which the covariance's eigen-decomposition must resolve.
void polynomial(double* p, double* hx, int m, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        // The power is built up by multiplication from 1, so t = 0 needs no special case: there
        // the sum is just p0. At i = 2, where t = 1, it is the plain sum of the parameters.
        double sum = 0.0, power = 1.0;
        for (int k = 0; k < m; ++k, power *= 0.5 * i)
            sum += p[k] * power;
        hx[i] = sum;
    }
}
// Ignores the parameters, so it doubles as a generator of the design matrix: the covariance test
// calls it with an array of zeros.
void polynomialJacobian(double*, double* jac, int m, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        double power = 1.0;
        for (int k = 0; k < m; ++k, power *= 0.5 * i)
            jac[i * m + k] = power;
    }
}

// The inverse of a small symmetric positive-definite matrix by Gauss-Jordan elimination (independent of the
// minimiser's eigen-decomposition).
std::vector<double> inverse(std::vector<double> a, int m)
{
    // The matrix is taken by value and reduced to the identity while the same row operations turn
    // this identity into the inverse. For [[2, 1], [1, 1]] the result is [[1, -1], [-1, 2]].
    std::vector<double> result(static_cast<std::size_t>(m) * m, 0.0);
    for (int k = 0; k < m; ++k)
        result[k * m + k] = 1.0;
    for (int k = 0; k < m; ++k) {
        // No rows are exchanged: the pivots of a positive-definite matrix stay positive, but
        // another kind of matrix could bring a zero here. The pivot is copied first because the
        // loop overwrites it at j = k.
        const double pivot = a[k * m + k];
        for (int j = 0; j < m; ++j) {
            a[k * m + j] /= pivot;
            result[k * m + j] /= pivot;
        }
        for (int i = 0; i < m; ++i) {
            if (i == k)
                continue;
            // Copied for the same reason as the pivot: the loop clears this element at j = k while
            // later columns still need the old factor.
            const double factor = a[i * m + k];
            for (int j = 0; j < m; ++j) {
                a[i * m + j] -= factor * a[k * m + j];
                result[i * m + j] -= factor * result[k * m + j];
            }
        }
    }
    return result;
}

TEST(Levmar, CovarianceOfPolynomialFitsIsTheTextbookOne)
{
    const double y[9] = {0.9, 1.6, 2.9, 3.8, 5.6, 7.2, 9.5, 11.4, 14.1};
    const int n = 9;
    for (int m : {3, 4}) {
        SCOPED_TRACE(std::to_string(m) + " terms");
        std::vector<double> xtx(static_cast<std::size_t>(m) * m, 0.0);
        std::vector<double> design(static_cast<std::size_t>(n) * m);
        // Four elements serve the largest m in the loop, as do p[4] and covar[16] below. A longer
        // polynomial needs all three enlarged.
        double zero[4] = {};
        polynomialJacobian(zero, design.data(), m, n, nullptr);
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b)
                for (int i = 0; i < n; ++i)
                    xtx[a * m + b] += design[i * m + a] * design[i * m + b];
        double p[4] = {};
        double covar[16] = {};
        double info[LM_INFO_SZ] = {};
        ASSERT_GE(dlevmar_der(polynomial, polynomialJacobian, p, y, m, n, 100, kTightOpts, info, nullptr, covar,
                              nullptr),
                  0);
        // The variance uses the residual the fit reports, with 6 degrees of freedom for three
        // terms and 5 for four. What is checked independently is the inverse matrix, not the
        // residual.
        const double s2 = info[1] / (n - m);
        const std::vector<double> expected = inverse(xtx, m);
        for (int k = 0; k < m * m; ++k)
            EXPECT_NEAR(covar[k], s2 * expected[k], 1e-8 * s2 * std::fabs(expected[k])) << "element " << k;
    }
}

// y = (a + b) t: only the sum is determined, J^T J = S [[1, 1], [1, 1]] with S = sum t^2 has rank 1. The
// covariance is the pseudo-inverse [[1, 1], [1, 1]] / (4 S) times SSR / (n - 1): no variance along a - b,
// and one degree of freedom taken by the one determined combination.
void sumSlope(double* p, double* hx, int, int n, void*)
{
    for (int i = 0; i < n; ++i)
        hx[i] = (p[0] + p[1]) * i;
}
void sumSlopeJacobian(double*, double* jac, int, int n, void*)
{
    for (int i = 0; i < n; ++i)
        jac[2 * i] = jac[2 * i + 1] = i;
}

TEST(Levmar, CovarianceOfARankDeficientFitIsThePseudoInverse)
{
    const double y[5] = {0.1, 2.1, 3.9, 6.2, 7.9};
    const int n = 5;
    double st = 0.0, sty = 0.0;
    for (int i = 0; i < n; ++i) {
        // Despite the similar name in the straight-line test, this sums t squared: 0 + 1 + 4 + 9 +
        // 16 = 30. With sty = 60.1 the slope is 2.0033.
        st += i * i;
        sty += i * y[i];
    }
    const double slope = sty / st;
    double ssr = 0.0;
    for (int i = 0; i < n; ++i)
        ssr += (y[i] - slope * i) * (y[i] - slope * i);
    // The residual sum is about 0.0797, so the expected element is 0.0797 / 4 / 120, about
    // 1.66e-4. The divisor n - 1 counts the one determined combination, not the two parameters.
    const double expected = ssr / (n - 1) / (4.0 * st);
    double p[2] = {0.0, 0.0};
    double covar[4] = {};
    double info[LM_INFO_SZ] = {};
    ASSERT_GE(dlevmar_der(sumSlope, sumSlopeJacobian, p, y, 2, n, 100, kTightOpts, info, nullptr, covar, nullptr),
              0);
    // Only the sum is compared: how it is shared between the two parameters is not fixed by the
    // data.
    EXPECT_NEAR(p[0] + p[1], slope, 1e-8);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(covar[k], expected, 1e-8 * expected) << "element " << k;
}

// Rosenbrock's two terms: the classic curved valley, minimum at (1, 1).
void rosenbrock(double* p, double* hx, int, int, void*)
{
    // Fitted to a null measurement vector, these are the residuals up to sign. At the usual start
    // (-1.2, 1) they are -4.4 and 2.2.
    hx[0] = 10.0 * (p[1] - p[0] * p[0]);
    hx[1] = 1.0 - p[0];
}
void rosenbrockJacobian(double* p, double* jac, int, int, void*)
{
    jac[0] = -20.0 * p[0];
    jac[1] = 10.0;
    jac[2] = -1.0;
    jac[3] = 0.0;
}

TEST(Levmar, StopReasons)
{
    struct Row {
        const char* what;
        double start[2];
        int itmax;
        double opts[LM_OPTS_SZ];
        int reason;
        int iterations;   // -1: any number above 0
    };
    // Each row makes one criterion easy to meet and the others hard or impossible. In the second
    // row the start is the exact minimum with squared error 0, which an error threshold of 0 or
    // more would accept as reason 6; the threshold of -1 cannot be met, which leaves the gradient.
    const Row rows[] = {
        {"iteration limit", {-1.2, 1.0}, 3, {1e-3, 1e-30, 1e-30, 1e-40, 1e-8}, 3, 3},
        {"small gradient at the start", {1.0, 1.0}, 100, {1e-3, 1e-10, 1e-30, -1.0, 1e-8}, 1, 0},
        {"small error", {-1.2, 1.0}, 100, {1e-3, 1e-30, 1e-30, 1e-6, 1e-8}, 6, -1},
        {"small step", {-1.2, 1.0}, 100, {1e-3, 1e-30, 0.5, 1e-40, 1e-8}, 2, -1},
    };
    for (const auto& row : rows) {
        for (const auto& variant : kVariants) {
            SCOPED_TRACE(std::string(row.what) + ", " + variant.what);
            double p[2] = {row.start[0], row.start[1]};
            double info[LM_INFO_SZ] = {};
            const int ret = fit(variant.variant, rosenbrock, rosenbrockJacobian, p, nullptr, 2, 2, nullptr,
                                nullptr, row.itmax, row.opts, info);
            EXPECT_EQ(info[6], row.reason);
            EXPECT_EQ(ret, info[5]);
            if (row.iterations >= 0) {
                EXPECT_EQ(ret, row.iterations);
            } else {
                EXPECT_GT(ret, 0);
            }
            // Reason 6 promises more than a code: the final squared error must really be at or
            // below the threshold that was given.
            if (row.reason == 6) {
                EXPECT_LE(info[1], row.opts[3]);
            }
        }
    }
}

TEST(Levmar, ZeroIterationLimitReturnsTheStartUnchanged)
{
    double p[2] = {-1.2, 1.0};
    double info[LM_INFO_SZ] = {};
    // A limit of zero is a valid request, not an error: the return value is 0 iterations and the
    // reason is the iteration limit, while the error at the start is still evaluated and reported.
    EXPECT_EQ(dlevmar_der(rosenbrock, rosenbrockJacobian, p, nullptr, 2, 2, 0, nullptr, info, nullptr, nullptr,
                          nullptr),
              0);
    EXPECT_EQ(info[6], 3);
    EXPECT_EQ(p[0], -1.2);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_NEAR(info[0], 4.4 * 4.4 + 2.2 * 2.2, 1e-12);   // e^T e: the squared norm, as levmar reports it
}

void notANumber(double*, double* hx, int, int n, void*)
{
    for (int i = 0; i < n; ++i)
        hx[i] = std::numeric_limits<double>::quiet_NaN();
}

TEST(Levmar, InvalidValuesAtTheStartAreAnError)
{
    for (const auto& row : kVariants) {
        SCOPED_TRACE(row.what);
        double p[2] = {1.0, 2.0};
        double info[LM_INFO_SZ] = {};
        // Filled with a value that the fit should not leave behind, so the check below shows that
        // the covariance is cleared even when the fit fails at its start.
        double covar[4] = {9.0, 9.0, 9.0, 9.0};
        EXPECT_EQ(fit(row.variant, notANumber, rosenbrockJacobian, p, nullptr, 2, 2, nullptr, nullptr, 10,
                      nullptr, info, nullptr, covar),
                  LM_ERROR);
        EXPECT_EQ(info[6], 7);
        EXPECT_EQ(p[0], 1.0);
        EXPECT_EQ(p[1], 2.0);
        EXPECT_EQ(covar[0], 0.0);
    }
}

// sqrt(p) - 2 is undefined for p < 0; the first full step from p = 0.1 lands there. The fit must treat that
// point as a failed step and still reach p = 4.
void rootModel(double* p, double* hx, int, int, void* adata)
{
    // Counts visits to the undefined region before the square root turns them into NaN. The
    // pointer must refer to an int whenever p can become negative, which is why the test passes
    // its counter as adata.
    if (p[0] < 0.0)
        ++*static_cast<int*>(adata);
    hx[0] = std::sqrt(p[0]) - 2.0;
}
void rootJacobian(double* p, double* jac, int, int, void*) { jac[0] = 0.5 / std::sqrt(p[0]); }

TEST(Levmar, UndefinedTrialPointsAreRejectedSteps)
{
    for (const auto& row : {kVariants[0], kVariants[1]}) {
        SCOPED_TRACE(row.what);
        // From 20 the residual is 2.472 and the derivative 0.1118, so an undamped step is about
        // -22.1 and lands near -2.1. A start closer to 4 could converge without ever going below
        // zero and would test nothing.
        double p[1] = {20.0};
        int outside = 0;
        double info[LM_INFO_SZ] = {};
        const double opts[LM_OPTS_SZ] = {1e-9, 1e-15, 1e-15, 1e-30, 1e-8};   // almost undamped first step
        ASSERT_GT(fit(row.variant, rootModel, rootJacobian, p, nullptr, 1, 1, nullptr, nullptr, 100, opts, info,
                      nullptr, nullptr, &outside),
                  0);
        EXPECT_GT(outside, 0) << "the test no longer visits an undefined point";
        EXPECT_NEAR(p[0], 4.0, 1e-9);
    }
}

TEST(Levmar, BoxVariantsStopOnTheBoundWithTheSolutionOutside)
{
    // Rosenbrock with p0 <= 0.5: the constrained minimum is at p0 = 0.5, p1 = 0.25 (the valley floor).
    const double lb[2] = {-2.0, -2.0}, ub[2] = {0.5, 2.0};
    for (const auto& row : {kVariants[2], kVariants[3]}) {
        SCOPED_TRACE(row.what);
        double p[2] = {-1.2, 1.0};
        double info[LM_INFO_SZ] = {};
        ASSERT_GT(fit(row.variant, rosenbrock, rosenbrockJacobian, p, nullptr, 2, 2, lb, ub, 200, kTightOpts,
                      info),
                  0);
        // Exact equality is meant: a parameter held by a bound takes the bound's own value. The
        // first residual vanishes there and the second is 0.5, hence the squared error of 0.25.
        EXPECT_EQ(p[0], 0.5);
        EXPECT_NEAR(p[1], 0.25, 1e-9);
        EXPECT_NEAR(info[1], 0.25, 1e-12);
        // At this point the free gradient for p0 is -0.5, pushing towards larger values that the
        // bound forbids. A stop test on the unprojected gradient would not see this as a solution.
        EXPECT_LE(info[2], 1e-9);   // the projected gradient vanishes, the free gradient does not
    }
}

TEST(Levmar, BoundsMayBeOneSidedOrAbsent)
{
    const double ub[2] = {0.5, DBL_MAX};
    const double lbNone[2] = {-DBL_MAX, -std::numeric_limits<double>::infinity()};
    struct Row {
        const char* what;
        const double* lb;
        const double* ub;
        double expected0;
    };
    // A bound at 0.5 must hold p0 there, while the two rows without an effective bound must reach
    // the free minimum at 1. The second element of ub also shows one array mixing a real bound
    // with an absent one.
    const Row rows[] = {
        {"upper only", nullptr, ub, 0.5},
        {"largest double and infinity mean none", lbNone, nullptr, 1.0},
        {"no arrays", nullptr, nullptr, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        double p[2] = {-1.2, 1.0};
        ASSERT_GT(dlevmar_bc_der(rosenbrock, rosenbrockJacobian, p, nullptr, 2, 2, row.lb, row.ub, nullptr, 200,
                                 kTightOpts, nullptr, nullptr, nullptr, nullptr),
                  0);
        EXPECT_NEAR(p[0], row.expected0, 1e-9);
    }
}

// The model counts every evaluation outside its box: finite differences must not step over a bound.
struct Fence {
    double lo[2];
    double hi[2];
    int outside = 0;
};
void fencedModel(double* p, double* hx, int, int n, void* adata)
{
    // Counts coordinates, not points: a point outside on both axes adds 2. The test relies only on
    // whether the total stays 0.
    auto* fence = static_cast<Fence*>(adata);
    for (int j = 0; j < 2; ++j)
        if (p[j] < fence->lo[j] || p[j] > fence->hi[j])
            ++fence->outside;
    // The square root is kept away from negative arguments, so a step below the box shows up in
    // the counter and not as a NaN that would change the course of the fit.
    for (int i = 0; i < n; ++i)
        hx[i] = std::sqrt(std::max(p[0], 0.0)) * (1.0 + 0.1 * i) + p[1] * i;
}

TEST(Levmar, FiniteDifferencesStayInsideTheBox)
{
    // Data of p = (1, 0.5); the box [0, 0.25] x [0.5, 0.8] keeps p0 below its best value.
    double y[5];
    double truth[2] = {1.0, 0.5};
    // A fence wide enough for the true parameters, used only to generate the data; its count is
    // not looked at.
    Fence open{{-1e9, -1e9}, {1e9, 1e9}};
    fencedModel(truth, y, 2, 5, &open);
    const double lb[2] = {0.0, 0.5}, ub[2] = {0.25, 0.8};
    for (const double delta : {1e-6, -1e-6}) {
        SCOPED_TRACE(delta);
        // From these corners a forward step in p1 or a backward step in p0 would leave the box, so
        // both the one-sided and the central scheme must adapt their steps at the very first
        // Jacobian.
        double p[2] = {0.0, 0.8};   // p0 on its lower bound, p1 on its upper bound
        Fence box{{lb[0], lb[1]}, {ub[0], ub[1]}};
        const double opts[LM_OPTS_SZ] = {1e-3, 1e-15, 1e-15, 1e-30, delta};
        ASSERT_GE(dlevmar_bc_dif(fencedModel, p, y, 2, 5, lb, ub, nullptr, 100, opts, nullptr, nullptr, nullptr,
                                 &box),
                  0);
        EXPECT_EQ(box.outside, 0);
        EXPECT_EQ(p[0], 0.25);
    }
}

TEST(Levmar, StartOutsideTheBoxIsMovedOntoIt)
{
    const double lb[2] = {-2.0, -2.0}, ub[2] = {2.0, 2.0};
    for (const auto& row : {kVariants[2], kVariants[3]}) {
        SCOPED_TRACE(row.what);
        // Both coordinates lie outside, on opposite sides, and are moved to -2 and 2. The error
        // reported for the start shows that this happens before the first evaluation counts.
        double p[2] = {-50.0, 40.0};
        double info[LM_INFO_SZ] = {};
        ASSERT_GT(fit(row.variant, rosenbrock, rosenbrockJacobian, p, nullptr, 2, 2, lb, ub, 200, kTightOpts,
                      info),
                  0);
        // e^T e of the projected start (-2, 2): (10 (2 - 4))^2 + 3^2.
        EXPECT_NEAR(info[0], 409.0, 1e-9);
        EXPECT_NEAR(p[0], 1.0, 1e-8);
        EXPECT_NEAR(p[1], 1.0, 1e-8);
    }
}

TEST(Levmar, ScalingHelpsBadlyScaledParameters)
{
    // y = a exp(-b t) with a ~ 1e6 and b ~ 1e-6 per unit of t = 0, 1e5, ..., 9e5.
    auto model = [](double* p, double* hx, int, int n, void*) {
        for (int i = 0; i < n; ++i)
            hx[i] = p[0] * std::exp(-p[1] * 1e5 * i);
    };
    double y[10];
    double truth[2] = {2.0e6, 1.5e-6};
    model(truth, y, 2, 10, nullptr);
    const double lb[2] = {0.0, 0.0}, ub[2] = {1e7, 1e-5};
    // Divided by these factors the start becomes (1, 1) and the solution (2, 1.5), so both
    // parameters have similar size. The bounds above stay in the original units.
    const double dscl[2] = {1e6, 1e-6};
    double p[2] = {1.0e6, 1.0e-6};
    ASSERT_GT(dlevmar_bc_dif(model, p, y, 2, 10, lb, ub, dscl, 200, kTightOpts, nullptr, nullptr, nullptr,
                             nullptr),
              0);
    // Compared as ratios, because one absolute tolerance could not suit values twelve orders of
    // magnitude apart.
    EXPECT_NEAR(p[0] / truth[0], 1.0, 1e-8);
    EXPECT_NEAR(p[1] / truth[1], 1.0, 1e-8);
}

TEST(Levmar, BadArgumentsReturnTheErrorCode)
{
    const double lbBad[2] = {1.0, 0.0}, ubBad[2] = {0.0, 1.0};
    const double dsclZero[2] = {1.0, 0.0};
    double p[2] = {-1.2, 1.0};
    double info[LM_INFO_SZ] = {};
    struct Row {
        const char* what;
        int ret;
    };
    // The calls run while this table is being filled, before the loop looks at their results. Each
    // spoils one argument of an otherwise usable call, and those that take parameters share p, so
    // the two checks at the end cover them together.
    const Row rows[] = {
        {"no func (der)", dlevmar_der(nullptr, rosenbrockJacobian, p, nullptr, 2, 2, 10, nullptr, info, nullptr,
                                      nullptr, nullptr)},
        {"no Jacobian (der)",
         dlevmar_der(rosenbrock, nullptr, p, nullptr, 2, 2, 10, nullptr, info, nullptr, nullptr, nullptr)},
        {"no Jacobian (bc_der)", dlevmar_bc_der(rosenbrock, nullptr, p, nullptr, 2, 2, nullptr, nullptr, nullptr,
                                                10, nullptr, info, nullptr, nullptr, nullptr)},
        {"no parameters",
         dlevmar_dif(rosenbrock, nullptr, nullptr, 2, 2, 10, nullptr, info, nullptr, nullptr, nullptr)},
        {"no parameter count",
         dlevmar_dif(rosenbrock, p, nullptr, 0, 2, 10, nullptr, info, nullptr, nullptr, nullptr)},
        {"no measurements", dlevmar_dif(rosenbrock, p, nullptr, 2, 0, 10, nullptr, info, nullptr, nullptr, nullptr)},
        {"lower bound above upper", dlevmar_bc_dif(rosenbrock, p, nullptr, 2, 2, lbBad, ubBad, nullptr, 10, nullptr,
                                                   info, nullptr, nullptr, nullptr)},
        {"zero scale factor", dlevmar_bc_der(rosenbrock, rosenbrockJacobian, p, nullptr, 2, 2, nullptr, nullptr,
                                             dsclZero, 10, nullptr, info, nullptr, nullptr, nullptr)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.ret, LM_ERROR);
    }
    EXPECT_EQ(p[0], -1.2);   // nothing was fitted
    EXPECT_EQ(p[1], 1.0);
}

TEST(Levmar, InvalidJacobianValuesStopTheFit)
{
    auto badJacobian = [](double*, double* jac, int, int, void*) {
        // The model itself is finite at the start, so the failure can come only from the Jacobian.
        // One infinite element is enough: multiplied by the zeros beside it, it also brings NaN
        // into J^T J.
        jac[0] = std::numeric_limits<double>::infinity();
        jac[1] = jac[2] = jac[3] = 0.0;
    };
    double p[2] = {-1.2, 1.0};
    double info[LM_INFO_SZ] = {};
    EXPECT_EQ(dlevmar_der(rosenbrock, badJacobian, p, nullptr, 2, 2, 10, nullptr, info, nullptr, nullptr, nullptr),
              LM_ERROR);
    EXPECT_EQ(info[6], 7);
}

TEST(LevmarChkjac, GradesEachRowOfTheJacobian)
{
    // The model stays above 0.5 at this point, so no value is near zero; the checker could not
    // confirm a row whose value is exactly 0.
    double p[3] = {2.0, 0.3, 0.5};
    double err[kDecayPoints];
    dlevmar_chkjac(decay, decayJacobian, p, 3, kDecayPoints, nullptr, err);
    for (int i = 0; i < kDecayPoints; ++i)
        EXPECT_GT(err[i], 0.9) << "row " << i;

    // Row 4 with a wrong derivative for b (sign flipped): that row and no other is flagged.
    auto wrongRow = [](double* q, double* jac, int m, int n, void*) {
        // Starts from the correct matrix and flips one element, from about -2.41 to 2.41, so any
        // change in the grades comes from row 4 alone.
        decayJacobian(q, jac, m, n, nullptr);
        jac[4 * m + 1] = -jac[4 * m + 1];
    };
    dlevmar_chkjac(decay, wrongRow, p, 3, kDecayPoints, nullptr, err);
    for (int i = 0; i < kDecayPoints; ++i) {
        if (i == 4)
            EXPECT_LT(err[i], 0.5);
        else
            EXPECT_GT(err[i], 0.9) << "row " << i;
    }
}

TEST(LevmarChkjac, ZeroResidualRowsCannotBeConfirmed)
{
    // The first residual is exactly 0 at p: the check cannot confirm its (right) derivative and gives 0.
    auto model = [](double* q, double* hx, int, int, void*) {
        hx[0] = q[0] - 1.0;
        hx[1] = q[0] * q[0];
    };
    auto jacobian = [](double* q, double* jac, int, int, void*) {
        jac[0] = 1.0;
        jac[1] = 2.0 * q[0];
    };
    // At 1 the two values are 0 and 1. The second row serves as the control: its derivative 2 is
    // confirmed, so the zero grade of the first is due to its value and not to the checker failing
    // as a whole.
    double p[1] = {1.0};
    double err[2];
    dlevmar_chkjac(model, jacobian, p, 1, 2, nullptr, err);
    EXPECT_EQ(err[0], 0.0);
    EXPECT_GT(err[1], 0.9);
}

} // namespace
} // namespace zefo
