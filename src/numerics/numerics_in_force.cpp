// The numeric services and settings in force, for the named forms that take none: entry points and
// tests on an installed session may call these; calculation code passes the services it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "numerics/numerics_in_force.h"

#include "base/installed.h"
#include "numerics/NumericServices.h"
#include "numerics/distributionR.h"
#include "numerics/integration_state.h"
#include "numerics/random_numbers.h"
#include "numerics/distribution.h"
#include "numerics/DistributionDebugLog.h"

namespace zefo {

// NumericServices
NumericServices& CurrentNumericServices() { return Installed<NumericServices>::get(); }

// integration_state
IntegrationState& Integration() { return Integration(CurrentNumericServices()); }

// random_numbers
RandomGenerator& GlobalRandom() { return GlobalRandom(CurrentNumericServices()); }

// numerics/random_numbers.h
void SeedRandomFromClock() { GlobalRandom().seedFromClock(); }
double UniformRandom() { return GlobalRandom().uniform(); }
double GaussRandom(double mean, double sigma)
{
    if (!(sigma > 0.0))
        return mean;
    return GaussRandom(GlobalRandom(), mean, sigma);
}

double TwoSidedGaussRandom(double mean, double left, double right)
{
    return TwoSidedGaussRandom(GlobalRandom(), mean, left, right);
}

double TruncatedGaussRandom(double mean, double sigma, double limit)
{
    return TruncatedGaussRandom(GlobalRandom(), mean, sigma, limit);
}

double RandomAngle() { return RandomAngle(GlobalRandom()); }
double RandomPolarAngle() { return RandomPolarAngle(GlobalRandom()); }
double RandomPointInDisc(int kind, double radius, double& x, double& y, double sigma)
{
    return RandomPointInDisc(GlobalRandom(), kind, radius, x, y, sigma);
}

void RandomPointOnRectangle(int kind, double x1, double x2, double y1, double y2, double& x, double& y,
                            double sigmaX, double sigmaY)
{
    RandomPointOnRectangle(GlobalRandom(), kind, x1, x2, y1, y2, x, y, sigmaX, sigmaY);
}

// numerics/stiff_integrators.h
bool stifbs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
            double* hdid, double* hnext, const OdeDerivative& derivs)
{
    return stifbs(Integration(), y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs);
}

bool stifbs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
            double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy,
            const OdeDifferenceJacobian& jacobian)
{
    return stifbs(Integration(), y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs, dfdy, jacobian);
}

namespace one_based {

bool stifbs(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
            double* hdid, double* hnext, const OdeDerivative& derivs, const OdeJacobian& jacobn)
{
    return stifbs(Integration(), y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs, jacobn);
}

} // namespace one_based

// numerics/weighted_mean.h
void WeightedMeanMonteCarlo(Measurement* const* records, int n, WeightedMeanResult& result)
{
    WeightedMeanMonteCarlo(GlobalRandom(), records, n, result);
}

// numerics/rkf45.h
int R8_RKF45(const OdeDerivative& f, int neqn, double* y, double* yp, double* t, double tout, double* relerr,
             double abserr, int flag)
{
    return R8_RKF45(Integration(), f, neqn, y, yp, t, tout, relerr, abserr, flag);
}

// numerics/adaptive_runge_kutta.h
int odeint(double* ystart, int nvar, double x1, double x2, double eps, double h1, double hmin, int* nok,
           int* nbad, const OdeDerivative& derivs)
{
    return odeint(Integration(), ystart, nvar, x1, x2, eps, h1, hmin, nok, nbad, derivs);
}

// numerics/adams_integrator.h
void DE(const OdeDerivative& f, int neqn, double* y, double* t, double tout, double relerr, double abserr,
        int* iflag, double* yy, double* wt, double* p, double* yp, double* ypout, double* phi, double* alpha,
        double* beta, double* sig, double* v, double* w, double* g, bool& phase1, double* psi, double& x,
        double& h, double& hold, bool& start, double& told, double& delsgn, int& ns, bool& nornd, int& k,
        int& kold, int& isnold)
{
    DE(Integration(), f, neqn, y, t, tout, relerr, abserr, iflag, yy, wt, p, yp, ypout, phi, alpha, beta, sig,
       v, w, g, phase1, psi, x, h, hold, start, told, delsgn, ns, nornd, k, kold, isnold);
}

void SolveODE(const OdeDerivative& f, int neqn, double* y, double* t, double tout, double relerr,
              double abserr, int* iflag, double* work, int* iwork)
{
    SolveODE(Integration(), f, neqn, y, t, tout, relerr, abserr, iflag, work, iwork);
}

} // namespace zefo
