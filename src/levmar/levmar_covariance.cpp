// The covariance of the fitted parameters from the pseudo-inverse of J^T J.
#include "levmar/levmar_fit.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>

#include <algorithm>

namespace zefo::levmar_detail {

namespace {
using MatrixMap = Eigen::Map<Eigen::MatrixXd>;
} // namespace

// covar = pinv(J^T J) * e^T e / (n - rank), back in the caller's parameters.
void Fit::computeCovariance()
{
    const MatrixMap jtj(m_jtj, m, m);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(jtj);
    MatrixMap cov(covar, m, m);
    if (eigen.info() != Eigen::Success) {
        cov.setZero();
        return;
    }
    const Eigen::VectorXd& values = eigen.eigenvalues();
    const double cut = std::max(values.cwiseAbs().maxCoeff(), DBL_MIN) * m * DBL_EPSILON;
    Eigen::VectorXd inverse(m);
    int rank = 0;
    for (int j = 0; j < m; ++j) {
        inverse(j) = values(j) > cut ? 1.0 / values(j) : 0.0;
        rank += values(j) > cut ? 1 : 0;
    }
    const double factor = n > rank ? m_sumsq / (n - rank) : 1.0;
    cov = eigen.eigenvectors() * (factor * inverse).asDiagonal() * eigen.eigenvectors().transpose();
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b)
            cov(a, b) *= m_scale[a] * m_scale[b];
}

} // namespace zefo::levmar_detail
