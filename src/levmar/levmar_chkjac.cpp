// The check of a user's Jacobian against finite differences.
#include "levmar/levmar.h"

#include "levmar/levmar_fit.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace zefo {

using levmar_detail::tryAllocate;

// Gradient check of J. J. More, B. S. Garbow, K. E. Hillstrom, "User guide for MINPACK-1", Argonne National
// Laboratory report ANL-80-74 (1980), subroutine CHKDER: compares the change of func along a small step with
// the change the Jacobian predicts, and grades the agreement on a logarithmic scale from 0 to 1.
void dlevmar_chkjac(LevmarFunc func, LevmarJacobian jacf, double* p, int m, int n, void* adata, double* err)
{
    if (!func || !jacf || !p || !err || m < 1 || n < 1) {
        std::fprintf(stderr, "dlevmar_chkjac(): bad arguments (m = %d, n = %d)\n", m, n);
        return;
    }
    const std::size_t mm = static_cast<std::size_t>(m), nn = static_cast<std::size_t>(n);
    auto memory = tryAllocate<double>(2 * nn + nn * mm + mm);
    if (!memory) {
        std::fprintf(stderr, "dlevmar_chkjac(): memory allocation request failed (m = %d, n = %d)\n", m, n);
        return;
    }
    double* fvec = memory.get();
    double* fvecp = fvec + nn;
    double* fjac = fvecp + nn;
    double* pp = fjac + nn * mm;

    const double epsmch = DBL_EPSILON;
    const double eps = std::sqrt(epsmch);
    func(p, fvec, m, n, adata);
    jacf(p, fjac, m, n, adata);
    for (int j = 0; j < m; ++j) {
        const double step = p[j] != 0.0 ? eps * std::fabs(p[j]) : eps;
        pp[j] = p[j] + step;
    }
    func(pp, fvecp, m, n, adata);

    const double epsf = 100.0 * epsmch;
    const double epslog = std::log10(eps);
    for (int i = 0; i < n; ++i) {
        // The change predicted by row i of the Jacobian along the step, divided by eps.
        double predicted = 0.0;
        for (int j = 0; j < m; ++j)
            predicted += (p[j] != 0.0 ? std::fabs(p[j]) : 1.0) * fjac[i * m + j];
        double mismatch = 1.0;
        if (fvec[i] != 0.0 && fvecp[i] != 0.0 && std::fabs(fvecp[i] - fvec[i]) >= epsf * std::fabs(fvec[i]))
            mismatch = eps * std::fabs((fvecp[i] - fvec[i]) / eps - predicted)
                       / (std::fabs(fvec[i]) + std::fabs(fvecp[i]));
        err[i] = 1.0;
        if (mismatch > epsmch && mismatch < eps)
            err[i] = (std::log10(mismatch) - epslog) / epslog;
        if (mismatch >= eps)
            err[i] = 0.0;
    }
}

} // namespace zefo
