#pragma once
// Variable-order, variable-step Adams predictor-corrector integration of y' = f(t, y) (orders 1 to 12) with
// interpolation to the output point. SolveODE keeps the whole integration state in two arrays the caller
// owns, so successive calls continue one integration; DE works on the separate state variables, DEStep takes
// one step and DEInterpolate evaluates the last step's interpolating polynomial.
//
// The steps per call are limited by Integration().workLimit; Integration().workCount holds the steps of the
// last call.
#include "numerics/integration_state.h"

namespace zefo {

// Results (iflag out); 3 to 5 carry the sign of iflag on input.
//   2      t = tout reached, y at tout;
//   +-3    relerr and abserr are too small for the machine precision (raise them and pass iflag back);
//   +-4    the work limit of steps was reached (pass iflag back to go on);
//   +-5    as 4, and the equations appear stiff (50 steps in a row of order 4 or below);
//   6      invalid input or continuation: neqn < 1, t = tout, a negative tolerance, both tolerances 0,
//          iflag = 0, a continuation whose t is not the t returned last (each reported on the error
//          stream), or a continuation code outside 2..5.
// iflag in: 1 starts (may step past tout and interpolate back), -1 starts and never steps past tout;
// afterwards the returned value (or -2 to continue in the never-past mode).

// Size of the work arrays of SolveODE.
constexpr int SolveOdeWorkSize(int neqn) { return 100 + 21 * neqn; }
constexpr int kSolveOdeIntWorkSize = 5;

// y, t in: solution at the start (on a continuation, t as returned last); out: at the point reached.
// work (100 + 21 neqn doubles) and iwork (5 ints) hold the state between calls.
// The work limit and count are those of the given integration state (the form without it: the state in
// force).
void SolveODE(IntegrationState& state, const OdeDerivative& f, int neqn, double* y, double* t, double tout,
              double relerr, double abserr, int* iflag, double* work, int* iwork);

// SolveODE on separate state: yy solution at x, wt error weights, p prediction, yp derivatives at x, ypout
// derivatives at tout (neqn each), phi (neqn x 16, column c of component l at l + c neqn), coefficient
// tables alpha, beta, v, w, psi (12) and sig, g (13); phase1, start and nornd are flags.
void DE(IntegrationState& state, const OdeDerivative& f, int neqn, double* y, double* t, double tout,
        double relerr, double abserr, int* iflag, double* yy, double* wt, double* p, double* yp,
        double* ypout, double* phi, double* alpha, double* beta, double* sig, double* v, double* w, double* g,
        bool& phase1, double* psi, double& x, double& h, double& hold, bool& start, double& told,
        double& delsgn, int& ns, bool& nornd, int& k, int& kold, int& isnold);

// One Adams step of size h from (x, y) with local error tolerance eps in the weights wt. crash is set when h
// had to be raised to the roundoff limit or eps to what the machine precision allows (then nothing moved).
void DEStep(double& x, double* y, const OdeDerivative& f, int neqn, double& h, double& eps, const double* wt,
            bool& start, double& hold, int& k, int& kold, bool& crash, double* phi, double* p, double* yp,
            double* psi, double* alpha, double* beta, double* sig, double* v, double* w, double* g, bool& phase1,
            int& ns, bool& nornd);

// Solution and derivative at xout from the last step's divided differences.
void DEInterpolate(double x, const double* y, double xout, double* yout, double* ypout, int neqn, int kold,
                   const double* phi, const double* psi);

} // namespace zefo
