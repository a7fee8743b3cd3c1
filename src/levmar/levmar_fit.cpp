// The iteration of the minimiser: arguments, scaling, finite differences, normal equations and the damping
// loop.
#include "levmar/levmar_fit.h"

#include <algorithm>
#include <cstdio>

namespace zefo::levmar_detail {

bool Fit::checkArguments() const
{
    const char* problem = nullptr;
    if (!func)
        problem = "no function to fit";
    else if (!p)
        problem = "no parameter vector";
    else if (m < 1 || n < 1)
        problem = "at least one parameter and one measurement are needed";
    if (problem) {
        std::fprintf(stderr, "%s(): %s (m = %d, n = %d)\n", name, problem, m, n);
        return false;
    }
    if (bounded) {
        for (int j = 0; j < m; ++j) {
            const double lo = lb ? lb[j] : -kInf, hi = ub ? ub[j] : kInf;
            if (std::isnan(lo) || std::isnan(hi) || lo > hi) {
                std::fprintf(stderr, "%s(): lower bound %g of parameter %d exceeds its upper bound %g\n", name,
                             lo, j, hi);
                return false;
            }
            if (dscl && (dscl[j] == 0.0 || !std::isfinite(dscl[j]))) {
                std::fprintf(stderr, "%s(): scale factor %g of parameter %d is not a finite non-zero number\n",
                             name, dscl[j], j);
                return false;
            }
        }
    }
    return true;
}

bool Fit::allocate()
{
    const std::size_t mm = static_cast<std::size_t>(m), nn = static_cast<std::size_t>(n);
    const bool dif = jacf == nullptr;
    if (!work) {
        m_ownWork = tryAllocate<double>(dif ? LM_DIF_WORKSZ(m, n) : LM_DER_WORKSZ(m, n));
        work = m_ownWork.get();
    }
    m_scratch = tryAllocate<double>(mm * mm + 7 * mm + nn);
    m_free = tryAllocate<int>(mm);
    if (!work || !m_scratch || !m_free) {
        std::fprintf(stderr, "%s(): memory allocation request failed (m = %d, n = %d)\n", name, m, n);
        return false;
    }
    double* w = work;
    m_e = w;        w += nn;
    m_hx = w;       w += nn;
    if (dif) {
        m_hxx = w;  w += nn;
        m_hxm = w;  w += nn;
    }
    m_jac = w;      w += nn * mm;
    m_jtj = w;      w += mm * mm;
    m_g = w;        w += mm;
    m_h = w;        w += mm;
    m_qTrial = w;   w += mm;
    m_aux = w;

    double* s = m_scratch.get();
    m_system = s;   s += mm * mm;
    m_q = s;        s += mm;
    m_pUser = s;    s += mm;
    m_scale = s;    s += mm;
    m_lo = s;       s += mm;
    m_hi = s;       s += mm;
    m_rhs = s;      s += mm;
    m_hxTrial = s;
    return true;
}

void Fit::setUpScaledProblem()
{
    for (int j = 0; j < m; ++j) {
        const double s = dscl ? dscl[j] : 1.0;
        m_scale[j] = s;
        m_q[j] = p[j] / s;
        double lo = -kInf, hi = kInf;
        if (bounded) {
            // The largest finite double stands for "no bound", as in callers that cannot write infinity.
            lo = (lb && lb[j] > -DBL_MAX ? lb[j] : -kInf) / s;
            hi = (ub && ub[j] < DBL_MAX ? ub[j] : kInf) / s;
            if (s < 0.0)
                std::swap(lo, hi);
            m_q[j] = std::clamp(m_q[j], lo, hi);
        }
        m_lo[j] = lo;
        m_hi[j] = hi;
    }
}

double Fit::evaluate(const double* q, double* hx)
{
    for (int j = 0; j < m; ++j)
        m_pUser[j] = m_scale[j] * q[j];
    func(m_pUser, hx, m, n, adata);
    ++m_nfev;
    double sumsq = 0.0;
    for (int i = 0; i < n; ++i) {
        const double e = (x ? x[i] : 0.0) - hx[i];
        sumsq += e * e;
    }
    return sumsq;
}

double Fit::diffStep(int k) const
{
    const double relative = m_central ? kRelativeCentralStep : kRelativeForwardStep;
    const double d = std::max(relative * std::fabs(m_q[k]), m_delta);
    return d > 0.0 ? d : LM_DIFF_DELTA;
}

bool Fit::computeJacobian()
{
    ++m_njev;
    if (jacf) {
        for (int j = 0; j < m; ++j)
            m_pUser[j] = m_scale[j] * m_q[j];
        jacf(m_pUser, m_jac, m, n, adata);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < m; ++k)
                m_jac[i * m + k] *= m_scale[k];
    } else {
        for (int k = 0; k < m; ++k) {
            const double qk = m_q[k];
            const double d = diffStep(k);
            // Stay inside the box: a model may be undefined beyond its bounds.
            const bool forwardOk = qk + d <= m_hi[k];
            const bool backwardOk = qk - d >= m_lo[k];
            if (m_central && forwardOk && backwardOk) {
                m_q[k] = qk + d;
                evaluate(m_q, m_hxx);
                m_q[k] = qk - d;
                evaluate(m_q, m_hxm);
                m_q[k] = qk;
                for (int i = 0; i < n; ++i)
                    m_jac[i * m + k] = (m_hxx[i] - m_hxm[i]) / (2.0 * d);
            } else {
                // A box narrower than the step: the longer way to a bound; none when p_k is fixed.
                const double up = m_hi[k] - qk, down = qk - m_lo[k];
                const double step = forwardOk ? d : backwardOk ? -d : up >= down ? up : -down;
                if (step == 0.0) {
                    for (int i = 0; i < n; ++i)
                        m_jac[i * m + k] = 0.0;
                    continue;
                }
                m_q[k] = qk + step;
                evaluate(m_q, m_hxx);
                m_q[k] = qk;
                for (int i = 0; i < n; ++i)
                    m_jac[i * m + k] = (m_hxx[i] - m_hx[i]) / step;
            }
        }
    }
    for (std::size_t i = 0, size = static_cast<std::size_t>(n) * m; i < size; ++i)
        if (!std::isfinite(m_jac[i]))
            return false;
    return true;
}

void Fit::normalEquations(double* maxDiag)
{
    // J is n x m row by row, J^T J m x m column-major (symmetric: the upper triangle mirrored).
    std::fill(m_jtj, m_jtj + m * m, 0.0);
    std::fill(m_g, m_g + m, 0.0);
    for (int i = 0; i < n; ++i) {
        const double* row = m_jac + static_cast<std::size_t>(i) * m;
        for (int b = 0; b < m; ++b) {
            const double jb = row[b];
            for (int a = 0; a <= b; ++a)
                m_jtj[a + b * m] += row[a] * jb;
            m_g[b] += jb * m_e[i];
        }
    }
    double largest = -kInf;
    for (int b = 0; b < m; ++b) {
        for (int a = 0; a < b; ++a)
            m_jtj[b + a * m] = m_jtj[a + b * m];
        largest = std::max(largest, m_jtj[b + b * m]);
    }
    *maxDiag = largest;
}

// Largest component of the projected gradient step P(q + g) - q (just g without bounds): zero exactly at a
// stationary point of e^T e on the box. Written so that a gradient far below the rounding unit of q is kept.
double Fit::gradientMeasure() const
{
    double largest = 0.0;
    for (int j = 0; j < m; ++j)
        largest = std::max(largest, std::fabs(std::clamp(m_g[j], m_lo[j] - m_q[j], m_hi[j] - m_q[j])));
    return largest;
}

// Parameters on a bound that the descent direction pushes outwards stay where they are; the step is solved
// for the others (the projected Newton idea: SIAM J. Control Optim. 20 (1982) 221).
int Fit::collectFreeParameters()
{
    int count = 0;
    for (int j = 0; j < m; ++j) {
        const bool heldLow = m_q[j] <= m_lo[j] && m_g[j] < 0.0;
        const bool heldHigh = m_q[j] >= m_hi[j] && m_g[j] > 0.0;
        if (!heldLow && !heldHigh)
            m_free[count++] = j;
    }
    return count;
}

void Fit::fillInfo(double initialSumsq, double mu, double maxDiag, int iterations, int stop) const
{
    if (!info)
        return;
    info[0] = initialSumsq;
    info[1] = m_sumsq;
    info[2] = m_gradient;
    info[3] = m_lastStep2;
    info[4] = maxDiag > 0.0 ? mu / maxDiag : mu;
    info[5] = iterations;
    info[6] = stop;
    info[7] = m_nfev;
    info[8] = m_njev;
    info[9] = m_nlss;
}

// Levenberg-Marquardt with Nielsen's damping update, after K. Madsen, H. B. Nielsen, O. Tingleff, "Methods
// for non-linear least squares problems", 2nd ed., IMM, DTU (2004), Algorithm 3.16; with bounds, each step is
// projected onto the box and judged by its own gain ratio.
int Fit::run()
{
    if (!checkArguments())
        return LM_ERROR;
    if (opts) {
        m_tau = opts[0];
        m_eps1 = opts[1];
        m_eps2 = opts[2];
        m_eps3 = opts[3];
        if (!jacf) {
            m_delta = std::fabs(opts[4]);
            m_central = opts[4] < 0.0;
        }
    }
    if (!allocate())
        return LM_ERROR;
    setUpScaledProblem();

    m_sumsq = evaluate(m_q, m_hx);
    for (int i = 0; i < n; ++i)
        m_e[i] = (x ? x[i] : 0.0) - m_hx[i];
    const double initialSumsq = m_sumsq;

    int stop = std::isfinite(m_sumsq) ? 0 : 7;
    int k = 0;
    double mu = 0.0, nu = 2.0, maxDiag = 0.0;
    bool jacobianCurrent = false;
    bool restartDamping = true;
    while (!stop) {
        if (k >= itmax) {
            stop = 3;
            break;
        }
        if (!computeJacobian()) {
            stop = 7;
            break;
        }
        jacobianCurrent = true;
        normalEquations(&maxDiag);
        m_gradient = gradientMeasure();
        if (m_gradient <= m_eps1) {
            stop = 1;
            break;
        }
        if (m_sumsq <= m_eps3) {
            stop = 6;
            break;
        }
        if (restartDamping) {
            mu = m_tau * (maxDiag > 0.0 ? maxDiag : 1.0);
            restartDamping = false;
        }
        const int freeCount = collectFreeParameters();

        // Damped steps until one reduces the error.
        for (;;) {
            bool reduced = false;
            if (solveDamped(freeCount, mu)) {
                ++m_nlss;
                double step2 = 0.0, q2 = 0.0;
                bool roundingLevel = true;   // no component moves by more than a few units of rounding
                for (int j = 0; j < m; ++j) {
                    m_qTrial[j] = std::clamp(m_q[j] + m_h[j], m_lo[j], m_hi[j]);
                    m_h[j] = m_qTrial[j] - m_q[j];
                    step2 += m_h[j] * m_h[j];
                    q2 += m_q[j] * m_q[j];
                    roundingLevel = roundingLevel && std::fabs(m_h[j]) <= 4.0 * DBL_EPSILON * std::fabs(m_q[j]);
                }
                const double stepNorm = std::sqrt(step2), qNorm = std::sqrt(q2);
                if (stepNorm <= m_eps2 * (qNorm + m_eps2) || roundingLevel) {
                    stop = 2;
                    break;
                }
                // A step beyond all numerical sense comes from a (nearly) singular system.
                if (stepNorm >= (qNorm + 1.0) / DBL_EPSILON) {
                    stop = 4;
                    break;
                }
                const double trialSumsq = evaluate(m_qTrial, m_hxTrial);
                // Reduction predicted by the linear model of the residuals for the step actually taken.
                double predicted = 0.0;
                for (int a = 0; a < m; ++a) {
                    double aux = 0.0;
                    for (int b = 0; b < m; ++b)
                        aux += m_jtj[a + b * m] * m_h[b];
                    m_aux[a] = aux;
                    predicted += m_h[a] * (2.0 * m_g[a] - aux);
                }
                // e^T e - e'^T e' summed as (e - e')(e + e'): no cancellation of two nearly equal sums.
                double actual = 0.0;
                for (int i = 0; i < n; ++i) {
                    const double change = m_hxTrial[i] - m_hx[i];
                    actual += change * (2.0 * m_e[i] - change);
                }
                if (std::isfinite(trialSumsq) && predicted > 0.0 && actual > 0.0) {
                    const double rho = actual / predicted;
                    const double t = 2.0 * rho - 1.0;
                    mu *= std::max(1.0 / 3.0, 1.0 - t * t * t);
                    nu = 2.0;
                    std::copy(m_qTrial, m_qTrial + m, m_q);
                    std::copy(m_hxTrial, m_hxTrial + n, m_hx);
                    for (int i = 0; i < n; ++i)
                        m_e[i] = (x ? x[i] : 0.0) - m_hx[i];
                    m_sumsq = trialSumsq;
                    m_lastStep2 = step2;
                    jacobianCurrent = false;
                    reduced = true;
                }
            }
            if (reduced)
                break;
            // No reduction (or no solution of the damped system): more damping, a shorter step.
            mu = mu > 0.0 ? mu * nu : m_tau > 0.0 ? m_tau : LM_INIT_MU;
            nu *= 2.0;
            if (nu > kMaxNu || !std::isfinite(mu)) {
                stop = 5;
                break;
            }
        }
        ++k;
        // A forward-difference Jacobian may be too coarse to go on near the minimum: polish with central
        // differences before giving up.
        if ((stop == 2 || stop == 5) && !jacf && !m_central) {
            m_central = true;
            stop = 0;
            nu = 2.0;
            restartDamping = true;
        }
    }

    if (covar) {
        if (stop != 7 && !jacobianCurrent && computeJacobian())
            normalEquations(&maxDiag);
        if (stop == 7)
            std::fill(covar, covar + m * m, 0.0);
        else
            computeCovariance();
    }
    for (int j = 0; j < m; ++j)
        p[j] = m_scale[j] * m_q[j];
    fillInfo(initialSumsq, mu, maxDiag, k, stop);
    return stop == 4 || stop == 7 ? LM_ERROR : k;
}

Fit makeFit(const char* name, LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n,
            int itmax, const double* opts, double* info, double* work, double* covar, void* adata)
{
    Fit fit;
    fit.name = name;
    fit.func = func;
    fit.jacf = jacf;
    fit.p = p;
    fit.x = x;
    fit.m = m;
    fit.n = n;
    fit.itmax = itmax;
    fit.opts = opts;
    fit.info = info;
    fit.work = work;
    fit.covar = covar;
    fit.adata = adata;
    return fit;
}

} // namespace zefo::levmar_detail
