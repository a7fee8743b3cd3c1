/*
 * Checks an adaptive Runge-Kutta integrator by driving it through its flag protocol and comparing
 * results with exact solutions. A caller starts with flag 1, or -1 for single steps, then hands a
 * flag back on each further call while y, yp, t and relerr carry the solution forward. Settings
 * and counters such as the work limit sit outside the arguments, in the state returned by
 * Integration(), so the order of calls within a test matters. The later tests provoke the stopping
 * results 3 to 8 and check which answers let the integration go on.
 */
#include "numerics/numerics_in_force.h"
#include "numerics/rkf45.h"

#include "session/Session.h"
#include "stream_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace zefo;

namespace {

const double kTol = std::sqrt(MachineEpsilon);

// A logistic integration started at t = 0, y = 1, as the self-tests run it.
struct Logistic {
    double y[1] = {1.0};
    double yp[1] = {0.0};
    double t = 0.0;
    double relerr = kTol;
    double abserr = kTol;
    // t and relerr go in by address, so a call moves the start point for the next one and may
    // raise the relative tolerance. abserr is passed by value and changes only when the test
    // changes it.
    int call(double tout, int flag) { return R8_RKF45(LogisticTestRate, 1, y, yp, &t, tout, &relerr, abserr, flag); }
};

// Counts newline characters, so a last line without one would not be counted.
int countLines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += (c == '\n');
    return n;
}

} // namespace

TEST(Rkf45SelfTests, ReachTheExactSolutions)
{
    ScopedSession state;
    std::ostringstream out;
    // Tolerances sqrt(eps) per step; the global error over the interval stays below 1e-6.
    const Rkf45SelfTestResult r4 = TEST04(out);
    EXPECT_EQ(r4.flag, 2);
    EXPECT_EQ(r4.t, 20.0);
    EXPECT_LT(r4.maxError, 1e-6);
    const Rkf45SelfTestResult r6 = TEST06(out);
    EXPECT_EQ(r6.flag, 2);
    EXPECT_EQ(r6.t, 20.0);
    EXPECT_LT(r6.maxError, 1e-6);
    const Rkf45SelfTestResult r5 = TEST05(out);
    EXPECT_EQ(r5.flag, 2);
    // The end point is 2 pi cut to eight digits, about 7e-9 short of a full period, which is far
    // below the error bounds used here.
    EXPECT_DOUBLE_EQ(r5.t, 6.2831853);
    EXPECT_LT(r5.maxError, 1e-6);
}

TEST(Rkf45SelfTests, ReportTexts)
{
    ScopedSession state;
    std::ostringstream out4, out5, out6;
    TEST04(out4);
    TEST06(out6);
    EXPECT_EQ(out4.str(), "\nTEST04\n  Solve a scalar equation using R8_RKF:\n\n  Y' = 0.25 * Y * ( 1 - Y / 20 )\n\n\n"
                          "FLAG             T          Y         Y'          Y_Exact         Error\n\n");
    EXPECT_EQ(out6.str(), "\nTEST06\n  Solve a scalar equation using R8_RKF:\n\n  Y' = 0.25 * Y * ( 1 - Y / 20 )\n\n"
                          "  This routine uses the SINGLE STEP mode.\n\n\n"
                          "FLAG             T          Y         Y'        Y_Exact         Error\n\n");
    TEST05(out5);
    const std::string text = out5.str();
    const std::string header = "\nTEST05\n  Solve a vector equation using R8_RKF:\n\n"
                               "  Y'(1) =  Y(2)\n  Y'(2) = -Y(1)\n\n\n"
                               "FLAG             T          Y(1)       Y(2)\n\n";
    // Must be an ASSERT: if the text were shorter than the header, the substr below would throw
    // instead of reporting a mismatch.
    ASSERT_EQ(text.substr(0, header.size()), header);
    const std::string rows = text.substr(header.size());
    EXPECT_EQ(countLines(rows), 13);   // the start values and one row per output point
    // Flag in width 4, numbers in width 12 with two blanks between, default format.
    EXPECT_EQ(rows.substr(0, rows.find('\n') + 1), "   1             0             1             0\n");
    std::istringstream lines(rows);
    std::string line;
    int flag = 0;
    double t = 0, y1 = 0, y2 = 0;
    // Each pass overwrites the four values, so after the loop they hold the last row, the end of
    // the period.
    while (std::getline(lines, line)) {
        // 4 for the flag plus three numbers of 2 + 12 characters gives 46.
        ASSERT_EQ(line.size(), 46u) << line;
        std::istringstream(line) >> flag >> t >> y1 >> y2;
    }
    EXPECT_EQ(flag, 2);
    EXPECT_NEAR(y1, 1.0, 1e-5);   // one period: back near (1, 0)
    EXPECT_NEAR(y2, 0.0, 1e-5);
}

TEST(Rkf45, ZeroRelativeToleranceIsRaisedFirst)
{
    ScopedSession state;
    // After result 3 the caller may either hand the 3 back or pass the ordinary 2; both must
    // continue with the raised tolerance.
    for (const int continuation : {3, 2}) {
        SCOPED_TRACE(continuation);
        Logistic run;
        run.relerr = 0.0;
        EXPECT_EQ(run.call(4.0, 1), 3);
        EXPECT_EQ(run.relerr, 2.0 * MachineEpsilon + 1e-12);
        EXPECT_EQ(run.t, 0.0);   // nothing integrated
        EXPECT_EQ(run.y[0], 1.0);
        EXPECT_EQ(run.call(4.0, continuation), 2);
        EXPECT_EQ(run.t, 4.0);
        EXPECT_NEAR(run.y[0], LogisticTestSolution(4.0), 1e-7);
    }
}

TEST(Rkf45, StartAtTheOutputPointEvaluatesOnce)
{
    ScopedSession state;
    Logistic run;
    EXPECT_EQ(run.call(0.0, 1), 2);
    EXPECT_EQ(run.t, 0.0);
    // The rate at y = 1 is 0.25 * 1 * (1 - 1/20), and this one evaluation is the whole work count.
    EXPECT_DOUBLE_EQ(run.yp[0], 0.25 * 0.95);
    EXPECT_EQ(Integration().workCount, 1);
    // A continuation that asks for the point already reached is refused without a report.
    test::CaptureStream err;
    EXPECT_EQ(run.call(0.0, 2), 8);
    EXPECT_EQ(err.text(), "");
}

TEST(Rkf45, IntegratesBackwardsAndAcrossSeveralOutputPoints)
{
    ScopedSession state;
    Logistic run;
    run.y[0] = LogisticTestSolution(20.0);
    run.t = 20.0;
    int flag = 1;
    // Each tout lies below t, so the steps are negative. The values 16, 12, 8, 4 and 0 are exact
    // in binary, so the loop does include 0.
    for (double tout = 16.0; tout >= 0.0; tout -= 4.0) {
        flag = run.call(tout, flag);
        ASSERT_EQ(flag, 2);
        EXPECT_EQ(run.t, tout);
        EXPECT_NEAR(run.y[0], LogisticTestSolution(tout), 1e-6);
    }
}

TEST(Rkf45, SingleStepModeReturnsAfterEveryStep)
{
    ScopedSession state;
    Logistic run;
    int flag = -1;
    int steps = 0;
    double last = run.t;
    // The returned flag is fed straight back in. -2 means a step was taken short of tout, 2 means
    // tout was reached; an error result also ends the loop and is caught by the check after it.
    while ((flag = run.call(20.0, flag)) == -2) {
        ++steps;
        EXPECT_GT(run.t, last);
        EXPECT_LT(run.t, 20.0);
        EXPECT_NEAR(run.y[0], LogisticTestSolution(run.t), 1e-6);
        last = run.t;
    }
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(run.t, 20.0);
    EXPECT_GT(steps, 3);
}

TEST(Rkf45, WorkLimitStopsAndFlag4RestartsTheCount)
{
    ScopedSession state;
    Integration().workLimit = 200;
    double y[2] = {1.0, 0.0}, yp[2];
    double t = 0.0, relerr = 1e-10;
    const double abserr = 1e-10;
    int flag = R8_RKF45(OscillatorTestRate, 2, y, yp, &t, 1000.0, &relerr, 1e-10, 1);
    EXPECT_EQ(flag, 4);
    // The limit is tested before each six-evaluation attempt.
    EXPECT_GT(Integration().workCount, 200);
    // An attempt begun at a count of exactly 200 still runs and ends at 206, hence the upper
    // bound.
    EXPECT_LE(Integration().workCount, 206);
    EXPECT_GT(t, 0.0);
    EXPECT_NEAR(y[0], std::cos(t), 1e-7);   // the point reached is a genuine solution point
    const double reached = t;
    flag = R8_RKF45(OscillatorTestRate, 2, y, yp, &t, 1000.0, &relerr, abserr, 4);
    EXPECT_EQ(flag, 4);
    EXPECT_LE(Integration().workCount, 206);   // counted afresh, not accumulated
    EXPECT_GT(t, reached);
    Integration().workLimit = 50000;
    // The output point may change between calls: the target drops from 1000 to 10, and the raised
    // limit lets this call finish.
    flag = R8_RKF45(OscillatorTestRate, 2, y, yp, &t, 10.0, &relerr, abserr, 4);
    EXPECT_EQ(flag, 2);
    EXPECT_NEAR(y[0], std::cos(10.0), 1e-7);
}

TEST(Rkf45, ShortOutputIntervalsCountTowardsResult7)
{
    ScopedSession state;
    Logistic run;
    ASSERT_EQ(run.call(1.0, 1), 2);
    // Output intervals far below half the step; a long interval in between does not reset the count.
    int calls = 0, flag = 2;
    double tout = run.t;
    for (; calls < 200; ++calls) {
        if (calls == 50) {
            ASSERT_EQ(run.call(tout + 2.0, 2), 2);
            // Without this the next target would lie about 2 behind t and the integration would
            // turn back.
            tout = run.t;
        }
        tout += 1e-6;
        flag = run.call(tout, 2);
        if (flag != 2)
            break;
    }
    EXPECT_EQ(flag, 7);
    // calls is zero-based and skips the long interval, so the 100th short call is the one that
    // returns 7.
    EXPECT_EQ(calls + 1, 100);
    EXPECT_EQ(run.call(tout + 1.0, 2), 2);   // after 7 the integration goes on normally
    EXPECT_NEAR(run.y[0], LogisticTestSolution(run.t), 1e-7);
}

TEST(Rkf45, InvalidInputIsReportedAndAnsweredWith8)
{
    // Each row spoils a single argument of an otherwise valid call, so the reason printed can only
    // come from that argument.
    struct Row { const char* what; int neqn; double relerr, abserr; int flag; const char* reason; } rows[] = {
        {"no equations", 0, 1e-6, 1e-6, 1, "  Invalid input value of NEQN.\n"},
        {"negative relerr", 1, -1e-6, 1e-6, 1, "  Invalid input value of RELERR.\n"},
        {"negative abserr", 1, 1e-6, -1e-6, 1, "  Invalid input value of ABSERR.\n"},
        {"flag 0", 1, 1e-6, 1e-6, 0, "  Invalid input.\n"},
        {"flag 9", 1, 1e-6, 1e-6, 9, "  Invalid input.\n"},
        {"flag -3", 1, 1e-6, 1e-6, -3, "  Invalid input.\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ScopedSession state;
        double y[1] = {1.0}, yp[1] = {0.0}, t = 0.0, relerr = r.relerr;
        test::CaptureStream err;
        EXPECT_EQ(R8_RKF45(LogisticTestRate, r.neqn, y, yp, &t, 1.0, &relerr, r.abserr, r.flag), 8);
        EXPECT_EQ(err.text(), std::string("\nR8_RKF45 - Fatal error!\n") + r.reason);
        EXPECT_EQ(t, 0.0);
        EXPECT_EQ(y[0], 1.0);
    }
}

TEST(Rkf45, ContinuationsThatCannotGoOnAreRefusedNotFatal)
{
    ScopedSession state;
    const std::string header = "\nR8_RKF45 - Fatal error!\n";
    const std::string cannot = header + "  Integration cannot be continued.\n  The user did not respond to the output\n"
                                        "  value FLAG = 5, 6, 7, or 8.\n";
    // A vanishing solution with abserr = 0: no relative error test is possible (result 5).
    auto still = [](double, const double*, double* yp) { yp[0] = 0.0; };
    double y[1] = {0.0}, yp[1], t = 0.0, relerr = 1e-6;
    ASSERT_EQ(R8_RKF45(still, 1, y, yp, &t, 1.0, &relerr, 0.0, 1), 5);
    {
        test::CaptureStream err;
        // After result 5 the plain flag 2 gets its own message while abserr is still 0; the flags
        // 5 to 8 get the general one.
        EXPECT_EQ(R8_RKF45(still, 1, y, yp, &t, 1.0, &relerr, 0.0, 2), 8);
        EXPECT_EQ(err.text(), header + "  KFLAG = 5 and ABSERR = 0.0\n");
        err.clear();
        EXPECT_EQ(R8_RKF45(still, 1, y, yp, &t, 1.0, &relerr, 0.0, 5), 8);
        EXPECT_EQ(err.text(), cannot);
        for (int flag : {6, 7, 8}) {
            err.clear();
            EXPECT_EQ(R8_RKF45(still, 1, y, yp, &t, 1.0, &relerr, 0.0, flag), 8);
            EXPECT_EQ(err.text(), cannot);
        }
    }
    // Answering 5 with a positive abserr continues.
    EXPECT_EQ(R8_RKF45(still, 1, y, yp, &t, 1.0, &relerr, 1e-9, 5), 2);
    EXPECT_EQ(t, 1.0);
}

TEST(Rkf45, UnattainableAccuracyGives6AndNeedsLooserTolerances)
{
    ScopedSession state;
    // Far from t = 0 the smallest step 26 eps |t| is too coarse for this oscillation.
    auto fast = [](double t, const double*, double* yp) { yp[0] = std::cos(1e9 * t); };
    // At t = 1e6 the smallest step is about 26 * 2.2e-16 * 1e6 = 5.8e-9, which advances the phase
    // by 5.8 radians, nearly a whole period.
    double y[1] = {0.0}, yp[1], t = 1e6, relerr = 1e-11;
    ASSERT_EQ(R8_RKF45(fast, 1, y, yp, &t, 1e6 + 1.0, &relerr, 1e-12, 1), 6);
    const double stoppedAt = t;
    {
        test::CaptureStream err;
        EXPECT_EQ(R8_RKF45(fast, 1, y, yp, &t, 1e6 + 1.0, &relerr, 1e-12, 2), 8);
        EXPECT_EQ(err.text(), "\nR8_RKF45 - Fatal error!\n  KFLAG = 6 and\n  RELERR <= RELERR_SAVE and\n"
                              "  ABSERR <= ABSERR_SAVE\n");
    }
    EXPECT_EQ(t, stoppedAt);
    relerr = 1e-2;   // raised: the continuation is accepted
    // Only the refusal is ruled out; with such a fast oscillation the run may still stop early for
    // another reason.
    const int flag = R8_RKF45(fast, 1, y, yp, &t, 1e6 + 1.0, &relerr, 1e-2, 2);
    EXPECT_NE(flag, 8);
}

TEST(Rkf45, TimestampHasTheLongDateForm)
{
    std::ostringstream out;
    PrintTimestamp(out);
    const std::string text = out.str();
    // back() on an empty string is undefined, so the test must stop here in that case. The text
    // depends on the clock, so only its ending is compared.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_TRUE(text.find(" AM\n") != std::string::npos || text.find(" PM\n") != std::string::npos) << text;
}
