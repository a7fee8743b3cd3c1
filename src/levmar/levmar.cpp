// The levmar entry points: unconstrained and box-constrained Levenberg-Marquardt, with an analytic or a
// finite-difference Jacobian (the minimiser is levmar_fit.h).
#include "levmar/levmar.h"

#include "levmar/levmar_fit.h"

#include <cstdio>

namespace zefo {

using levmar_detail::Fit;
using levmar_detail::makeFit;

namespace {

// Gives its callers LM_ERROR to return at once, so a missing Jacobian ends the call before a Fit
// is built and with p and info untouched.
int reportMissingJacobian(const char* name)
{
    std::fprintf(stderr, "%s(): no function given for the Jacobian\n", name);
    return LM_ERROR;
}

} // namespace

// Entry i names info[i], so the order here must follow the info layout in levmar.h; index 6, for
// instance, is the value LevmarTerminationReason takes.
const char* const kLevmarInfoNames[LM_INFO_SZ] = {
    "||e||_2 at initial p",
    "||e||_2",
    "||J^T e||_inf",
    "||Dp||_2",
    "mu/max[J^T J]_ii",
    "# iterations",
    "reason for terminating",
    "# function evaluations",
    "# Jacobian evaluations",
    "# linear systems solved, i.e. # attempts for reducing error",
};

// Indexed like opts, so the last name belongs to opts[4], which only the finite-difference
// variants read.
const char* const kLevmarOptionNames[LM_OPTS_SZ] = {
    "mu", "epsilon1  ||J^T e||_inf", "epsilon2  ||Dp||_2", "epsilon3  ||e||_2", "delta      aprrox.step",
};

const char* LevmarTerminationReason(double reason)
{
    static const char* const kReasons[7] = {
        "1 - stopped by small gradient J^T e",
        "2 - stopped by small Dp",
        "3 - stopped by itmax",
        "4 - singular matrix. Restart from current p with increased mu",
        "5 - no further error reduction is possible. Restart with increased mu",
        "6 - stopped by small ||e||_2",
        "7 - stopped by invalid (i.e. NaN or Inf) \"func\" values. This is a user error",
    };
    // Reasons count from 1 and the table from 0: 6.0 picks index 5, the small ||e||_2 text. 0, 8
    // and NaN fail the comparisons and give null.
    return reason > 0.0 && reason <= 7.0 ? kReasons[static_cast<int>(reason) - 1] : nullptr;
}

int dlevmar_der(LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n, int itmax,
                const double* opts, double* info, double* work, double* covar, void* adata)
{
    // Must come before makeFit: a null Jacobian is what dlevmar_dif hands over on purpose, so a
    // forgotten one could not be told apart later.
    if (!jacf)
        return reportMissingJacobian("dlevmar_der");
    Fit fit = makeFit("dlevmar_der", func, jacf, p, x, m, n, itmax, opts, info, work, covar, adata);
    return fit.run();
}

// A caller's own work buffer must follow LM_DIF_WORKSZ, 2 * n doubles more than the analytic
// variant: for m = 3 and n = 10, 91 instead of 71.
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
    // makeFit takes no box arguments, so the bounds and scales have to be set between it and
    // run().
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
    // Joins the null Jacobian of dlevmar_dif with the box setup of dlevmar_bc_der.
    Fit fit = makeFit("dlevmar_bc_dif", func, nullptr, p, x, m, n, itmax, opts, info, work, covar, adata);
    fit.bounded = true;
    fit.lb = lb;
    fit.ub = ub;
    fit.dscl = dscl;
    return fit.run();
}

} // namespace zefo
