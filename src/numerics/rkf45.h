#pragma once
// Runge-Kutta-Fehlberg 4(5) integration of y' = f(t, y) towards an output point with automatic step-size
// control and a flag protocol between calls, and its three self-test problems.
//
// The integrator keeps its state between calls in the global state (Integration().rkf45): only one
// integration may be in progress at a time, and a new problem starts with flag 1 (or -1). Its evaluation
// limit is Integration().workLimit; after every call Integration().workCount holds the evaluations counted
// since the start (or since the last result 4).
#include "numerics/integration_state.h"

#include <iosfwd>

namespace zefo {

// Integrates from *t towards tout. Arrays are zero-based with neqn entries; yp holds the derivatives at the
// returned *t. flag in: 1 (-1) starts (single-step mode: return after every step), 2 (-2) continues, 3, 4, 5
// continue after the matching result. Returns:
//   2   *t = tout reached;                      -2  single-step mode: one step taken;
//   3   *relerr was raised to 2 eps + 1e-12, nothing integrated;
//   4   more than the work limit of evaluations (continue with 4 to restart the count);
//   5   a component vanished with abserr = 0 (continue with 5 after raising abserr);
//   6   the step would fall below 26 eps |t|: the accuracy cannot be met (raise a tolerance, continue with 2);
//   7   the 100th call with an output interval shorter than half the step;
//   8   invalid input, including a continuation the state does not allow (reported on the error stream).
// The state between calls (and the work limit and count) is that of the given integration state; the form
// without it uses the integration state in force.
int R8_RKF45(IntegrationState& state, const OdeDerivative& f, int neqn, double* y, double* yp, double* t,
             double tout, double* relerr, double abserr, int flag);

// One Fehlberg step of length h from (t, y) with yp = f(t, y) known: five evaluations at t + h/4, t + 3h/8,
// t + 12h/13, t + h and t + h/2 into f1 .. f5, and the fifth-order solution in s (s may be f1: the stage at
// t + h/4 is not needed after the others are formed).
void FehlbergStep(const OdeDerivative& f, int neqn, const double* y, double t, double h, const double* yp,
                  double* f1, double* f2, double* f3, double* f4, double* f5, double* s);

// The self-test problems: y' = 0.25 y (1 - y/20), whose solution from y(0) = 1 is 20 / (1 + 19 e^(-t/4)),
// and the oscillator y1' = y2, y2' = -y1.
void LogisticTestRate(double t, const double* y, double* yp);
void OscillatorTestRate(double t, const double* y, double* yp);
double LogisticTestSolution(double t);

// What a self-test reached: the last flag, the last t, and the largest deviation from the exact solution at
// the output points.
struct Rkf45SelfTestResult {
    int flag = 0;
    double t = 0.0;
    double maxError = 0.0;
};

// The logistic problem over [0, 20] at 5 output points, flags passed back (header only on out).
Rkf45SelfTestResult TEST04(std::ostream& out);
// The oscillator over one period [0, 6.2831853] at 12 output points, one row per point on out.
Rkf45SelfTestResult TEST05(std::ostream& out);
// TEST04's problem in single-step mode (header only on out).
Rkf45SelfTestResult TEST06(std::ostream& out);
// The three on the standard output stream, as the main window's command runs them.
void TEST04();
void TEST05();
void TEST06();

// Writes the local date and time ("%d %B %Y %I:%M:%S %p") and a line end.
void PrintTimestamp(std::ostream& out);

} // namespace zefo
