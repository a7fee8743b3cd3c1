#include "numerics/numerics_in_force.h"
#include "numerics/stiff_integrators.h"

#include "numerics/linear_algebra.h"
#include "session/Session.h"
#include "stream_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// Ref: H. H. Robertson (1966); reference solution at t = 40 from E. Hairer, G. Wanner, Solving Ordinary
// Differential Equations II (Springer, 1996) sect. IV.10: y = (0.7158270687, 9.185534764e-6, 0.2841637458).
void robertson(double, const double* y, double* f)
{
    f[0] = -0.04 * y[0] + 1e4 * y[1] * y[2];
    f[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
    f[2] = 3e7 * y[1] * y[1];
}
void robertsonJacobian(double, const double* y, double* dfdx, double** m, int)
{
    dfdx[0] = dfdx[1] = dfdx[2] = 0.0;
    m[0][0] = -0.04;
    m[0][1] = 1e4 * y[2];
    m[0][2] = 1e4 * y[1];
    m[1][0] = 0.04;
    m[1][1] = -1e4 * y[2] - 6e7 * y[1];
    m[1][2] = -1e4 * y[1];
    m[2][0] = 0.0;
    m[2][1] = 6e7 * y[1];
    m[2][2] = 0.0;
}
constexpr double kRobertson40[3] = {0.7158270687, 9.185534764e-6, 0.2841637458};

using Stepper = std::function<bool(double* y, double* dydx, double* x, double htry, const double* yscal,
                                   double* hdid, double* hnext)>;

// Drives a zero-based stepper over [0, x2] with error scales |y| + floor; returns the number of steps.
int drive(const Stepper& step, const OdeDerivative& f, double* y, int n, double x2, double floor)
{
    std::vector<double> dydx(n), yscal(n);
    double x = 0.0, h = 1e-6, hdid = 0.0, hnext = 0.0;
    int steps = 0;
    while (x < x2 && steps < 100000) {
        f(x, y, dydx.data());
        for (int i = 0; i < n; ++i)
            yscal[i] = std::fabs(y[i]) + floor;
        if (x + h > x2)
            h = x2 - x;
        if (!step(y, dydx.data(), &x, h, yscal.data(), &hdid, &hnext))
            return -1;
        h = hnext;
        ++steps;
    }
    return steps;
}

} // namespace

TEST(StiffSelfTests, EveryFormReachesTheEquilibrium)
{
    // From (1, 0, 0): y2 stays 0 and y3 = y1 - 1, so y1 relaxes within ~1e-3 to 1 - 1.3e-5.
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        ScopedSession state;
        std::ostringstream zero, one;
        const StiffTestResult z = StiffTestZeroBased(flag, zero);
        const StiffTestResult o = StiffTestOneBased(flag, one);
        for (const StiffTestResult& r : {z, o}) {
            EXPECT_FALSE(r.failed);
            EXPECT_EQ(r.x, 50.0);   // the last step is cut to end at x2
            EXPECT_NEAR(r.y[0], 1.0 - 1.3e-5, 1e-7);
            EXPECT_EQ(r.y[1], 0.0);
            EXPECT_NEAR(r.y[2], -1.3e-5, 1e-7);
            EXPECT_GT(r.steps, 2);
        }
        // One row per step except the one that reaches x2; only the zero-based driver has a header.
        const std::string header = "\ni       x       htry         hnext      Y[0]    Y[1]     Y[2] \n\n";
        EXPECT_EQ(zero.str().substr(0, header.size()), header);
        int rows = 0;
        for (char c : one.str())
            rows += (c == '\n');
        EXPECT_EQ(rows, o.steps);
        EXPECT_EQ(one.str().substr(0, 1), "1");
    }
}

TEST(StiffSteppers, RobertsonProblemAgainstTheReferenceSolution)
{
    const OdeDerivative f = robertson;
    const OdeJacobian jacobian = robertsonJacobian;
    const OdeDifferenceJacobian differences = [](int n, double x, double* y, const double* f0, double** m,
                                                 const OdeDerivative& g) {
        FiniteDifferenceJacobian(n, x, y, f0, m, g);
    };
    WorkMatrix dfdy(3, 3, 0);
    const double eps = 1e-8;
    struct Case { const char* what; Stepper step; } cases[] = {
        {"Rosenbrock, difference Jacobian",
         [&](double* y, double* d, double* x, double h, const double* s, double* hd, double* hn) {
             return stiff(y, d, 3, x, h, eps, s, hd, hn, f);
         }},
        {"Rosenbrock, caller's Jacobian",
         [&](double* y, double* d, double* x, double h, const double* s, double* hd, double* hn) {
             return stiff(y, d, 3, x, h, eps, s, hd, hn, f, dfdy.rows(), jacobian);
         }},
        {"extrapolation, difference Jacobian",
         [&](double* y, double* d, double* x, double h, const double* s, double* hd, double* hn) {
             return stifbs(y, d, 3, x, h, eps, s, hd, hn, f);
         }},
        {"extrapolation, caller's Jacobian source",
         [&](double* y, double* d, double* x, double h, const double* s, double* hd, double* hn) {
             return stifbs(y, d, 3, x, h, eps, s, hd, hn, f, dfdy.rows(), differences);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSession state;
        double y[3] = {1.0, 0.0, 0.0};
        const int steps = drive(c.step, f, y, 3, 40.0, 1e-6);
        ASSERT_GT(steps, 0);
        EXPECT_LT(steps, 10000);   // a stiff method: far fewer steps than an explicit one needs
        // eps = 1e-8 per step; the solution agrees with the reference to about 1e-8 relative.
        EXPECT_NEAR(y[0], kRobertson40[0], 1e-7);
        EXPECT_NEAR(y[1], kRobertson40[1], 1e-11);
        EXPECT_NEAR(y[2], kRobertson40[2], 1e-7);
    }
}

TEST(StiffSteppers, OneBasedFormsSolveALinearStiffSystem)
{
    // y1' = -y1, y2' = 999 y1 - 1000 y2 from (1, 0): y1 = e^-x, y2 = e^-x - e^-1000x (eigenvalues -1, -1000).
    auto f = [](double, const double* y, double* d) {
        d[1] = -y[1];
        d[2] = 999.0 * y[1] - 1000.0 * y[2];
    };
    auto jac = [](double, const double*, double* dfdx, double** m, int) {
        dfdx[1] = dfdx[2] = 0.0;
        m[1][1] = -1.0;
        m[1][2] = 0.0;
        m[2][1] = 999.0;
        m[2][2] = -1000.0;
    };
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        ScopedSession state;
        double y[3] = {0.0, 1.0, 0.0}, d[3], yscal[3] = {0.0, 1.0, 1.0};
        double x = 0.0, h = 1e-4, hdid = 0.0, hnext = 0.0;
        int steps = 0;
        while (x < 5.0) {
            f(x, y, d);
            if (x + h > 5.0)
                h = 5.0 - x;
            const bool ok = flag == 0 ? one_based::stiff(y, d, 2, &x, h, 1e-7, yscal, &hdid, &hnext, f, jac)
                                      : one_based::stifbs(y, d, 2, &x, h, 1e-7, yscal, &hdid, &hnext, f, jac);
            ASSERT_TRUE(ok);
            h = hnext;
            ++steps;
        }
        EXPECT_EQ(y[0], 0.0);   // index 0 untouched
        EXPECT_NEAR(y[1], std::exp(-5.0), 1e-6);
        EXPECT_NEAR(y[2], std::exp(-5.0), 1e-6);
        EXPECT_LT(steps, 500);
    }
}

TEST(Stiff, StepChangesStayWithinTheirBounds)
{
    ScopedSession state;
    // Stage 2 is evaluated at x + h: it shows the size of every try.
    std::vector<double> tried;
    int evaluations = 0;
    auto recording = [&](double x, const double* y, double* d) {
        if (evaluations++ % 2 == 0)
            tried.push_back(x);
        robertson(x, y, d);
    };
    double y[3] = {1.0, 0.0, 0.0}, d[3], yscal[3] = {1.0, 1e-6, 1.0};
    double x = 0.0, hdid = 0.0, hnext = 0.0;
    robertson(x, y, d);
    ASSERT_TRUE(stiff(y, d, 3, &x, 10.0, 1e-6, yscal, &hdid, &hnext, recording));
    // The zero-based form takes its Jacobian by differences (3 evaluations) before the tries.
    ASSERT_GE(tried.size(), 3u);
    std::vector<double> sizes;
    for (size_t i = 0; i < tried.size(); ++i)
        if (tried[i] > 0.0)
            sizes.push_back(tried[i]);
    for (size_t i = 1; i < sizes.size(); ++i)
        EXPECT_GE(sizes[i], 0.5 * sizes[i - 1] * (1 - 1e-12));
    EXPECT_LE(hnext, 1.5 * hdid * (1 + 1e-12));
}

TEST(StiffSteppers, GiveUpOnAnUnattainableAccuracy)
{
    ScopedSession state;
    struct Start {
        double y[3] = {1.0, 0.0, 0.0}, d[3] = {}, yscal[3] = {1.0, 1.0, 1.0};
        double x, hdid = -1.0, hnext = 0.0;
        explicit Start(double x0) : x(x0) { StiffTestDerivatives(x, y, d); }
    };
    {
        // The Rosenbrock step stops after 40 tries and leaves the last try's y and x.
        Start s(0.0);
        test::CaptureStream err;
        EXPECT_FALSE(stiff(s.y, s.d, 3, &s.x, 1.0, 1e-300, s.yscal, &s.hdid, &s.hnext, StiffTestDerivatives));
        EXPECT_EQ(err.text(), "Numerical Recipes run-time error...\nexceeded MAXTRY in stiff\n");
        EXPECT_EQ(s.hdid, -1.0);
        EXPECT_DOUBLE_EQ(s.x, std::ldexp(1.0, -39));   // the 40th try, halved 39 times
        EXPECT_LT(s.hnext, s.x);
    }
    {
        // The extrapolation step reduces until the step no longer moves x, then gives up unchanged.
        Start s(1.0);
        test::CaptureStream err;
        EXPECT_FALSE(stifbs(s.y, s.d, 3, &s.x, 1.0, 1e-300, s.yscal, &s.hdid, &s.hnext, StiffTestDerivatives));
        EXPECT_EQ(err.text(), "Numerical Recipes run-time error...\nstep size underflow in stifbs\n");
        EXPECT_EQ(s.x, 1.0);
        EXPECT_EQ(s.y[0], 1.0);
        EXPECT_EQ(s.y[2], 0.0);
        EXPECT_EQ(s.hdid, -1.0);
    }
}

TEST(Stifbs, WorkTablesFollowTheToleranceAndEachFormKeepsItsOwn)
{
    ScopedSession state;
    IntegrationState& shared = Integration();
    auto step = [](double eps) {
        double y[3] = {1.0, 0.0, 0.0}, d[3], yscal[3] = {1.0, 1.0, 1.0};
        double x = 0.0, hdid = 0.0, hnext = 0.0;
        StiffTestDerivatives(x, y, d);
        return stifbs(y, d, 3, &x, 1e-4, eps, yscal, &hdid, &hnext, StiffTestDerivatives);
    };
    const StifbsState& zero = shared.stifbs[static_cast<int>(StifbsForm::ZeroBased)];
    ASSERT_TRUE(step(1e-4));
    EXPECT_EQ(zero.epsold, 1e-4);
    EXPECT_EQ(zero.nvold, 3);
    const int loose = zero.kmax;
    ASSERT_TRUE(step(1e-12));
    EXPECT_EQ(zero.epsold, 1e-12);
    EXPECT_GT(zero.kmax, loose);   // tighter tolerance: more columns
    const int tight = zero.kmax;
    ASSERT_TRUE(step(1e-12));
    EXPECT_EQ(zero.kmax, tight);   // same eps and n: kept
    EXPECT_EQ(shared.stifbs[static_cast<int>(StifbsForm::OneBased)].nvold, -1);   // other forms untouched
    EXPECT_EQ(shared.stifbs[static_cast<int>(StifbsForm::ZeroBasedCallback)].nvold, -1);
}

TEST(PolynomialExtrapolate, ExactForPolynomialsInTheAbscissa)
{
    // Estimates T(x) = 3 - 2x + 0.5x^2 (two components, the second scaled): from the third estimate on the
    // extrapolation to x = 0 is exact, and the correction tends to 0.
    ExtrapolationTableau tableau;
    const double xs[] = {0.25, 0.04, 0.01, 0.0025};
    double yz[2], dy[2];
    for (int k = 1; k <= 4; ++k) {
        const double x = xs[k - 1];
        const double t = 3.0 - 2.0 * x + 0.5 * x * x;
        const double yest[2] = {t, -10.0 * t};
        PolynomialExtrapolate(tableau, k, x, yest, yz, dy, 2);
        if (k == 1) {
            EXPECT_EQ(yz[0], t);
            EXPECT_EQ(dy[0], t);
        }
        if (k >= 3) {
            EXPECT_NEAR(yz[0], 3.0, 1e-13);
            EXPECT_NEAR(yz[1], -30.0, 1e-12);
        }
        if (k == 4) {
            EXPECT_NEAR(dy[0], 0.0, 1e-13);
        }
    }
}

TEST(FiniteDifferenceJacobian, MatchesTheAnalyticJacobianAndRestoresY)
{
    double y[3] = {0.8, 2e-5, 0.3}, f0[3], dfdx[3];
    StiffTestDerivatives(0.0, y, f0);
    WorkMatrix numeric(3, 3, 0), exact(3, 3, 0);
    FiniteDifferenceJacobian(3, 0.0, y, f0, numeric.rows(), StiffTestDerivatives);
    StiffTestJacobian(0.0, y, dfdx, exact.rows(), 3);
    EXPECT_EQ(y[0], 0.8);
    EXPECT_EQ(y[1], 2e-5);
    EXPECT_EQ(y[2], 0.3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(numeric[i][j], exact[i][j], 1e-3 * (1.0 + std::fabs(exact[i][j]))) << i << j;

    // The x-free form, and a zero component (step 1e-4 instead of a relative one).
    double z[2] = {0.0, 2.0}, g0[2];
    auto quad = [](const double* v, double* g) {
        g[0] = v[0] * v[1];
        g[1] = v[1] * v[1];
    };
    quad(z, g0);
    WorkMatrix m(2, 2, 0);
    FiniteDifferenceJacobian(2, z, g0, m.rows(), quad);
    EXPECT_NEAR(m[0][0], 2.0, 1e-9);
    EXPECT_NEAR(m[1][1], 4.0, 1e-3);
    EXPECT_NEAR(m[0][1], 0.0, 1e-12);
}

TEST(SemiImplicitMidpoint, ErrorExpandsInEvenPowersOfTheStep)
{
    // On y' = -y with the exact Jacobian, halving the substep cuts the error by about four, and the two
    // results extrapolate (Richardson in h^2) to far better than either.
    auto f = [](double, const double* y, double* d) { d[0] = -y[0]; };
    const double y[1] = {1.0}, dydx[1] = {-1.0}, dfdx[1] = {0.0};
    WorkMatrix jac(1, 1, 0);
    jac[0][0] = -1.0;
    double coarse[1], fine[1];
    SemiImplicitMidpoint(y, dydx, dfdx, jac.rows(), 1, 0.0, 0.5, 4, coarse, f);
    SemiImplicitMidpoint(y, dydx, dfdx, jac.rows(), 1, 0.0, 0.5, 8, fine, f);
    const double exact = std::exp(-0.5);
    const double eCoarse = coarse[0] - exact, eFine = fine[0] - exact;
    EXPECT_NEAR(eCoarse / eFine, 4.0, 0.3);
    const double extrapolated = fine[0] + (fine[0] - coarse[0]) / 3.0;
    EXPECT_LT(std::fabs(extrapolated - exact), 0.05 * std::fabs(eFine));
    // The one-based form gives the same numbers.
    const double y1[2] = {0.0, 1.0}, d1[2] = {0.0, -1.0}, x1[2] = {0.0, 0.0};
    WorkMatrix jac1(1, 1, 1);
    jac1[1][1] = -1.0;
    double out1[2];
    auto f1 = [](double, const double* v, double* d) { d[1] = -v[1]; };
    one_based::SemiImplicitMidpoint(y1, d1, x1, jac1.rows(), 1, 0.0, 0.5, 4, out1, f1);
    EXPECT_EQ(out1[1], coarse[0]);
}
