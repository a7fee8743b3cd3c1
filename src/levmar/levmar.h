#pragma once
// Levenberg-Marquardt non-linear least squares in double precision, with the calling conventions of the
// levmar library: a model func maps the parameters p (m values) to the predicted measurements hx (n values),
// and the minimiser seeks p such that hx best matches the measurement vector x in the least-squares sense.
//
// Options array opts (null: the defaults below):
//   opts[0]  mu       scale factor of the initial damping: mu0 = opts[0] * max_i (J^T J)_ii
//   opts[1]  epsilon1 stop when the gradient ||J^T e||_inf <= epsilon1 (the projected gradient in the box
//                     variants, so that a minimum on a bound also stops here)
//   opts[2]  epsilon2 stop when the step ||Dp||_2 <= epsilon2 * (||p||_2 + epsilon2)
//   opts[3]  epsilon3 stop when the sum of squares e^T e <= epsilon3
//   opts[4]  delta    finite-difference step of the *_dif variants: max(|delta|, sqrt(eps) |p_j|) forward,
//                     max(|delta|, cbrt(eps) |p_j|) central; a negative delta asks for central differences
//                     from the start (more accurate, twice the evaluations). A forward-difference fit that
//                     would stop by reasons 2 or 5 goes on with central differences before it gives up.
// The *_der variants read only opts[0..3].
//
// Information array info (LM_INFO_SZ values, null when not wanted). As in levmar, the "||.||_2" entries of
// e and Dp are squared Euclidean norms (sums of squares):
//   [0] e^T e at the initial p         [1] e^T e at the solution       [2] ||J^T e||_inf (projected when boxed)
//   [3] ||Dp||^2 of the last accepted step                            [4] mu / max_i (J^T J)_ii
//   [5] iterations   [6] reason for stopping (below)   [7] function evaluations   [8] Jacobian evaluations
//   [9] linear systems solved, i.e. attempts at reducing the error
// Reasons: 1 small gradient; 2 small Dp; 3 itmax reached; 4 singular matrix (restart from the current p with
// a larger mu); 5 no further error reduction possible (restart with a larger mu); 6 small e^T e; 7 invalid
// (NaN or Inf) values from func at the starting point, or from the user's Jacobian.
//
// Return value: the number of iterations (>= 0), or LM_ERROR for bad arguments, a failed memory request,
// and stops 4 and 7. A bad argument or failed request is also reported on the standard error stream.
//
// work: at least LM_*_WORKSZ(m, n) doubles, or null to let the call allocate. covar: null, or m x m doubles
// that receive the covariance of the fitted p, pinv(J^T J) * e^T e / (n - rank); with no degree of freedom
// left (n <= rank) the unscaled pinv(J^T J), i.e. unit variance of the measurements.
// Jacobians are stored row by row: j[i * m + k] = d hx_i / d p_k.
#include <cstddef>

namespace zefo {

using LevmarFunc = void (*)(double* p, double* hx, int m, int n, void* adata);
using LevmarJacobian = void (*)(double* p, double* j, int m, int n, void* adata);

constexpr int LM_OPTS_SZ = 5;
constexpr int LM_INFO_SZ = 10;
constexpr int LM_ERROR = -1;
constexpr double LM_INIT_MU = 1e-3;
constexpr double LM_STOP_THRESH = 1e-17;
constexpr double LM_DIFF_DELTA = 1e-6;

// The texts of a minimisation's log: the names of the entries of info and opts, and the termination reason
// that info[6] gives (1 .. 7; null for another value).
extern const char* const kLevmarInfoNames[LM_INFO_SZ];
extern const char* const kLevmarOptionNames[LM_OPTS_SZ];
const char* LevmarTerminationReason(double reason);

// Sizes (in doubles) of the work buffers; npar = m parameters, nmeas = n measurements.
constexpr std::size_t LM_DER_WORKSZ(int npar, int nmeas)
{
    const std::size_t m = static_cast<std::size_t>(npar), n = static_cast<std::size_t>(nmeas);
    return 2 * n + 4 * m + n * m + m * m;
}
constexpr std::size_t LM_DIF_WORKSZ(int npar, int nmeas)
{
    const std::size_t m = static_cast<std::size_t>(npar), n = static_cast<std::size_t>(nmeas);
    return 4 * n + 4 * m + n * m + m * m;
}
constexpr std::size_t LM_BC_DER_WORKSZ(int npar, int nmeas) { return LM_DER_WORKSZ(npar, nmeas); }
constexpr std::size_t LM_BC_DIF_WORKSZ(int npar, int nmeas) { return LM_DIF_WORKSZ(npar, nmeas); }

// Unconstrained fit with the analytic Jacobian jacf. x null means a zero measurement vector.
int dlevmar_der(LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n, int itmax,
                const double* opts, double* info, double* work, double* covar, void* adata);

// Unconstrained fit with a finite-difference Jacobian.
int dlevmar_dif(LevmarFunc func, double* p, const double* x, int m, int n, int itmax, const double* opts,
                double* info, double* work, double* covar, void* adata);

// Fits with lb <= p <= ub (either array null: no bound on that side; +-HUGE_VAL or the largest double
// also mean none). A starting p outside the box is moved onto it; lb > ub is an error. dscl, when not null,
// holds m non-zero scale factors: the minimiser works on p / dscl, which helps when parameters differ by
// orders of magnitude. The finite-difference variant never evaluates func outside the box.
int dlevmar_bc_der(LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n,
                   const double* lb, const double* ub, const double* dscl, int itmax, const double* opts,
                   double* info, double* work, double* covar, void* adata);
int dlevmar_bc_dif(LevmarFunc func, double* p, const double* x, int m, int n, const double* lb,
                   const double* ub, const double* dscl, int itmax, const double* opts, double* info,
                   double* work, double* covar, void* adata);

// Checks jacf against func at p (the gradient check of MINPACK's CHKDER): err[i] near 1 means row i of the
// Jacobian is probably right, near 0 probably wrong (above 0.5: probably right). A row whose residual is
// exactly 0 at p or at the shifted point, or does not change along the step, cannot be confirmed and gets 0.
void dlevmar_chkjac(LevmarFunc func, LevmarJacobian jacf, double* p, int m, int n, void* adata, double* err);

} // namespace zefo
