#pragma once
// The named forms of the numeric services that read the contexts installed on this thread (the session's, or
// a test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points
// above the calculation and tests call them; the layer check keeps this header out of every file below the
// session but the wrapper files.
#include "numerics/NumericServices.h"
#include "numerics/adams_integrator.h"
#include "numerics/adaptive_runge_kutta.h"
#include "numerics/integration_state.h"
#include "numerics/random_numbers.h"
#include "numerics/rkf45.h"
#include "numerics/stiff_integrators.h"
#include "numerics/weighted_mean.h"

namespace zefo {

// numerics/NumericServices.h
// The services in force (installed by the session, or by a test).
NumericServices& CurrentNumericServices();

// numerics/integration_state.h
IntegrationState& Integration();

// numerics/random_numbers.h
RandomGenerator& GlobalRandom();
// Reseeds the program's generator from the time of day (at start-up).
void SeedRandomFromClock();
// A uniform deviate in (0, 1).
double UniformRandom();
// mean + sigma * (U1 + ... + U12 - 6); mean itself, without drawing, when sigma is not positive.
double GaussRandom(double mean, double sigma);
// A Gaussian whose left half has width |left| and right half |right|: the left side is taken with
// probability |left| / (|left| + |right|). mean when both widths are (nearly) 0.
double TwoSidedGaussRandom(double mean, double left, double right);
// A Gaussian cut at +-|limit| around mean (redrawn until inside); a limit of at most 0.1 |sigma| (or NaN)
// becomes |sigma|. mean when sigma is 0; a sigma that is not finite gives NaN or an infinity.
double TruncatedGaussRandom(double mean, double sigma, double limit);
// 2 pi U, radians.
double RandomAngle();
// arccos(2 U - 1): a polar angle of an isotropic direction, radians.
double RandomPolarAngle();
// A point on the circle of radius r at a uniform azimuth. kind 1 first draws r uniformly over the disc
// (r sqrt(U)); kind 2 draws it from a Gaussian around r with width sigma; other kinds keep r.
// Returns the radius used.
double RandomPointInDisc(int kind, double radius, double& x, double& y, double sigma);
// A point of the rectangle spanned by x1, x2 and y1, y2 (a zero extent becomes 0.1). kind 1: uniform over
// the area; kind 0: on the border, each of the four sides with probability 1/4; kind 2: on the border and
// then smeared by Gaussians of widths sigmaX, sigmaY; other kinds give (0, 0) (after drawing twice).
void RandomPointOnRectangle(int kind, double x1, double x2, double y1, double y2, double& x, double& y,
                            double sigmaX, double sigmaY);

// numerics/stiff_integrators.h
bool stifbs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
            double* hdid, double* hnext, const OdeDerivative& derivs);
bool stifbs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
            double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy,
            const OdeDifferenceJacobian& jacobian);
namespace one_based {
bool stifbs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
            double* hdid, double* hnext, const OdeDerivative& derivs, const OdeJacobian& jacobn);
} // namespace one_based

// numerics/weighted_mean.h
void WeightedMeanMonteCarlo(Measurement* const* records, int n, WeightedMeanResult& result);

// numerics/rkf45.h
int R8_RKF45(const OdeDerivative& f, int neqn, double* y, double* yp, double* t, double tout, double* relerr,
             double abserr, int flag);

// numerics/adaptive_runge_kutta.h
int odeint(double* ystart, int nvar, double x1, double x2, double eps, double h1, double hmin, int* nok,
           int* nbad, const OdeDerivative& derivs);

// numerics/adams_integrator.h
void DE(const OdeDerivative& f, int neqn, double* y, double* t, double tout, double relerr, double abserr,
        int* iflag, double* yy, double* wt, double* p, double* yp, double* ypout, double* phi, double* alpha,
        double* beta, double* sig, double* v, double* w, double* g, bool& phase1, double* psi, double& x,
        double& h, double& hold, bool& start, double& told, double& delsgn, int& ns, bool& nornd, int& k,
        int& kold, int& isnold);
void SolveODE(const OdeDerivative& f, int neqn, double* y, double* t, double tout, double relerr,
              double abserr, int* iflag, double* work, int* iwork);

} // namespace zefo
