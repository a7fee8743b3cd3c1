/*
 * Advances a system of first-order differential equations from x1 to x2 with steps whose size
 * follows an error estimate. odeint evaluates the derivative at the current point, builds the
 * error scale and hands both to qualityStep, which calls cashKarp with ever smaller steps until
 * the error fits, then moves x and y and proposes the next step. The scratch arrays are shared by
 * the steps of one driver call and carry nothing from one step to the next. CashKarpStep and rkqs
 * wrap the same two routines with scratch of their own for callers that step by themselves.
 */
#include "numerics/adaptive_runge_kutta.h"

#include "numerics/linear_algebra.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zefo {

namespace {

// Scratch arrays of the Cash-Karp step and of rkqs, allocated once per driver call.
struct RungeKuttaScratch {
    explicit RungeKuttaScratch(int n)
        : k2(n), k3(n), k4(n), k5(n), k6(n), arg(n), yout(n), yerr(n)
    {
    }
    // k2 to k6 are the stage derivatives (the first stage is the caller's dydx), arg the point
    // where the next stage is evaluated, and yout and yerr the trial result, kept apart from y
    // until the step is accepted.
    std::vector<double> k2, k3, k4, k5, k6, arg, yout, yerr;
};

// Ref: ACM Trans. Math. Softw. 16 (1990) 201, table for the embedded 5(4) pair:
// nodes 0, 1/5, 3/10, 3/5, 1, 7/8; fifth-order weights for the solution, fourth-order ones for the error.
void cashKarp(RungeKuttaScratch& w, const double* y, const double* dydx, int n, double x, double h,
              double* yout, double* yerr, const OdeDerivative& derivs)
{
    double* arg = w.arg.data();
    for (int i = 0; i < n; ++i)
        arg[i] = y[i] + h * (1.0 / 5.0) * dydx[i];
    // Each stage needs the derivatives of the ones before it, so the order of these blocks is
    // fixed.
    derivs(x + h / 5.0, arg, w.k2.data());
    for (int i = 0; i < n; ++i)
        arg[i] = y[i] + h * (3.0 / 40.0 * dydx[i] + 9.0 / 40.0 * w.k2[i]);
    derivs(x + 3.0 * h / 10.0, arg, w.k3.data());
    for (int i = 0; i < n; ++i)
        arg[i] = y[i] + h * (3.0 / 10.0 * dydx[i] - 9.0 / 10.0 * w.k2[i] + 6.0 / 5.0 * w.k3[i]);
    derivs(x + 3.0 * h / 5.0, arg, w.k4.data());
    for (int i = 0; i < n; ++i)
        arg[i] = y[i] + h * (-11.0 / 54.0 * dydx[i] + 5.0 / 2.0 * w.k2[i] - 70.0 / 27.0 * w.k3[i]
                             + 35.0 / 27.0 * w.k4[i]);
    derivs(x + h, arg, w.k5.data());
    for (int i = 0; i < n; ++i)
        arg[i] = y[i] + h * (1631.0 / 55296.0 * dydx[i] + 175.0 / 512.0 * w.k2[i] + 575.0 / 13824.0 * w.k3[i]
                             + 44275.0 / 110592.0 * w.k4[i] + 253.0 / 4096.0 * w.k5[i]);
    derivs(x + 7.0 * h / 8.0, arg, w.k6.data());

    constexpr double b1 = 37.0 / 378.0, b3 = 250.0 / 621.0, b4 = 125.0 / 594.0, b6 = 512.0 / 1771.0;
    // The d are the fifth-order weights minus the fourth-order ones, so yerr is the difference of
    // the two solutions. k5 has no weight in the solution and counts in the error alone.
    constexpr double d1 = b1 - 2825.0 / 27648.0, d3 = b3 - 18575.0 / 48384.0, d4 = b4 - 13525.0 / 55296.0,
                     d5 = -277.0 / 14336.0, d6 = b6 - 0.25;
    for (int i = 0; i < n; ++i) {
        yout[i] = y[i] + h * (b1 * dydx[i] + b3 * w.k3[i] + b4 * w.k4[i] + b6 * w.k6[i]);
        yerr[i] = h * (d1 * dydx[i] + d3 * w.k3[i] + d4 * w.k4[i] + d5 * w.k5[i] + d6 * w.k6[i]);
    }
}

bool qualityStep(RungeKuttaScratch& w, double* y, const double* dydx, int n, double* x, double htry, double eps,
                 const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs)
{
    constexpr double kSafety = 0.9, kGrow = -0.2, kShrink = -0.25;
    constexpr double kErrCon = 1.89e-4;   // (5 / 0.9)^(1 / kGrow): the error below which growth is capped at 5
    double h = htry;
    double errmax = 0.0;
    for (;;) {
        // x and y have not moved after a rejected try, so dydx stays valid and a retry costs five
        // evaluations.
        cashKarp(w, y, dydx, n, *x, h, w.yout.data(), w.yerr.data(), derivs);
        errmax = 0.0;
        for (int i = 0; i < n; ++i)
            errmax = std::max(errmax, std::fabs(w.yerr[i] / yscal[i]));
        errmax /= eps;
        if (errmax <= 1.0)
            break;
        // Shrink by the fourth-order error law, at most ten-fold (fmax/fmin ignore a NaN proposal).
        const double htemp = kSafety * h * std::pow(errmax, kShrink);
        // An error of 16 times the tolerance gives 0.9 * 16^-0.25 = 0.45 of h; one of 1e8 times
        // would give 0.009 and is held at 0.1. For a negative h the larger step is the smaller
        // number, hence fmin.
        h = (h >= 0.0) ? std::fmax(htemp, 0.1 * h) : std::fmin(htemp, 0.1 * h);
        if (*x + h == *x) {
            // The published stepper reports and retries, which never ends: the caller gets the failure.
            NumericalError("stepsize underflow in rkqs");
            *hnext = h;
            return false;
        }
    }
    *hnext = (errmax > kErrCon) ? kSafety * h * std::pow(errmax, kGrow) : 5.0 * h;
    *hdid = h;
    *x += h;
    for (int i = 0; i < n; ++i)
        y[i] = w.yout[i];
    return true;
}

} // namespace

void CashKarpStep(const double* y, const double* dydx, int n, double x, double h, double* yout, double* yerr,
                  const OdeDerivative& derivs)
{
    RungeKuttaScratch w(n);
    cashKarp(w, y, dydx, n, x, h, yout, yerr, derivs);
}

bool rkqs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
          double* hdid, double* hnext, const OdeDerivative& derivs)
{
    RungeKuttaScratch w(n);
    return qualityStep(w, y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs);
}

// Works on a copy of ystart and writes it back only once x2 is reached.
int odeint(IntegrationState& state, double* ystart, int nvar, double x1, double x2, double eps, double h1,
           double hmin, int* nok, int* nbad, const OdeDerivative& derivs)
{
    constexpr int kMaxSteps = 10000;
    constexpr double kTiny = 1.0e-30;
    OdeintTrace& trace = state.trace;
    RungeKuttaScratch w(nvar);
    std::vector<double> y(ystart, ystart + nvar), dydx(static_cast<std::size_t>(nvar)),
        yscal(static_cast<std::size_t>(nvar));

    double x = x1;
    // The direction comes from x1 and x2; the sign of h1 is ignored.
    double h = (x2 - x1 >= 0.0 ? 1.0 : -1.0) * std::fabs(h1);
    *nok = *nbad = 0;
    trace.kount = 0;
    const bool tracing = trace.kmax > 0;
    double xsav = 0.0;
    if (tracing) {
        // Two spacings back, so that the start point already passes the distance test below when
        // dxsav is not 0.
        xsav = x - 2.0 * trace.dxsav;
        trace.xp.resize(static_cast<std::size_t>(trace.kmax) + 1);
        trace.yp.resize(static_cast<std::size_t>(nvar));
        for (auto& component : trace.yp)
            component.resize(static_cast<std::size_t>(trace.kmax) + 1);
    }
    auto store = [&]() {
        // Points are stored from index 1, which is why the arrays hold kmax + 1 entries.
        ++trace.kount;
        trace.xp[trace.kount] = x;
        for (int i = 0; i < nvar; ++i)
            trace.yp[i][trace.kount] = y[i];
    };

    for (int step = 0; step < kMaxSteps; ++step) {
        derivs(x, y.data(), dydx.data());
        // Error scale: fractional for large components, relative to the step's change near zero crossings.
        for (int i = 0; i < nvar; ++i)
            yscal[i] = std::fabs(y[i]) + std::fabs(dydx[i] * h) + kTiny;
        // Stopping at kmax - 1 keeps one place for the end point: with kmax = 100 at most 99
        // points are stored on the way.
        if (tracing && trace.kount < trace.kmax - 1 && std::fabs(x - xsav) > std::fabs(trace.dxsav)) {
            store();
            xsav = x;
        }
        // Positive when x + h lies outside the interval: from 0 to 1 with x = 0.9 and h = 0.3 it
        // is 0.2 * 1.2, and h becomes 0.1.
        if ((x + h - x2) * (x + h - x1) > 0.0)
            h = x2 - x;   // the last step ends at x2
        double hdid = 0.0, hnext = 0.0;
        if (!qualityStep(w, y.data(), dydx.data(), nvar, &x, h, eps, yscal.data(), &hdid, &hnext, derivs))
            return kOdeintStepUnderflow;
        // The exact comparison holds because an accepted first try hands h back unchanged.
        if (hdid == h)
            ++*nok;
        else
            ++*nbad;
        // The factor x2 - x1 makes the test work in both directions.
        if ((x - x2) * (x2 - x1) >= 0.0) {
            std::copy(y.begin(), y.end(), ystart);
            if (tracing)
                store();
            return kOdeintReached;
        }
        if (std::fabs(hnext) <= hmin)
            NumericalError("Step size too small in odeint");
        h = hnext;
    }
    NumericalError("Too many steps in routine odeint");
    return kOdeintTooManySteps;
}

} // namespace zefo
