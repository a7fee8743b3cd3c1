#pragma once
// Adaptive Runge-Kutta integration of y' = f(x, y) from x1 to x2 with quality-controlled steps: the driver
// odeint, the stepper rkqs and the embedded Cash-Karp 5(4) step. Zero-based arrays.
#include "numerics/integration_state.h"

namespace zefo {

// Results of odeint.
constexpr int kOdeintReached = 2;        // x2 reached; ystart holds y(x2)
constexpr int kOdeintTooManySteps = 4;   // 10000 steps without reaching x2; ystart unchanged
constexpr int kOdeintStepUnderflow = 6;  // the step size underflowed in rkqs; ystart unchanged

// Integrates ystart (nvar values) from x1 to x2 (backwards when x2 < x1) with relative accuracy eps, first
// trial step h1 and a warning below the step hmin ("Step size too small in odeint", the integration goes on).
// *nok and *nbad count the steps taken at their first try and after retries. Intermediate points go to
// Integration().trace while its capacity kmax is positive. Failures are reported through NumericalError and
// returned as kOdeintTooManySteps or kOdeintStepUnderflow, so that they cannot pass for success.
// The form with an integration state records the points in its trace; the one without uses the state in
// force.
int odeint(IntegrationState& state, double* ystart, int nvar, double x1, double x2, double eps, double h1,
           double hmin, int* nok, int* nbad, const OdeDerivative& derivs);

// One quality-controlled step from (*x, y) with dydx = f(*x, y) known: retries with smaller steps (by at
// most a factor 10 each) until max |error_i / yscal_i| <= eps, then advances y and *x; *hdid is the step
// taken and *hnext the proposal for the next one (at most 5 times larger). Returns false, with y and *x
// unchanged and the report "stepsize underflow in rkqs", when the step no longer changes x.
bool rkqs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
          double* hdid, double* hnext, const OdeDerivative& derivs);

// The fifth-order solution at x + h into yout and the difference to the embedded fourth-order solution into
// yerr; five new derivative evaluations.
void CashKarpStep(const double* y, const double* dydx, int n, double x, double h, double* yout, double* yerr,
                  const OdeDerivative& derivs);

} // namespace zefo
