#include "numerics/adams_integrator.h"

#include "numerics/numerics_in_force.h"
#include "numerics/rkf45.h"
#include "session/Session.h"
#include "stream_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// One integration with the caller-owned state of SolveODE.
struct AdamsRun {
    explicit AdamsRun(int n, OdeDerivative rhs) : neqn(n), f(std::move(rhs)), y(n), work(SolveOdeWorkSize(n)) {}
    void call(double tout) { SolveODE(f, neqn, y.data(), &t, tout, relerr, abserr, &iflag, work.data(), iwork); }
    bool startFlag() const { return work[90] > 0.0; }
    int neqn;
    OdeDerivative f;
    std::vector<double> y;
    std::vector<double> work;
    int iwork[kSolveOdeIntWorkSize] = {};
    double t = 0.0;
    double relerr = 1e-10;
    double abserr = 1e-10;
    int iflag = 1;
};

void oscillator(double t, const double* y, double* yp) { OscillatorTestRate(t, y, yp); }

// The logistic problem from y(0) = 1.
AdamsRun logisticRun(OdeDerivative rhs = LogisticTestRate)
{
    AdamsRun run(1, std::move(rhs));
    run.y[0] = 1.0;
    return run;
}

} // namespace

TEST(AdamsIntegrator, ReachesKnownSolutionsAtSuccessiveOutputPoints)
{
    ScopedSession state;
    struct Case { const char* what; double tol, accuracy; } cases[] = {
        {"tight", 1e-12, 1e-9}, {"moderate", 1e-8, 1e-5}, {"loose", 1e-4, 1e-2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdamsRun run = logisticRun();
        run.relerr = run.abserr = c.tol;
        for (int i = 1; i <= 5; ++i) {
            run.call(4.0 * i);
            ASSERT_EQ(run.iflag, 2);
            EXPECT_EQ(run.t, 4.0 * i);
            EXPECT_NEAR(run.y[0], LogisticTestSolution(run.t), c.accuracy * LogisticTestSolution(run.t));
        }
    }
    // Many periods of the oscillator: high orders and long steps, still on the circle.
    AdamsRun run(2, oscillator);
    run.y = {1.0, 0.0};
    run.call(100.0);
    ASSERT_EQ(run.iflag, 2);
    EXPECT_NEAR(run.y[0], std::cos(100.0), 1e-7);
    EXPECT_NEAR(run.y[1], -std::sin(100.0), 1e-7);
    EXPECT_GT(run.iwork[3], 6);   // the order of the last step rose well above the start
}

TEST(AdamsIntegrator, PolynomialSolutionsAreReproduced)
{
    ScopedSession state;
    auto cubic = [](double t, const double*, double* yp) { yp[0] = 3.0 * t * t - 1.0; };
    AdamsRun run(1, cubic);
    run.y[0] = 0.0;
    for (const double tout : {0.7, 2.0, 3.5}) {
        run.call(tout);
        ASSERT_EQ(run.iflag, 2);
        EXPECT_NEAR(run.y[0], tout * tout * tout - tout, 1e-9);
    }
}

TEST(AdamsIntegrator, StopAtToutModeNeverStepsPastIt)
{
    ScopedSession state;
    double furthest = 0.0;
    auto watched = [&](double t, const double* y, double* yp) {
        furthest = std::max(furthest, t);
        LogisticTestRate(t, y, yp);
    };
    AdamsRun run = logisticRun(watched);
    run.iflag = -1;
    run.call(3.0);
    EXPECT_EQ(run.iflag, 2);
    EXPECT_EQ(run.t, 3.0);
    EXPECT_LE(furthest, 3.0);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(3.0), 1e-8);
    run.iflag = -2;   // continue in the same mode: restarts at t
    run.call(5.0);
    EXPECT_EQ(run.iflag, 2);
    EXPECT_LE(furthest, 5.0);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(5.0), 1e-8);
}

TEST(AdamsIntegrator, NormalModeStepsPastToutAndContinuesWithoutRestart)
{
    ScopedSession state;
    double furthest = 0.0;
    int evaluations = 0;
    auto watched = [&](double t, const double* y, double* yp) {
        furthest = std::max(furthest, t);
        ++evaluations;
        LogisticTestRate(t, y, yp);
    };
    AdamsRun run = logisticRun(watched);
    run.call(3.0);
    ASSERT_EQ(run.iflag, 2);
    EXPECT_GT(furthest, 3.0);      // stepped beyond and interpolated back
    EXPECT_LE(furthest, 30.0);     // but not beyond t + 10 (tout - t)
    EXPECT_EQ(run.t, 3.0);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(3.0), 1e-8);
    EXPECT_FALSE(run.startFlag());
    const double internalPoint = run.work[87];
    EXPECT_GT(internalPoint, 3.0);
    run.call(internalPoint - 1e-3);   // already covered: interpolated, no new step
    EXPECT_EQ(run.iflag, 2);
    EXPECT_EQ(Integration().workCount, 0);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(internalPoint - 1e-3), 1e-8);
}

TEST(AdamsIntegrator, ReversingDirectionRestarts)
{
    ScopedSession state;
    AdamsRun run = logisticRun();
    run.call(8.0);
    ASSERT_EQ(run.iflag, 2);
    const int stepsForward = Integration().workCount;
    run.call(2.0);
    ASSERT_EQ(run.iflag, 2);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(2.0), 1e-8);
    EXPECT_LT(run.work[92], 0.0);   // the direction of integration is now backwards
    EXPECT_GT(Integration().workCount, 0);
    EXPECT_GT(stepsForward, 0);
}

TEST(AdamsIntegrator, WorkLimitReturns4Or5AndTheCallerCanGoOn)
{
    ScopedSession state;
    Integration().workLimit = 200;
    {
        AdamsRun run(2, oscillator);
        run.y = {1.0, 0.0};
        run.call(1000.0);
        EXPECT_EQ(run.iflag, 4);
        EXPECT_EQ(Integration().workCount, 200);
        EXPECT_GT(run.t, 0.0);
        EXPECT_LT(run.t, 1000.0);
        EXPECT_NEAR(run.y[0], std::cos(run.t), 1e-7);   // t and y are the point reached
        const double reached = run.t;
        run.call(1000.0);   // the code passed back continues
        EXPECT_EQ(run.iflag, 4);
        EXPECT_GT(run.t, reached);
    }
    {
        // y' = -1e5 (y - cos t): stability keeps the steps tiny and the orders low.
        auto stiffRate = [](double t, const double* y, double* yp) { yp[0] = -1e5 * (y[0] - std::cos(t)); };
        AdamsRun run(1, stiffRate);
        run.y[0] = 1.0;
        run.relerr = run.abserr = 1e-3;
        run.call(100.0);
        EXPECT_EQ(run.iflag, 5);
        run.iflag = -1;   // the sign of iflag carries into the code
        run.t = 0.0;
        run.y[0] = 1.0;
        run.call(100.0);
        EXPECT_EQ(run.iflag, -5);
    }
}

TEST(AdamsIntegrator, TooSmallTolerancesReturn3)
{
    ScopedSession state;
    AdamsRun run = logisticRun();
    run.relerr = 1e-20;
    run.abserr = 0.0;
    run.call(5.0);
    EXPECT_EQ(run.iflag, 3);
    EXPECT_EQ(run.t, 0.0);
    run.relerr = 1e-10;   // raised by the caller: the integration goes on
    run.call(5.0);
    EXPECT_EQ(run.iflag, 2);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(5.0), 1e-7);
}

TEST(AdamsIntegrator, InputErrorsAreReportedAndAnsweredWith6)
{
    struct Row { const char* what; int neqn; double t, tout, relerr, abserr; int iflag; const char* reason; } rows[] = {
        {"no equations", 0, 0.0, 1.0, 1e-6, 1e-6, 1, "  NEQN < 1.\n"},
        {"t = tout", 1, 1.0, 1.0, 1e-6, 1e-6, 1, "  T = TOUT.\n"},
        {"negative relerr", 1, 0.0, 1.0, -1e-6, 1e-6, 1, "  RELERR < 0 or ABSERR < 0.\n"},
        {"negative abserr", 1, 0.0, 1.0, 1e-6, -1e-6, 1, "  RELERR < 0 or ABSERR < 0.\n"},
        {"both tolerances 0", 1, 0.0, 1.0, 0.0, 0.0, 1, "  max ( RELERR, ABSERR ) <= 0.\n"},
        {"iflag 0", 1, 0.0, 1.0, 1e-6, 1e-6, 0, "  IFLAG = 0 on input.\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ScopedSession state;
        AdamsRun run = logisticRun();
        run.t = r.t;
        run.relerr = r.relerr;
        run.abserr = r.abserr;
        run.iflag = r.iflag;
        run.neqn = r.neqn;
        test::CaptureStream err;
        run.call(r.tout);
        EXPECT_EQ(run.iflag, 6);
        EXPECT_EQ(err.text(), std::string("\nDE - Fatal error!\n") + r.reason);
        EXPECT_EQ(run.y[0], 1.0);
        EXPECT_EQ(run.t, r.t);
    }
}

TEST(AdamsIntegrator, ContinuationErrors)
{
    ScopedSession state;
    AdamsRun run = logisticRun();
    run.call(2.0);
    ASSERT_EQ(run.iflag, 2);
    {
        AdamsRun moved = run;   // the caller changed t between calls
        moved.t = 2.5;
        test::CaptureStream err;
        moved.call(4.0);
        EXPECT_EQ(moved.iflag, 6);
        EXPECT_EQ(err.text(), "\nDE - Fatal error!\n  IFLAG is not 1, and T is not equal to TOLD.\n");
    }
    for (const int code : {6, 7, -9}) {
        SCOPED_TRACE(code);
        AdamsRun wrong = run;
        wrong.iflag = code;
        test::CaptureStream err;
        wrong.call(4.0);
        EXPECT_EQ(wrong.iflag, 6);
        EXPECT_EQ(err.text(), "");   // an unknown code is answered without a report
        EXPECT_EQ(wrong.t, 2.0);
    }
    run.call(4.0);   // the untouched state still continues
    EXPECT_EQ(run.iflag, 2);
    EXPECT_NEAR(run.y[0], LogisticTestSolution(4.0), 1e-8);
}

TEST(AdamsIntegrator, StepsNearToutAreExtrapolatedInStopMode)
{
    ScopedSession state;
    AdamsRun run = logisticRun();
    run.iflag = -1;
    run.t = 1e6;
    const double start = LogisticTestSolution(0.0);
    run.y[0] = start;
    const double tout = 1e6 + 1e-10;   // within 4 u |t| of the start: one Euler step lands on tout
    run.call(tout);
    EXPECT_EQ(run.iflag, 2);
    EXPECT_EQ(run.t, tout);
    EXPECT_DOUBLE_EQ(run.y[0], start + (tout - 1e6) * 0.25 * start * (1 - start / 20));
}
