// The levmar entry points: unconstrained and box-constrained Levenberg-Marquardt, with an analytic or a
// finite-difference Jacobian (the minimiser is levmar_fit.h).
#include "levmar/levmar.h"

#include "levmar/levmar_fit.h"

#include <cstdio>

namespace zefo {

using levmar_detail::Fit;
using levmar_detail::makeFit;

namespace {

int reportMissingJacobian(const char* name)
{
    std::fprintf(stderr, "%s(): no function given for the Jacobian\n", name);
    return LM_ERROR;
}

} // namespace

int dlevmar_der(LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n, int itmax,
                const double* opts, double* info, double* work, double* covar, void* adata)
{
    if (!jacf)
        return reportMissingJacobian("dlevmar_der");
    Fit fit = makeFit("dlevmar_der", func, jacf, p, x, m, n, itmax, opts, info, work, covar, adata);
    return fit.run();
}

int dlevmar_dif(LevmarFunc func, double* p, const double* x, int m, int n, int itmax, const double* opts,
                double* info, double* work, double* covar, void* adata)
{
    Fit fit = makeFit("dlevmar_dif", func, nullptr, p, x, m, n, itmax, opts, info, work, covar, adata);
    return fit.run();
}

int dlevmar_bc_der(LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n,
                   const double* lb, const double* ub, const double* dscl, int itmax, const double* opts,
                   double* info, double* work, double* covar, void* adata)
{
    if (!jacf)
        return reportMissingJacobian("dlevmar_bc_der");
    Fit fit = makeFit("dlevmar_bc_der", func, jacf, p, x, m, n, itmax, opts, info, work, covar, adata);
    fit.bounded = true;
    fit.lb = lb;
    fit.ub = ub;
    fit.dscl = dscl;
    return fit.run();
}

int dlevmar_bc_dif(LevmarFunc func, double* p, const double* x, int m, int n, const double* lb,
                   const double* ub, const double* dscl, int itmax, const double* opts, double* info,
                   double* work, double* covar, void* adata)
{
    Fit fit = makeFit("dlevmar_bc_dif", func, nullptr, p, x, m, n, itmax, opts, info, work, covar, adata);
    fit.bounded = true;
    fit.lb = lb;
    fit.ub = ub;
    fit.dscl = dscl;
    return fit.run();
}

} // namespace zefo
