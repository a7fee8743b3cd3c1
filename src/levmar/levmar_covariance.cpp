// The covariance of the fitted parameters from the pseudo-inverse of J^T J.
//
// J^T J is a small symmetric matrix (parameters x parameters): its eigen-decomposition by cyclic Jacobi
// rotations (Golub & Van Loan, Matrix Computations, 4th ed., section 8.5) is exact to rounding, converges
// quadratically after the first sweeps and costs a few hundred operations for the handful of parameters
// of a fit.
#include "levmar/levmar_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zefo::levmar_detail {

namespace {

// Sweeps after which a symmetric matrix has always converged in practice (about 6-10 for m <= 20).
constexpr int kMaxJacobiSweeps = 60;

// Diagonalises the symmetric m x m matrix a (column-major, overwritten: its diagonal holds the eigenvalues
// afterwards) and fills v with the eigenvectors as columns. False when the rotations did not converge.
bool jacobiEigen(double* a, double* v, int m)
{
    const auto at = [m](double* matrix, int row, int column) -> double& { return matrix[row + column * m]; };
    std::fill(v, v + m * m, 0.0);
    for (int j = 0; j < m; ++j)
        at(v, j, j) = 1.0;
    for (int sweep = 0; sweep < kMaxJacobiSweeps; ++sweep) {
        double off = 0.0;
        for (int q = 1; q < m; ++q)
            for (int p = 0; p < q; ++p)
                off += std::fabs(at(a, p, q));
        if (off == 0.0)
            return true;
        if (!std::isfinite(off))
            return false;
        for (int q = 1; q < m; ++q) {
            for (int p = 0; p < q; ++p) {
                const double apq = at(a, p, q);
                if (apq == 0.0)
                    continue;
                const double app = at(a, p, p), aqq = at(a, q, q);
                // After the first sweeps an element below the rounding of both diagonal entries is zero.
                if (sweep > 3 && std::fabs(app) + 100.0 * std::fabs(apq) == std::fabs(app)
                    && std::fabs(aqq) + 100.0 * std::fabs(apq) == std::fabs(aqq)) {
                    at(a, p, q) = at(a, q, p) = 0.0;
                    continue;
                }
                // The rotation that zeroes a_pq, with the smaller of the two angles (|t| <= 1).
                const double theta = (aqq - app) / (2.0 * apq);
                const double t = std::fabs(theta) > 1e150
                                     ? 0.5 / theta
                                     : std::copysign(1.0, theta) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                at(a, p, p) = app - t * apq;
                at(a, q, q) = aqq + t * apq;
                at(a, p, q) = at(a, q, p) = 0.0;
                for (int r = 0; r < m; ++r) {
                    if (r != p && r != q) {
                        const double arp = at(a, r, p), arq = at(a, r, q);
                        at(a, r, p) = at(a, p, r) = c * arp - s * arq;
                        at(a, r, q) = at(a, q, r) = s * arp + c * arq;
                    }
                    const double vrp = at(v, r, p), vrq = at(v, r, q);
                    at(v, r, p) = c * vrp - s * vrq;
                    at(v, r, q) = s * vrp + c * vrq;
                }
            }
        }
    }
    return false;
}

} // namespace

// covar = pinv(J^T J) * e^T e / (n - rank), back in the caller's parameters. Eigenvalues below
// m * eps * the largest count as zero (the rank-deficient directions get no variance).
void Fit::computeCovariance()
{
    const auto scratch = tryAllocate<double>(static_cast<std::size_t>(2 * m * m + m));
    double* const a = scratch.get();
    if (a == nullptr) {
        std::fill(covar, covar + m * m, 0.0);
        return;
    }
    double* const v = a + m * m;
    double* const inverse = v + m * m;
    std::copy(m_jtj, m_jtj + m * m, a);
    if (!jacobiEigen(a, v, m)) {
        std::fill(covar, covar + m * m, 0.0);
        return;
    }
    double largest = DBL_MIN;
    for (int j = 0; j < m; ++j)
        largest = std::max(largest, std::fabs(a[j + j * m]));
    const double cut = largest * m * DBL_EPSILON;
    int rank = 0;
    for (int j = 0; j < m; ++j) {
        const double value = a[j + j * m];
        inverse[j] = value > cut ? 1.0 / value : 0.0;
        rank += value > cut ? 1 : 0;
    }
    const double factor = n > rank ? m_sumsq / (n - rank) : 1.0;
    for (int col = 0; col < m; ++col) {
        for (int row = 0; row < m; ++row) {
            double sum = 0.0;
            for (int k = 0; k < m; ++k)
                sum += v[row + k * m] * v[col + k * m] * inverse[k];
            covar[row + col * m] = factor * sum * (m_scale[row] * m_scale[col]);
        }
    }
}

} // namespace zefo::levmar_detail
