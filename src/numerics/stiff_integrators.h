#pragma once
// One-step integrators for stiff systems y' = f(x, y): the fourth-order Rosenbrock step `stiff` and the
// semi-implicit extrapolation step `stifbs` (semi-implicit midpoint rule plus polynomial extrapolation), the
// forward-difference Jacobian that feeds them, and the self-test drivers on a three-component stiff problem.
//
// Each stepper takes one accepted step from (*x, y) with dydx = f(*x, y) known, controlled so that
// max |error_i / yscal_i| <= eps; *hdid is the step taken and *hnext the proposal for the next one. They come
// in a zero-based form (Jacobian by forward differences), a zero-based form with the caller's Jacobian, and a
// one-based form (namespace one_based) whose arrays and matrices leave index 0 unused. Errors are reported
// through NumericalError; a stepper that gives up returns false.
#include "numerics/integration_state.h"

#include <functional>
#include <iosfwd>
#include <vector>

namespace zefo {

// Jacobian of f at (x, y): dfdx[i] = df_i/dx and dfdy[i][j] = df_i/dy_j (n components).
using OdeJacobian = std::function<void(double x, const double* y, double* dfdx, double** dfdy, int n)>;
// A Jacobian source of the forward-difference shape: fills dfdy from f0 = f(x, y) (y may be perturbed and
// restored on the way).
using OdeDifferenceJacobian = std::function<void(int n, double x, double* y, const double* f0, double** dfdy,
                                                 const OdeDerivative& derivs)>;

// Forward differences around (x, y): step 1e-4 |y_i| (1e-4 when y_i = 0), rounded to what y_i + step
// represents; dfdy[j][i] = (f_j(y + step e_i) - f0_j) / step. Zero-based.
void FiniteDifferenceJacobian(int n, double x, double* y, const double* f0, double** dfdy,
                              const OdeDerivative& derivs);
// The same for a right-hand side that does not depend on x.
void FiniteDifferenceJacobian(int n, double* y, const double* f0, double** dfdy,
                              const std::function<void(const double* y, double* dydx)>& derivs);

// Rosenbrock step (Jacobian by forward differences, df/dx taken as 0). Returns false after 40 rejected tries
// ("exceeded MAXTRY in stiff"), with y and *x of the last try and *hnext its reduced proposal.
bool stiff(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
           double* hdid, double* hnext, const OdeDerivative& derivs);
// The same with the caller's Jacobian, written into the caller's dfdy (n x n, zero-based).
bool stiff(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
           double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy, const OdeJacobian& jacobn);

// Extrapolation step (Jacobian by forward differences). Returns false, with y and *x unchanged, when the
// step size underflows before an order converges ("step size underflow in stifbs"). Each form keeps its
// state between calls in the given integration state (the forms without it: in the state in force).
bool stifbs(IntegrationState& state, double* y, double* dydx, int n, double* x, double htry, double eps,
            const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs);
// The same with the caller's Jacobian source and dfdy storage (its own persistent state).
bool stifbs(IntegrationState& state, double* y, double* dydx, int n, double* x, double htry, double eps,
            const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy,
            const OdeDifferenceJacobian& jacobian);

// Semi-implicit midpoint rule over htot in nstep substeps from (xs, y) with dydx = f(xs, y): yout. One LU
// factor of I - h dfdy, nstep derivative evaluations. Zero-based.
void SemiImplicitMidpoint(const double* y, const double* dydx, const double* dfdx, double** dfdy, int n,
                          double xs, double htot, int nstep, double* yout, const OdeDerivative& derivs);

// The extrapolation tableau of one stifbs call: abscissae of the estimates and, per component, the last row
// of the Neville tableau.
struct ExtrapolationTableau {
    double x[StifbsState::kMaxColumns + 1] = {};
    std::vector<double> row;   // n x kMaxColumns
};

// Adds estimate number iest (1, 2, ...) at abscissa xest to the tableau and extrapolates the estimates to
// xest = 0: yz receives the value, dy the last correction (its error estimate). Zero-based arrays of nv.
void PolynomialExtrapolate(ExtrapolationTableau& tableau, int iest, double xest, const double* yest, double* yz,
                           double* dy, int nv);

// The stiff test problem: y1' = -0.013 y1 - 1000 y1 y3, y2' = -2500 y2 y3,
// y3' = -0.013 y1 - 1000 y1 y3 - 2500 y2 y3, and its exact Jacobian (zero-based).
void StiffTestDerivatives(double x, const double* y, double* dydx);
void StiffTestJacobian(double x, const double* y, double* dfdx, double** dfdy, int n);

// Where a self-test driver ended: its step count (rows written), x, and y.
struct StiffTestResult {
    int steps = 0;
    double x = 0.0;
    double y[3] = {};
    bool failed = false;   // a stepper gave up
};

// Integrates the test problem from y = (1, 0, 0) at x = 0 to x = 50 with eps = 1e-4, one row per step on out
// (i, x, htry, hnext, y); flag 0 uses stiff, 1 stifbs. The zero-based driver writes a header first.
StiffTestResult StiffTestZeroBased(int flag, std::ostream& out);
StiffTestResult StiffTestOneBased(int flag, std::ostream& out);
// The same on the standard output stream, as the main window's commands run them.
void StiffTestZeroBased(int flag);
void StiffTestOneBased(int flag);

namespace one_based {

// The steppers and the midpoint rule on arrays y[1..n] and matrices [1..n][1..n]; the Jacobian comes from
// jacobn (one-based as well).
bool stiff(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
           double* hdid, double* hnext, const OdeDerivative& derivs, const OdeJacobian& jacobn);
bool stifbs(IntegrationState& state, double* y, double* dydx, int n, double* x, double htry, double eps,
            const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs,
            const OdeJacobian& jacobn);
void SemiImplicitMidpoint(const double* y, const double* dydx, const double* dfdx, double** dfdy, int n,
                          double xs, double htot, int nstep, double* yout, const OdeDerivative& derivs);

// The test problem on one-based arrays.
void StiffTestDerivatives(double x, const double* y, double* dydx);
void StiffTestJacobian(double x, const double* y, double* dfdx, double** dfdy, int n);

} // namespace one_based

} // namespace zefo
