#include "numerics/rkf45.h"

#include "numerics/stream_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <iomanip>
#include <iostream>

namespace zefo {

namespace {

constexpr double kRemin = 1e-12;   // smallest relative tolerance above 2 eps

double signOf(double v) { return v >= 0.0 ? 1.0 : -1.0; }

void reportFatal(std::initializer_list<const char*> lines)
{
    std::cerr << "\n" << "R8_RKF45 - Fatal error!\n";
    for (const char* line : lines)
        std::cerr << line;
}

void ensureSize(std::vector<double>& v, int n)
{
    if (v.size() < static_cast<std::size_t>(n))
        v.resize(static_cast<std::size_t>(n));
}

} // namespace

// Ref: E. Fehlberg, NASA Technical Report R-315 (1969), table III: the 4(5) pair with nodes 0, 1/4, 3/8,
// 12/13, 1, 1/2; the fifth-order weights propagate the solution.
void FehlbergStep(const OdeDerivative& f, int neqn, const double* y, double t, double h, const double* yp,
                  double* f1, double* f2, double* f3, double* f4, double* f5, double* s)
{
    // f5 serves as the argument of stages 2 to 5 and f1 as that of stage 6, before each receives its stage.
    for (int i = 0; i < neqn; ++i)
        f5[i] = y[i] + h * (yp[i] / 4.0);
    f(t + h / 4.0, f5, f1);
    for (int i = 0; i < neqn; ++i)
        f5[i] = y[i] + h * ((3.0 * yp[i] + 9.0 * f1[i]) / 32.0);
    f(t + 3.0 * h / 8.0, f5, f2);
    for (int i = 0; i < neqn; ++i)
        f5[i] = y[i] + h * ((1932.0 * yp[i] - 7200.0 * f1[i] + 7296.0 * f2[i]) / 2197.0);
    f(t + 12.0 * h / 13.0, f5, f3);
    for (int i = 0; i < neqn; ++i)
        f5[i] = y[i] + h * (439.0 / 216.0 * yp[i] - 8.0 * f1[i] + 3680.0 / 513.0 * f2[i] - 845.0 / 4104.0 * f3[i]);
    f(t + h, f5, f4);
    for (int i = 0; i < neqn; ++i)
        f1[i] = y[i] + h * (-8.0 / 27.0 * yp[i] + 2.0 * f1[i] - 3544.0 / 2565.0 * f2[i] + 1859.0 / 4104.0 * f3[i]
                            - 11.0 / 40.0 * f4[i]);
    f(t + h / 2.0, f1, f5);
    for (int i = 0; i < neqn; ++i)
        s[i] = y[i] + h * (16.0 / 135.0 * yp[i] + 6656.0 / 12825.0 * f2[i] + 28561.0 / 56430.0 * f3[i]
                           - 9.0 / 50.0 * f4[i] + 2.0 / 55.0 * f5[i]);
}

int R8_RKF45(IntegrationState& shared, const OdeDerivative& f, int neqn, double* y, double* yp, double* t,
             double tout, double* relerr, double abserr, int flag)
{
    Rkf45State& st = shared.rkf45;
    constexpr double eps = MachineEpsilon;
    shared.workCount = 0;
    auto countEvaluations = [&](int added) {
        st.nfe += added;
        shared.workCount = st.nfe;
    };

    if (neqn < 1) {
        reportFatal({"  Invalid input value of NEQN.\n"});
        return 8;
    }
    if (*relerr < 0.0) {
        reportFatal({"  Invalid input value of RELERR.\n"});
        return 8;
    }
    if (abserr < 0.0) {
        reportFatal({"  Invalid input value of ABSERR.\n"});
        return 8;
    }
    if (flag == 0 || flag > 8 || flag < -2) {
        reportFatal({"  Invalid input.\n"});
        return 8;
    }
    int mflag = std::abs(flag);

    // A continuation must answer the last result. The requests that cannot be honoured are reported and
    // refused with 8: the caller decides what to do, the program goes on.
    if (mflag != 1) {
        if (*t == tout && st.kflag != 3)
            return 8;
        if (mflag == 2) {
            if (st.kflag == 3) {
                flag = st.flagSave;
                mflag = std::abs(flag);
            } else if (st.init == 0) {
                flag = st.flagSave;
            } else if (st.kflag == 4) {
                st.nfe = 0;
            } else if (st.kflag == 5 && abserr == 0.0) {
                reportFatal({"  KFLAG = 5 and ABSERR = 0.0\n"});
                return 8;
            } else if (st.kflag == 6 && *relerr <= st.relerrSave && abserr <= st.abserrSave) {
                reportFatal({"  KFLAG = 6 and\n", "  RELERR <= RELERR_SAVE and\n", "  ABSERR <= ABSERR_SAVE\n"});
                return 8;
            }
        } else if (flag == 3 || flag == 4 || (flag == 5 && abserr > 0.0)) {
            if (flag == 4)
                st.nfe = 0;
            flag = st.flagSave;
            if (st.kflag == 3)
                mflag = std::abs(flag);
        } else {
            reportFatal({"  Integration cannot be continued.\n", "  The user did not respond to the output\n",
                         "  value FLAG = 5, 6, 7, or 8.\n"});
            return 8;
        }
    }

    st.flagSave = flag;
    st.kflag = 0;
    st.relerrSave = *relerr;
    st.abserrSave = abserr;

    const double relerrMin = 2.0 * eps + kRemin;
    if (*relerr < relerrMin) {
        *relerr = relerrMin;
        st.kflag = 3;
        return 3;
    }

    double dt = tout - *t;
    for (std::vector<double>* v : {&st.f1, &st.f2, &st.f3, &st.f4, &st.f5})
        ensureSize(*v, neqn);
    double* f1 = st.f1.data();
    double* f2 = st.f2.data();
    double* f3 = st.f3.data();
    double* f4 = st.f4.data();
    double* f5 = st.f5.data();

    if (mflag == 1) {
        st.init = 0;
        st.kop = 0;
        f(*t, y, yp);
        st.nfe = 0;
        countEvaluations(1);
        if (*t == tout)
            return 2;
    }

    if (st.init == 0) {
        // First step: the largest h whose fourth-order term yp h^5 stays within each component's tolerance.
        st.init = 1;
        st.h = std::fabs(dt);
        double toln = 0.0;
        for (int k = 0; k < neqn; ++k) {
            const double tol = *relerr * std::fabs(y[k]) + abserr;
            if (tol > 0.0) {
                toln = tol;
                const double ypk = std::fabs(yp[k]);
                if (ypk * std::pow(st.h, 5) > tol)
                    st.h = std::pow(tol / ypk, 0.2);
            }
        }
        if (toln <= 0.0)
            st.h = 0.0;
        st.h = std::max(st.h, 26.0 * eps * std::max(std::fabs(*t), std::fabs(dt)));
        st.flagSave = flag < 0 ? -2 : 2;
    }

    st.h = signOf(dt) * std::fabs(st.h);
    if (2.0 * std::fabs(dt) <= std::fabs(st.h))
        ++st.kop;
    if (st.kop >= 100) {
        st.kop = 0;
        return 7;
    }

    // An output point within roundoff of t: one Euler step lands there.
    if (std::fabs(dt) <= 26.0 * eps * std::fabs(*t)) {
        for (int k = 0; k < neqn; ++k)
            y[k] += dt * yp[k];
        *t = tout;
        f(*t, y, yp);
        countEvaluations(1);
        return 2;
    }

    bool output = false;
    const double scale = 2.0 / *relerr;   // scaled tolerances keep the error test clear of underflow
    const double ae = scale * abserr;

    for (;;) {
        bool hfaild = false;
        const double hmin = 26.0 * eps * std::fabs(*t);
        dt = tout - *t;
        if (2.0 * std::fabs(st.h) > std::fabs(dt)) {
            if (std::fabs(dt) <= std::fabs(st.h)) {
                output = true;
                st.h = dt;
            } else {
                st.h = 0.5 * dt;   // two equal steps rather than a long one and a short one
            }
        }

        double esttol = 0.0;
        for (;;) {
            if (st.nfe > shared.workLimit) {
                st.kflag = 4;
                return 4;
            }
            FehlbergStep(f, neqn, y, *t, st.h, yp, f1, f2, f3, f4, f5, f1);
            countEvaluations(5);
            // Local error of the fourth-order solution: h (b5 - b4) . k with the weights' common
            // denominator 752400, relative to |y| + |y_new| + ae (scaled by 2 / relerr).
            double eeoet = 0.0;
            for (int k = 0; k < neqn; ++k) {
                const double et = std::fabs(y[k]) + std::fabs(f1[k]) + ae;
                if (et <= 0.0) {
                    st.kflag = 5;
                    return 5;
                }
                const double ee = std::fabs((-2090.0 * yp[k] + (21970.0 * f3[k] - 15048.0 * f4[k]))
                                            + (22528.0 * f2[k] - 27360.0 * f5[k]));
                eeoet = std::max(eeoet, ee / et);
            }
            esttol = std::fabs(st.h) * eeoet * scale * (1.0 / 752400.0);
            if (esttol <= 1.0)
                break;
            hfaild = true;
            output = false;
            st.h *= (esttol < 59049.0) ? 0.9 / std::pow(esttol, 0.2) : 0.1;
            if (std::fabs(st.h) < hmin) {
                st.kflag = 6;
                return 6;
            }
        }

        *t += st.h;
        for (int k = 0; k < neqn; ++k)
            y[k] = f1[k];
        f(*t, y, yp);
        countEvaluations(1);

        // Next step from the error of this one: at most five-fold growth, none after a failure.
        double s = (esttol > 0.0001889568) ? 0.9 / std::pow(esttol, 0.2) : 5.0;
        if (hfaild)
            s = std::min(s, 1.0);
        st.h = signOf(st.h) * std::max(s * std::fabs(st.h), hmin);

        if (output) {
            *t = tout;
            return 2;
        }
        if (flag <= 0)
            return -2;
    }
}

void LogisticTestRate(double, const double* y, double* yp) { yp[0] = 0.25 * y[0] * (1.0 - y[0] / 20.0); }

void OscillatorTestRate(double, const double* y, double* yp)
{
    yp[0] = y[1];
    yp[1] = -y[0];
}

double LogisticTestSolution(double t) { return 20.0 / (1.0 + 19.0 * std::exp(-0.25 * t)); }

namespace {

void writeLines(std::ostream& out, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        out << line;
}

// The logistic problem from y(0) = 1 over [0, 20] at 5 output points, in normal or single-step mode.
Rkf45SelfTestResult runLogistic(bool singleStep)
{
    const double tol = std::sqrt(MachineEpsilon);
    double relerr = tol;
    const double abserr = tol;
    const int nStep = 5;
    const double tStop = 20.0;
    double y[1] = {1.0}, yp[1];
    double t = 0.0;
    LogisticTestRate(t, y, yp);
    IntegrationState state;   // the test problem's own integrator state
    Rkf45SelfTestResult result;
    int flag = singleStep ? -1 : 1;
    for (int i = 1; i <= nStep; ++i) {
        const double tOut = static_cast<double>(i) * tStop / nStep;
        if (singleStep) {
            while (flag < 0)
                flag = R8_RKF45(state, LogisticTestRate, 1, y, yp, &t, tOut, &relerr, abserr, flag);
        } else {
            flag = R8_RKF45(state, LogisticTestRate, 1, y, yp, &t, tOut, &relerr, abserr, flag);
        }
        result.maxError = std::max(result.maxError, std::fabs(y[0] - LogisticTestSolution(t)));
        result.flag = flag;
        result.t = t;
        if (singleStep)
            flag = -2;
    }
    return result;
}

} // namespace

Rkf45SelfTestResult TEST04(std::ostream& out)
{
    writeLines(out, {"\n", "TEST04\n", "  Solve a scalar equation using R8_RKF:\n", "\n",
                     "  Y' = 0.25 * Y * ( 1 - Y / 20 )\n", "\n", "\n",
                     "FLAG             T          Y         Y'          Y_Exact         Error\n", "\n"});
    return runLogistic(false);
}

Rkf45SelfTestResult TEST05(std::ostream& out)
{
    writeLines(out, {"\n", "TEST05\n", "  Solve a vector equation using R8_RKF:\n", "\n", "  Y'(1) =  Y(2)\n",
                     "  Y'(2) = -Y(1)\n", "\n", "\n", "FLAG             T          Y(1)       Y(2)\n", "\n"});
    const double tol = std::sqrt(MachineEpsilon);
    double relerr = tol;
    const double abserr = tol;
    const int nStep = 12;
    const double tStop = 6.2831853;
    double y[2] = {1.0, 0.0}, yp[2];
    double t = 0.0;
    OscillatorTestRate(t, y, yp);
    IntegrationState state;   // the test problem's own integrator state
    int flag = 1;
    auto row = [&]() {
        StreamApplyManipulator(out, std::setw(4));
        StreamPutInt(out, flag) << "  ";
        StreamApplyManipulator(out, std::setw(12)) << t << "  ";
        StreamApplyManipulator(out, std::setw(12)) << y[0] << "  ";
        StreamApplyManipulator(out, std::setw(12)) << y[1] << "\n";
    };
    row();
    Rkf45SelfTestResult result;
    for (int i = 1; i <= nStep; ++i) {
        const double tOut = static_cast<double>(i) * tStop / nStep;
        flag = R8_RKF45(state, OscillatorTestRate, 2, y, yp, &t, tOut, &relerr, abserr, flag);
        row();
        const double error = std::max(std::fabs(y[0] - std::cos(t)), std::fabs(y[1] + std::sin(t)));
        result.maxError = std::max(result.maxError, error);
        result.flag = flag;
        result.t = t;
    }
    return result;
}

Rkf45SelfTestResult TEST06(std::ostream& out)
{
    writeLines(out, {"\n", "TEST06\n", "  Solve a scalar equation using R8_RKF:\n", "\n",
                     "  Y' = 0.25 * Y * ( 1 - Y / 20 )\n", "\n", "  This routine uses the SINGLE STEP mode.\n", "\n",
                     "\n", "FLAG             T          Y         Y'        Y_Exact         Error\n", "\n"});
    return runLogistic(true);
}

void TEST04() { TEST04(std::cout); }
void TEST05() { TEST05(std::cout); }
void TEST06() { TEST06(std::cout); }

void PrintTimestamp(std::ostream& out)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    if (std::strftime(text, sizeof text, "%d %B %Y %I:%M:%S %p", &local) == 0)
        text[0] = '\0';
    out << text << "\n";
}

} // namespace zefo
