// The damped normal equations of the free parameters, solved by Cholesky factorisation.
#include "levmar/levmar_fit.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <algorithm>

namespace zefo::levmar_detail {

namespace {
using MatrixMap = Eigen::Map<Eigen::MatrixXd>;
using VectorMap = Eigen::Map<Eigen::VectorXd>;
} // namespace

// Solves (A_FF + mu I) h_F = g_F for the free parameters F in place (Cholesky); h is zero elsewhere.
bool Fit::solveDamped(int freeCount, double mu)
{
    std::fill(m_h, m_h + m, 0.0);
    if (freeCount == 0)
        return true;
    const MatrixMap jtj(m_jtj, m, m);
    MatrixMap whole(m_system, freeCount, freeCount);
    VectorMap rhs(m_rhs, freeCount);
    for (int a = 0; a < freeCount; ++a) {
        for (int b = 0; b < freeCount; ++b)
            whole(a, b) = jtj(m_free[a], m_free[b]);
        whole(a, a) += mu;
        rhs(a) = m_g[m_free[a]];
    }
    Eigen::Ref<Eigen::MatrixXd> system(whole);
    Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>> llt(system);
    if (llt.info() != Eigen::Success)
        return false;
    llt.solveInPlace(rhs);
    for (int a = 0; a < freeCount; ++a) {
        if (!std::isfinite(rhs(a)))
            return false;
        m_h[m_free[a]] = rhs(a);
    }
    return true;
}

} // namespace zefo::levmar_detail
