// The damped normal equations of the free parameters, solved by Cholesky factorisation.
#include "levmar/levmar_fit.h"

#include <algorithm>
#include <cmath>

namespace zefo::levmar_detail {

// Solves (A_FF + mu I) h_F = g_F for the free parameters F in place (Cholesky); h is zero elsewhere.
// The system is small (free parameters squared) and symmetric: its lower factor L (A = L L^T) replaces
// the lower triangle of m_system column by column; a pivot that is not positive means the damped matrix
// is not positive definite and the step fails.
bool Fit::solveDamped(int freeCount, double mu)
{
    std::fill(m_h, m_h + m, 0.0);
    if (freeCount == 0)
        return true;
    const int k = freeCount;
    double* const l = m_system;   // k x k, column-major
    double* const x = m_rhs;
    for (int a = 0; a < k; ++a) {
        for (int b = 0; b < k; ++b)
            l[a + b * k] = m_jtj[m_free[a] + m_free[b] * m];
        l[a + a * k] += mu;
        x[a] = m_g[m_free[a]];
    }
    for (int j = 0; j < k; ++j) {
        double pivot = l[j + j * k];
        for (int p = 0; p < j; ++p)
            pivot -= l[j + p * k] * l[j + p * k];
        if (!(pivot > 0.0))
            return false;
        const double diagonal = std::sqrt(pivot);
        l[j + j * k] = diagonal;
        for (int i = j + 1; i < k; ++i) {
            double sum = l[i + j * k];
            for (int p = 0; p < j; ++p)
                sum -= l[i + p * k] * l[j + p * k];
            l[i + j * k] = sum / diagonal;
        }
    }
    for (int i = 0; i < k; ++i) {   // L y = g
        double sum = x[i];
        for (int p = 0; p < i; ++p)
            sum -= l[i + p * k] * x[p];
        x[i] = sum / l[i + i * k];
    }
    for (int i = k - 1; i >= 0; --i) {   // L^T h = y
        double sum = x[i];
        for (int p = i + 1; p < k; ++p)
            sum -= l[p + i * k] * x[p];
        x[i] = sum / l[i + i * k];
    }
    for (int a = 0; a < k; ++a) {
        if (!std::isfinite(x[a]))
            return false;
        m_h[m_free[a]] = x[a];
    }
    return true;
}

} // namespace zefo::levmar_detail
