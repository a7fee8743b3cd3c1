#include "numerics/adaptive_runge_kutta.h"

#include "numerics/numerics_in_force.h"
#include "session/Session.h"
#include "stream_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

void decay(double, const double* y, double* dydx) { dydx[0] = -y[0]; }

void jump(double x, const double*, double* dydx) { dydx[0] = x > 3.0 ? 1.0 : 0.0; }

void oscillator(double, const double* y, double* dydx)
{
    dydx[0] = y[1];
    dydx[1] = -y[0];
}

} // namespace

TEST(CashKarpStep, FifthOrderSolutionAndFourthOrderErrorEstimate)
{
    // On y' = -y the fifth-order solution errs by O(h^6) and the estimate (the fourth-order solution's
    // error) scales as h^5: halving h divides them by about 64 and 32.
    double lastError = 0.0, lastEstimate = 0.0;
    for (const double h : {0.2, 0.1, 0.05}) {
        SCOPED_TRACE(h);
        const double y[1] = {1.0}, dydx[1] = {-1.0};
        double yout[1], yerr[1];
        CashKarpStep(y, dydx, 1, 0.0, h, yout, yerr, decay);
        const double error = std::fabs(yout[0] - std::exp(-h));
        EXPECT_LT(error, 0.01 * std::pow(h, 6));
        EXPECT_LT(std::fabs(yerr[0]), 1e-3 * std::pow(h, 5));
        if (lastEstimate > 0.0) {
            EXPECT_NEAR(lastEstimate / std::fabs(yerr[0]), 32.0, 3.0);
            EXPECT_GT(lastError / error, 40.0);
        }
        lastError = error;
        lastEstimate = std::fabs(yerr[0]);
    }
}

TEST(Rkqs, StepChangesStayWithinTheirBounds)
{
    // Growth: an error-free step proposes five times its size.
    {
        auto still = [](double, const double*, double* dydx) { dydx[0] = 1.0; };
        double y[1] = {0.0}, dydx[1] = {1.0}, yscal[1] = {1.0}, x = 0.0, hdid = 0.0, hnext = 0.0;
        ASSERT_TRUE(rkqs(y, dydx, 1, &x, 0.5, 1e-6, yscal, &hdid, &hnext, still));
        EXPECT_EQ(hdid, 0.5);
        EXPECT_DOUBLE_EQ(hnext, 2.5);
        EXPECT_DOUBLE_EQ(y[0], 0.5);
    }
    // Shrinking: each retry cuts the step by at most ten. Every try evaluates five stages, the first at
    // x + h/5.
    std::vector<double> tried;
    int evaluations = 0;
    auto recording = [&](double x, const double* y, double* dydx) {
        oscillator(x, y, dydx);
        dydx[0] *= 40.0;
        dydx[1] *= 40.0;
    };
    auto firstStage = [&](double x, const double* y, double* dydx) {
        if (evaluations++ % 5 == 0)
            tried.push_back(x * 5.0);
        recording(x, y, dydx);
    };
    double y[2] = {1.0, 0.0}, dydx[2], yscal[2] = {1.0, 1.0}, x = 0.0, hdid = 0.0, hnext = 0.0;
    recording(x, y, dydx);
    ASSERT_TRUE(rkqs(y, dydx, 2, &x, 10.0, 1e-10, yscal, &hdid, &hnext, firstStage));
    ASSERT_GE(tried.size(), 2u);
    for (size_t i = 1; i < tried.size(); ++i)
        EXPECT_GE(tried[i], 0.1 * tried[i - 1] * (1 - 1e-12));
    EXPECT_EQ(x, hdid);
    EXPECT_LT(hdid, 10.0);
}

TEST(Rkqs, UnderflowingStepGivesUpInsteadOfLoopingForever)
{
    // A slope that jumps right after x = 3 with an accuracy no step can meet: the step shrinks until it no
    // longer moves x.
    double y[1] = {1.0}, dydx[1] = {0.0}, yscal[1] = {1.0}, x = 3.0, hdid = -1.0, hnext = 0.0;
    test::CaptureStream err;
    EXPECT_FALSE(rkqs(y, dydx, 1, &x, 0.1, 1e-300, yscal, &hdid, &hnext, jump));
    EXPECT_EQ(err.text(), "Numerical Recipes run-time error...\nstepsize underflow in rkqs\n");
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y[0], 1.0);
    EXPECT_EQ(hdid, -1.0);
}

TEST(Odeint, ReachesTheEndPointInEitherDirection)
{
    ScopedSession state;
    struct Row { const char* what; double x1, x2, h1; } rows[] = {
        {"forwards", 0.0, 7.0, 0.1},
        {"backwards, trial step given positive", 7.0, 0.0, 0.1},
        {"first step longer than the interval", 0.0, 0.3, 5.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        double y[2] = {std::cos(r.x1), -std::sin(r.x1)};
        int nok = 0, nbad = 0;
        EXPECT_EQ(odeint(y, 2, r.x1, r.x2, 1e-10, r.h1, 0.0, &nok, &nbad, oscillator), kOdeintReached);
        EXPECT_NEAR(y[0], std::cos(r.x2), 1e-8);
        EXPECT_NEAR(y[1], -std::sin(r.x2), 1e-8);
        EXPECT_GT(nok, 0);
        EXPECT_GE(nbad, 0);
    }
}

TEST(Odeint, TraceStoresSpacedPointsAndTheEnd)
{
    ScopedSession state;
    OdeintTrace& trace = Integration().trace;
    double y[1] = {1.0};
    int nok = 0, nbad = 0;

    ASSERT_EQ(odeint(y, 1, 0.0, 5.0, 1e-8, 0.01, 0.0, &nok, &nbad, decay), kOdeintReached);
    EXPECT_EQ(trace.kount, 0);   // capacity 0: off

    trace.kmax = 6;
    trace.dxsav = 0.5;
    y[0] = 1.0;
    ASSERT_EQ(odeint(y, 1, 0.0, 5.0, 1e-8, 0.01, 0.0, &nok, &nbad, decay), kOdeintReached);
    ASSERT_EQ(trace.kount, 6);                 // at most kmax - 1 points on the way, then the end
    EXPECT_EQ(trace.xp[1], 0.0);               // the start counts as 2 dxsav before x1, so it is stored
    for (int i = 2; i < trace.kount; ++i)
        EXPECT_GT(trace.xp[i] - trace.xp[i - 1], 0.5);
    EXPECT_EQ(trace.xp[6], 5.0);
    for (int i = 1; i <= trace.kount; ++i)
        EXPECT_NEAR(trace.yp[0][i], std::exp(-trace.xp[i]), 1e-7);

    trace.dxsav = 0.0;   // every step, but the start itself is skipped
    y[0] = 1.0;
    ASSERT_EQ(odeint(y, 1, 0.0, 5.0, 1e-8, 0.01, 0.0, &nok, &nbad, decay), kOdeintReached);
    EXPECT_GT(trace.xp[1], 0.0);
}

TEST(Odeint, FailuresAreReportedAndReturned)
{
    ScopedSession state;
    {
        // A hundred thousand oscillations cannot be followed in 10000 steps.
        auto fast = [](double x, const double*, double* dydx) { dydx[0] = std::cos(1e4 * x); };
        double y[1] = {0.5};
        int nok = 0, nbad = 0;
        test::CaptureStream err;
        EXPECT_EQ(odeint(y, 1, 0.0, 100.0, 1e-8, 1e-3, 0.0, &nok, &nbad, fast), kOdeintTooManySteps);
        EXPECT_EQ(err.text(), "Numerical Recipes run-time error...\nToo many steps in routine odeint\n");
        EXPECT_EQ(y[0], 0.5);   // ystart keeps the start values
        EXPECT_EQ(nok + nbad, 10000);
    }
    {
        double y[1] = {0.5};
        int nok = 0, nbad = 0;
        test::CaptureStream err;
        EXPECT_EQ(odeint(y, 1, 3.0, 4.0, 1e-300, 0.1, 0.0, &nok, &nbad, jump), kOdeintStepUnderflow);
        EXPECT_EQ(err.text(), "Numerical Recipes run-time error...\nstepsize underflow in rkqs\n");
        EXPECT_EQ(y[0], 0.5);
    }
    {
        // A minimum step above the steps taken is only a warning.
        double y[1] = {1.0};
        int nok = 0, nbad = 0;
        test::CaptureStream err;
        EXPECT_EQ(odeint(y, 1, 0.0, 2.0, 1e-8, 0.1, 100.0, &nok, &nbad, decay), kOdeintReached);
        EXPECT_NE(err.text().find("Step size too small in odeint\n"), std::string::npos);
        EXPECT_NEAR(y[0], std::exp(-2.0), 1e-7);
    }
}
