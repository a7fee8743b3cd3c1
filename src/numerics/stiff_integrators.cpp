#include "numerics/stiff_integrators.h"

#include "numerics/linear_algebra.h"
#include "numerics/stream_output.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <vector>

namespace zefo {

namespace {

// Arrays of n values in index convention B (0 or 1): element 0 of a one-based array is allocated, unused.
template <int B>
std::vector<double> workVector(int n)
{
    return std::vector<double>(static_cast<std::size_t>(n + B), 0.0);
}

// The LU pair of each convention: the one-based pair says nothing about an all-zero row, the zero-based one
// reports it.
template <int B>
void decompose(double** a, int n, int* indx, double* d)
{
    if constexpr (B == 1)
        LuDecompose(a, n, indx, d);
    else
        ludcmp(a, n, indx, d);
}

template <int B>
void substitute(double** a, int n, const int* indx, double* b)
{
    if constexpr (B == 1)
        LuBackSubstitute(a, n, indx, b);
    else
        lubksb(a, n, indx, b);
}

// Ref: ACM Trans. Math. Softw. 8 (1982) 93, and Numer. Math. 33 (1979)
// 55: fourth-order Rosenbrock method with gamma = 1/2 and an embedded third-order solution, written for
// stages g_i solving (I / (gamma h) - J) g_i = f(y0 + sum a_ij g_j) + sum (c_ij / h) g_j + h c_iX df/dx.
// Stage 4 uses the derivative of stage 3 (a_4j = a_3j).
constexpr double kGam = 1.0 / 2.0;
constexpr double kA21 = 2.0, kA31 = 48.0 / 25.0, kA32 = 6.0 / 25.0;
constexpr double kC21 = -8.0, kC31 = 372.0 / 25.0, kC32 = 12.0 / 5.0;
constexpr double kC41 = -112.0 / 125.0, kC42 = -54.0 / 125.0, kC43 = -2.0 / 5.0;
constexpr double kB1 = 19.0 / 9.0, kB2 = 1.0 / 2.0, kB3 = 25.0 / 108.0, kB4 = 125.0 / 108.0;
constexpr double kE1 = 17.0 / 54.0, kE2 = 7.0 / 36.0, kE3 = 0.0, kE4 = 125.0 / 108.0;
constexpr double kC1X = 1.0 / 2.0, kC2X = -3.0 / 2.0, kC3X = 121.0 / 50.0, kC4X = 29.0 / 250.0;
constexpr double kA2X = 1.0, kA3X = 3.0 / 5.0;

// obtainJacobian(x, y, dydx, dfdx, dfdy) fills dfdx and dfdy at the step's start.
template <int B, class Jacobian>
bool rosenbrockStep(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
                    double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy,
                    Jacobian&& obtainJacobian)
{
    constexpr int kMaxTry = 40;
    constexpr double kSafety = 0.9, kGrow = 1.5, kPGrow = -0.25, kShrink = 0.5, kPShrink = -1.0 / 3.0;
    constexpr double kErrCon = 0.1296;   // (kGrow / kSafety)^(1 / kPGrow)
    std::vector<double> g1 = workVector<B>(n), g2 = workVector<B>(n), g3 = workVector<B>(n),
                        g4 = workVector<B>(n), err = workVector<B>(n), dfdx = workVector<B>(n);
    std::vector<double> ysav(y, y + n + B), dysav(dydx, dydx + n + B);
    std::vector<int> indx(static_cast<std::size_t>(n + B));
    WorkMatrix a(n, n, B);
    const int end = n + B;

    const double xsav = *x;
    obtainJacobian(xsav, ysav.data(), dysav.data(), dfdx.data(), dfdy);
    double h = htry;
    for (int attempt = 0; attempt < kMaxTry; ++attempt) {
        for (int i = B; i < end; ++i) {
            for (int j = B; j < end; ++j)
                a[i][j] = -dfdy[i][j];
            a[i][i] += 1.0 / (kGam * h);
        }
        double d = 0.0;
        decompose<B>(a.rows(), n, indx.data(), &d);   // one factor for all four stages
        for (int i = B; i < end; ++i)
            g1[i] = dysav[i] + h * kC1X * dfdx[i];
        substitute<B>(a.rows(), n, indx.data(), g1.data());
        for (int i = B; i < end; ++i)
            y[i] = ysav[i] + kA21 * g1[i];
        *x = xsav + kA2X * h;
        derivs(*x, y, dydx);
        for (int i = B; i < end; ++i)
            g2[i] = dydx[i] + h * kC2X * dfdx[i] + kC21 * g1[i] / h;
        substitute<B>(a.rows(), n, indx.data(), g2.data());
        for (int i = B; i < end; ++i)
            y[i] = ysav[i] + kA31 * g1[i] + kA32 * g2[i];
        *x = xsav + kA3X * h;
        derivs(*x, y, dydx);
        for (int i = B; i < end; ++i)
            g3[i] = dydx[i] + h * kC3X * dfdx[i] + (kC31 * g1[i] + kC32 * g2[i]) / h;
        substitute<B>(a.rows(), n, indx.data(), g3.data());
        for (int i = B; i < end; ++i)
            g4[i] = dydx[i] + h * kC4X * dfdx[i] + (kC41 * g1[i] + kC42 * g2[i] + kC43 * g3[i]) / h;
        substitute<B>(a.rows(), n, indx.data(), g4.data());
        for (int i = B; i < end; ++i) {
            y[i] = ysav[i] + kB1 * g1[i] + kB2 * g2[i] + kB3 * g3[i] + kB4 * g4[i];
            err[i] = kE1 * g1[i] + kE2 * g2[i] + kE3 * g3[i] + kE4 * g4[i];
        }
        *x = xsav + h;
        if (*x == xsav)
            NumericalError("stepsize not significant in stiff");
        double errmax = 0.0;
        for (int i = B; i < end; ++i)
            errmax = std::max(errmax, std::fabs(err[i] / yscal[i]));
        errmax /= eps;
        if (errmax <= 1.0) {
            *hdid = h;
            *hnext = (errmax > kErrCon) ? kSafety * h * std::pow(errmax, kPGrow) : kGrow * h;
            return true;
        }
        // Shrink by the third-order error law, at most to half (fmax/fmin ignore a NaN proposal).
        *hnext = kSafety * h * std::pow(errmax, kPShrink);
        h = (h >= 0.0) ? std::fmax(*hnext, kShrink * h) : std::fmin(*hnext, kShrink * h);
    }
    NumericalError("exceeded MAXTRY in stiff");
    return false;
}

// Ref: Numer. Math. 41 (1983) 373: semi-implicit midpoint rule with the Jacobian
// frozen over htot, Delta_0 = (I - hJ)^-1 h (f0 + h df/dx), Delta_k = Delta_(k-1) + 2 (I - hJ)^-1
// (h f(y_k) - Delta_(k-1)), and a final smoothing step.
template <int B>
void semiImplicitMidpoint(const double* y, const double* dydx, const double* dfdx, double** dfdy, int n,
                          double xs, double htot, int nstep, double* yout, const OdeDerivative& derivs)
{
    const int end = n + B;
    std::vector<double> ytemp = workVector<B>(n), del = workVector<B>(n);
    std::vector<int> indx(static_cast<std::size_t>(n + B));
    WorkMatrix a(n, n, B);
    const double h = htot / nstep;
    for (int i = B; i < end; ++i) {
        for (int j = B; j < end; ++j)
            a[i][j] = -h * dfdy[i][j];
        a[i][i] += 1.0;
    }
    double d = 0.0;
    decompose<B>(a.rows(), n, indx.data(), &d);
    for (int i = B; i < end; ++i)
        yout[i] = h * (dydx[i] + h * dfdx[i]);
    substitute<B>(a.rows(), n, indx.data(), yout);
    for (int i = B; i < end; ++i) {
        del[i] = yout[i];
        ytemp[i] = y[i] + del[i];
    }
    double x = xs + h;
    derivs(x, ytemp.data(), yout);
    for (int step = 2; step <= nstep; ++step) {
        for (int i = B; i < end; ++i)
            yout[i] = h * yout[i] - del[i];
        substitute<B>(a.rows(), n, indx.data(), yout);
        for (int i = B; i < end; ++i) {
            del[i] += 2.0 * yout[i];
            ytemp[i] += del[i];
        }
        x += h;
        derivs(x, ytemp.data(), yout);
    }
    for (int i = B; i < end; ++i)
        yout[i] = h * yout[i] - del[i];
    substitute<B>(a.rows(), n, indx.data(), yout);
    for (int i = B; i < end; ++i)
        yout[i] += ytemp[i];
}

// Ref: Numer. Math. 41 (1983) 399 and SIAM Rev. 27 (1985) 505: order and step-size control of
// extrapolation methods; the step-count sequence and the work model of Bader and Deuflhard (1983).
template <int B, class Jacobian>
bool extrapolationStep(StifbsState& st, double* y, double* dydx, int nv, double* xx, double htry, double eps,
                       const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs,
                       double** dfdy, Jacobian&& obtainJacobian)
{
    constexpr int kMaxColumns = StifbsState::kMaxColumns;
    constexpr int kMaxRows = kMaxColumns + 1;
    constexpr double kSafe1 = 0.25, kSafe2 = 0.7, kRedMax = 1.0e-5, kRedMin = 0.7, kTiny = 1.0e-30,
                     kScaleMax = 0.1;
    static constexpr int kSeq[kMaxRows + 1] = {0, 2, 6, 10, 14, 22, 34, 50, 70};

    if (eps != st.epsold || nv != st.nvold) {
        // New tolerance or size: work per column and the factors alf[k][q] by which the step must shrink
        // for column k to reach the error column q would reach.
        *hnext = st.xnew = -1.0e29;
        const double eps1 = kSafe1 * eps;
        st.a[1] = kSeq[1] + 1;
        for (int k = 1; k <= kMaxColumns; ++k)
            st.a[k + 1] = st.a[k] + kSeq[k + 1];
        for (int q = 2; q <= kMaxColumns; ++q)
            for (int k = 1; k < q; ++k)
                st.alf[k][q] = std::pow(eps1, (st.a[k + 1] - st.a[q + 1])
                                                  / ((st.a[q + 1] - st.a[1] + 1.0) * (2 * k + 1)));
        st.epsold = eps;
        st.nvold = nv;
        st.a[1] += nv;   // the Jacobian costs nv evaluations
        for (int k = 1; k <= kMaxColumns; ++k)
            st.a[k + 1] = st.a[k] + kSeq[k + 1];
        int kopt = 2;
        for (; kopt < kMaxColumns; ++kopt)
            if (st.a[kopt + 1] > st.a[kopt] * st.alf[kopt - 1][kopt])
                break;
        st.kmax = st.kopt = kopt;
    }

    const int end = nv + B;
    std::vector<double> ysav(y, y + end), yseq = workVector<B>(nv), yerr = workVector<B>(nv),
                        dfdx = workVector<B>(nv);
    ExtrapolationTableau tableau;
    tableau.row.assign(static_cast<std::size_t>(nv) * kMaxColumns, 0.0);
    double err[kMaxColumns + 1] = {};

    double h = htry;
    obtainJacobian(*xx, y, dydx, dfdx.data(), dfdy);
    if (*xx != st.xnew || h != *hnext) {
        st.first = 1;
        st.kopt = st.kmax;
    }
    bool reduced = false;
    int k = 0, km = 0;
    for (;;) {
        bool converged = false;
        double red = 1.0;
        double errmax = 0.0;
        for (k = 1; k <= st.kmax; ++k) {
            st.xnew = *xx + h;
            if (st.xnew == *xx) {
                // The published step reports this and keeps reducing for ever; no order can converge on a
                // step that does not move x, so give the step up.
                NumericalError("step size underflow in stifbs");
                std::copy(ysav.begin(), ysav.end(), y);
                *hnext = h;
                return false;
            }
            semiImplicitMidpoint<B>(ysav.data(), dydx, dfdx.data(), dfdy, nv, *xx, h, kSeq[k], yseq.data(),
                                    derivs);
            const double xest = (h == 0.0) ? 0.0 : (h / kSeq[k]) * (h / kSeq[k]);
            PolynomialExtrapolate(tableau, k, xest, yseq.data() + B, y + B, yerr.data() + B, nv);
            if (k != 1) {
                errmax = kTiny;
                for (int i = B; i < end; ++i)
                    errmax = std::max(errmax, std::fabs(yerr[i] / yscal[i]));
                errmax /= eps;
                km = k - 1;
                err[km] = std::pow(errmax / kSafe1, 1.0 / (2 * km + 1));
            }
            if (k != 1 && (k >= st.kopt - 1 || st.first)) {
                if (errmax < 1.0) {
                    converged = true;
                    break;
                }
                if (k == st.kmax || k == st.kopt + 1) {
                    red = kSafe2 / err[km];
                    break;
                }
                if (k == st.kopt && st.alf[st.kopt - 1][st.kopt] < err[km]) {
                    red = 1.0 / err[km];
                    break;
                }
                if (st.kopt == st.kmax && st.alf[km][st.kmax - 1] < err[km]) {
                    red = st.alf[km][st.kmax - 1] * kSafe2 / err[km];
                    break;
                }
                if (st.alf[km][st.kopt] < err[km]) {
                    red = st.alf[km][st.kopt - 1] / err[km];
                    break;
                }
            }
        }
        if (converged)
            break;
        red = std::fmax(std::fmin(red, kRedMin), kRedMax);   // fmin/fmax also turn a NaN into a bound
        h *= red;
        reduced = true;
    }

    *xx = st.xnew;
    *hdid = h;
    st.first = 0;
    // Next order: least work per unit step among the columns computed; one order higher when this step
    // converged at or beyond the optimum without a reduction and the work model favours it.
    double wrkmin = 1.0e35;
    double scale = 1.0;
    for (int kk = 1; kk <= km; ++kk) {
        const double fact = std::max(err[kk], kScaleMax);
        const double work = fact * st.a[kk + 1];
        if (work < wrkmin) {
            scale = fact;
            wrkmin = work;
            st.kopt = kk + 1;
        }
    }
    *hnext = h / scale;
    if (st.kopt >= k && st.kopt != st.kmax && !reduced) {
        const double fact = std::max(scale / st.alf[st.kopt - 1][st.kopt], kScaleMax);
        if (st.a[st.kopt + 1] * fact <= wrkmin) {
            *hnext = h / fact;
            ++st.kopt;
        }
    }
    return true;
}

StifbsState& stifbsState(IntegrationState& state, StifbsForm form)
{
    return state.stifbs[static_cast<int>(form)];
}

// df/dx = 0 and dfdy by forward differences, as the zero-based steppers take their Jacobian.
auto differenceJacobian(int n, const OdeDerivative& derivs)
{
    return [n, &derivs](double x, double* y, const double* dydx, double* dfdx, double** dfdy) {
        std::fill(dfdx, dfdx + n, 0.0);
        FiniteDifferenceJacobian(n, x, y, dydx, dfdy, derivs);
    };
}

// The caller's analytic Jacobian.
auto analyticJacobian(int n, const OdeJacobian& jacobn)
{
    return [n, &jacobn](double x, double* y, const double*, double* dfdx, double** dfdy) {
        jacobn(x, y, dfdx, dfdy, n);
    };
}

} // namespace

void FiniteDifferenceJacobian(int n, double x, double* y, const double* f0, double** dfdy,
                              const OdeDerivative& derivs)
{
    FiniteDifferenceJacobian(n, y, f0, dfdy, [&](const double* yy, double* f) { derivs(x, yy, f); });
}

void FiniteDifferenceJacobian(int n, double* y, const double* f0, double** dfdy,
                              const std::function<void(const double* y, double* dydx)>& derivs)
{
    constexpr double kRelativeStep = 1.0e-4;
    std::vector<double> f(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double kept = y[i];
        double delta = kRelativeStep * std::fabs(kept);
        if (delta == 0.0)
            delta = kRelativeStep;
        y[i] = kept + delta;
        delta = y[i] - kept;   // the step actually represented, so the quotient has no rounding of its own
        derivs(y, f.data());
        y[i] = kept;
        for (int j = 0; j < n; ++j)
            dfdy[j][i] = (f[j] - f0[j]) / delta;
    }
}

bool stiff(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
           double* hdid, double* hnext, const OdeDerivative& derivs)
{
    WorkMatrix dfdy(n, n, 0);
    return rosenbrockStep<0>(y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs, dfdy.rows(),
                             differenceJacobian(n, derivs));
}

bool stiff(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
           double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy, const OdeJacobian& jacobn)
{
    return rosenbrockStep<0>(y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs, dfdy,
                             analyticJacobian(n, jacobn));
}

bool stifbs(IntegrationState& state, double* y, double* dydx, int n, double* x, double htry, double eps,
            const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs)
{
    WorkMatrix dfdy(n, n, 0);
    return extrapolationStep<0>(stifbsState(state, StifbsForm::ZeroBased), y, dydx, n, x, htry, eps, yscal,
                                hdid, hnext, derivs, dfdy.rows(), differenceJacobian(n, derivs));
}

bool stifbs(IntegrationState& state, double* y, double* dydx, int n, double* x, double htry, double eps,
            const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs, double** dfdy,
            const OdeDifferenceJacobian& jacobian)
{
    auto source = [n, &jacobian, &derivs](double xx, double* yy, const double* f0, double* dfdx, double** m) {
        std::fill(dfdx, dfdx + n, 0.0);
        jacobian(n, xx, yy, f0, m, derivs);
    };
    return extrapolationStep<0>(stifbsState(state, StifbsForm::ZeroBasedCallback), y, dydx, n, x, htry, eps,
                                yscal, hdid, hnext, derivs, dfdy, source);
}

void SemiImplicitMidpoint(const double* y, const double* dydx, const double* dfdx, double** dfdy, int n,
                          double xs, double htot, int nstep, double* yout, const OdeDerivative& derivs)
{
    semiImplicitMidpoint<0>(y, dydx, dfdx, dfdy, n, xs, htot, nstep, yout, derivs);
}

// Ref: J. Stoer, R. Bulirsch, Introduction to Numerical Analysis (Springer, 1980) sect. 3.4, Neville's
// scheme at t = 0: T(k, m) = T(k, m-1) + (T(k, m-1) - T(k-1, m-1)) xest_k / (xest_(k-m) - xest_k).
void PolynomialExtrapolate(ExtrapolationTableau& tableau, int iest, double xest, const double* yest, double* yz,
                           double* dy, int nv)
{
    constexpr int kColumns = StifbsState::kMaxColumns;
    tableau.x[iest] = xest;
    const std::size_t needed = static_cast<std::size_t>(nv) * kColumns;
    if (tableau.row.size() < needed)
        tableau.row.resize(needed, 0.0);
    for (int j = 0; j < nv; ++j) {
        double* row = tableau.row.data() + static_cast<std::size_t>(j) * kColumns;   // T(iest-1, 0..iest-2)
        double current = yest[j];                                                       // T(iest, 0)
        double correction = yest[j];
        for (int m = 1; m < iest && m < kColumns; ++m) {
            const double previous = row[m - 1];
            row[m - 1] = current;   // T(iest, m-1) replaces T(iest-1, m-1) once it has been used
            correction = (current - previous) * xest / (tableau.x[iest - m] - xest);
            current += correction;
        }
        if (iest <= kColumns)
            row[iest - 1] = current;
        yz[j] = current;
        dy[j] = correction;
    }
}

void StiffTestDerivatives(double, const double* y, double* dydx)
{
    dydx[0] = -0.013 * y[0] - 1000.0 * y[0] * y[2];
    dydx[1] = -2500.0 * y[1] * y[2];
    dydx[2] = -0.013 * y[0] - 1000.0 * y[0] * y[2] - 2500.0 * y[1] * y[2];
}

void StiffTestJacobian(double, const double* y, double* dfdx, double** dfdy, int n)
{
    for (int i = 0; i < n; ++i)
        dfdx[i] = 0.0;
    dfdy[0][0] = -0.013 - 1000.0 * y[2];
    dfdy[0][1] = 0.0;
    dfdy[0][2] = -1000.0 * y[0];
    dfdy[1][0] = 0.0;
    dfdy[1][1] = -2500.0 * y[2];
    dfdy[1][2] = -2500.0 * y[1];
    dfdy[2][0] = -0.013 - 1000.0 * y[2];
    dfdy[2][1] = -2500.0 * y[2];
    dfdy[2][2] = -1000.0 * y[0] - 2500.0 * y[1];
}

namespace one_based {

bool stiff(double* y, double* dydx, int n, double* x, double htry, double eps, const double* yscal,
           double* hdid, double* hnext, const OdeDerivative& derivs, const OdeJacobian& jacobn)
{
    WorkMatrix dfdy(n, n, 1);
    return rosenbrockStep<1>(y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs, dfdy.rows(),
                             analyticJacobian(n, jacobn));
}

bool stifbs(IntegrationState& state, double* y, double* dydx, int n, double* x, double htry, double eps,
            const double* yscal, double* hdid, double* hnext, const OdeDerivative& derivs,
            const OdeJacobian& jacobn)
{
    WorkMatrix dfdy(n, n, 1);
    return extrapolationStep<1>(stifbsState(state, StifbsForm::OneBased), y, dydx, n, x, htry, eps, yscal,
                                hdid, hnext, derivs, dfdy.rows(), analyticJacobian(n, jacobn));
}

void SemiImplicitMidpoint(const double* y, const double* dydx, const double* dfdx, double** dfdy, int n,
                          double xs, double htot, int nstep, double* yout, const OdeDerivative& derivs)
{
    semiImplicitMidpoint<1>(y, dydx, dfdx, dfdy, n, xs, htot, nstep, yout, derivs);
}

void StiffTestDerivatives(double x, const double* y, double* dydx)
{
    zefo::StiffTestDerivatives(x, y + 1, dydx + 1);
}

void StiffTestJacobian(double x, const double* y, double* dfdx, double** dfdy, int n)
{
    double* rows[3] = {dfdy[1] + 1, dfdy[2] + 1, dfdy[3] + 1};   // zero-based views of rows 1..3
    zefo::StiffTestJacobian(x, y + 1, dfdx + 1, rows, n);
}

} // namespace one_based

namespace {

// The self-test loop on arrays of convention B; step(y, dydx, x, htry, yscal, hdid, hnext) takes one step.
template <int B, class Step>
StiffTestResult runStiffTest(std::ostream& out, const OdeDerivative& derivs, Step&& step)
{
    constexpr int n = 3;
    double y[n + B] = {}, dydx[n + B] = {}, yscal[n + B] = {};
    y[B] = 1.0;
    for (int i = B; i < n + B; ++i)
        yscal[i] = 1.0;
    double x = 0.0;
    const double x2 = 50.0;
    double htry = 2.9e-4, hdid = 0.0, hnext = 1.0;
    StiffTestResult result;
    for (;;) {
        derivs(x, y, dydx);
        if (!step(y, dydx, &x, htry, yscal, &hdid, &hnext)) {
            result.failed = true;
            break;
        }
        if (x >= x2)
            break;
        htry = (x + hnext >= x2) ? x2 - x : hnext;
        ++result.steps;
        StreamPutInt(out, result.steps) << x << htry << hnext << y[B] << y[B + 1] << y[B + 2] << "\n";
    }
    result.x = x;
    for (int i = 0; i < n; ++i)
        result.y[i] = y[B + i];
    return result;
}

} // namespace

StiffTestResult StiffTestZeroBased(int flag, std::ostream& out)
{
    out << "\n" << "i       x       htry         hnext      Y[0]    Y[1]     Y[2] \n" << "\n";
    const OdeDerivative derivs = StiffTestDerivatives;
    IntegrationState state;   // the test problem's own extrapolation state
    return runStiffTest<0>(out, derivs, [&](double* y, double* dydx, double* x, double htry, const double* yscal,
                                            double* hdid, double* hnext) {
        if (flag == 0)
            return stiff(y, dydx, 3, x, htry, 1e-4, yscal, hdid, hnext, derivs);
        return stifbs(state, y, dydx, 3, x, htry, 1e-4, yscal, hdid, hnext, derivs);
    });
}

StiffTestResult StiffTestOneBased(int flag, std::ostream& out)
{
    const OdeDerivative derivs = one_based::StiffTestDerivatives;
    const OdeJacobian jacobian = one_based::StiffTestJacobian;
    IntegrationState state;   // the test problem's own extrapolation state
    return runStiffTest<1>(out, derivs, [&](double* y, double* dydx, double* x, double htry, const double* yscal,
                                            double* hdid, double* hnext) {
        if (flag == 0)
            return one_based::stiff(y, dydx, 3, x, htry, 1e-4, yscal, hdid, hnext, derivs, jacobian);
        return one_based::stifbs(state, y, dydx, 3, x, htry, 1e-4, yscal, hdid, hnext, derivs, jacobian);
    });
}

void StiffTestZeroBased(int flag) { StiffTestZeroBased(flag, std::cout); }
void StiffTestOneBased(int flag) { StiffTestOneBased(flag, std::cout); }

} // namespace zefo
