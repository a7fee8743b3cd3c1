#include "numerics/adams_integrator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace zefo {

namespace {

constexpr int kMaxOrder = 12;
constexpr int kStiffRun = 50;   // steps in a row of order <= 4 that make a problem look stiff

// Ref: L. F. Shampine, M. K. Gordon, Computer Solution of Ordinary Differential Equations (Freeman, 1975)
// ch. 5: |gamma*_k|, the error constants of the Adams-Moulton formulas of orders 1 to 13, to the three
// figures printed there.
constexpr double kErrorConstant[kMaxOrder + 1] = {0.5,     0.0833,  0.0417,  0.0264,  0.0188,  0.0143, 0.0114,
                                                  0.00936, 0.00789, 0.00679, 0.00592, 0.00524, 0.00468};
// 2^1 .. 2^13: an error this many times below the tolerance lets the step double.
constexpr double kPowerOfTwo[kMaxOrder + 1] = {2.0,   4.0,   8.0,    16.0,   32.0,   64.0,  128.0,
                                               256.0, 512.0, 1024.0, 2048.0, 4096.0, 8192.0};

double signOf(double v) { return v >= 0.0 ? 1.0 : -1.0; }

// 1-based views of the coefficient tables and of the difference columns (component l from 0, column c
// from 1), in the numbering of the method's derivation.
struct OneBased {
    double* base;
    double& operator()(int i) const { return base[i - 1]; }
};

struct Differences {
    double* phi;
    int n;
    double& operator()(int l, int c) const { return phi[l + (c - 1) * n]; }
};

} // namespace

// Ref: Shampine, Gordon (1975) ch. 5-7. The solution is carried as modified divided differences phi_i of
// the derivative over the last k + 1 points with variable spacing psi_i = x_(n+1) - x_(n+1-i). A step
// predicts with the Adams-Bashforth form p = y + h sum g_i phi*_i (phi*_i = beta_i phi_i re-referenced to
// the new point), evaluates f(x + h, p), estimates the local errors of orders k - 2 .. k + 1 from the
// differences, and on success corrects with the Adams-Moulton term h g_(k+1) (f(p) - sum phi*_i).
void DEStep(double& x, double* y, const OdeDerivative& f, int neqn, double& h, double& eps, const double* wt,
            bool& start, double& hold, int& k, int& kold, bool& crash, double* phi, double* p, double* yp,
            double* psi, double* alpha, double* beta, double* sig, double* v, double* w, double* g, bool& phase1,
            int& ns, bool& nornd)
{
    constexpr double twou = 2.0 * MachineEpsilon;
    constexpr double fouru = 4.0 * MachineEpsilon;
    const OneBased Alpha{alpha}, Beta{beta}, Sig{sig}, V{v}, W{w}, G{g}, Psi{psi};
    const Differences Phi{phi, neqn};
    auto gstr = [](int order) { return kErrorConstant[order - 1]; };

    // Step size and tolerance against the machine precision. A step of 0 could never pass either test and
    // its failures would halve it for ever: it counts as too small.
    crash = true;
    if (std::fabs(h) < fouru * std::fabs(x) || h == 0.0) {
        h = signOf(h) * fouru * std::fabs(x);
        return;
    }
    const double p5eps = 0.5 * eps;
    double round = 0.0;
    for (int l = 0; l < neqn; ++l)
        round += (y[l] / wt[l]) * (y[l] / wt[l]);
    round = twou * std::sqrt(round);
    if (p5eps < round) {
        eps = 2.0 * round * (1.0 + fouru);
        return;
    }
    crash = false;
    G(1) = 1.0;
    G(2) = 0.5;
    Sig(1) = 1.0;

    if (start) {
        // Order 1; the first step from the size of the derivative, and roundoff control when the tolerance
        // is near the precision of the solution.
        f(x, y, yp);
        double sum = 0.0;
        for (int l = 0; l < neqn; ++l) {
            Phi(l, 1) = yp[l];
            Phi(l, 2) = 0.0;
            sum += (yp[l] / wt[l]) * (yp[l] / wt[l]);
        }
        sum = std::sqrt(sum);
        double absh = std::fabs(h);
        if (eps < 16.0 * sum * h * h)
            absh = 0.25 * std::sqrt(eps / sum);
        h = signOf(h) * std::max(absh, fouru * std::fabs(x));
        hold = 0.0;
        k = 1;
        kold = 0;
        start = false;
        phase1 = true;
        nornd = true;
        if (p5eps <= 100.0 * round) {
            nornd = false;
            for (int l = 0; l < neqn; ++l)
                Phi(l, 15) = 0.0;
        }
    }

    int ifail = 0;
    double erk = 0.0, erkm1 = 0.0, erkm2 = 0.0, absh = 0.0;
    int knew = k;
    for (;;) {
        const int kp1 = k + 1, kp2 = k + 2, km1 = k - 1, km2 = k - 2;

        // Coefficients of this step. ns counts the steps taken with the present size; while k < ns they are
        // those of a constant step and stay as they are.
        if (h != hold)
            ns = 0;
        if (ns <= kold)
            ++ns;
        const int nsp1 = ns + 1;
        if (k >= ns) {
            Beta(ns) = 1.0;
            Alpha(ns) = 1.0 / ns;
            double temp1 = h * ns;
            Sig(nsp1) = 1.0;
            for (int i = nsp1; i <= k; ++i) {
                const double psiOld = Psi(i - 1);
                Psi(i - 1) = temp1;
                Beta(i) = Beta(i - 1) * Psi(i - 1) / psiOld;
                temp1 = psiOld + h;
                Alpha(i) = h / temp1;
                Sig(i + 1) = i * Alpha(i) * Sig(i);
            }
            Psi(k) = temp1;

            // g_i = g_(i,1) from g_(1,q) = 1/q, g_(2,q) = 1/(q(q+1)), g_(i,q) = g_(i-1,q) - alpha_(i-1) g_(i-1,q+1).
            // V keeps g_(ns,q) from step to step; W is the work column.
            if (ns <= 1) {
                for (int q = 1; q <= k; ++q) {
                    V(q) = 1.0 / (q * (q + 1.0));
                    W(q) = V(q);
                }
            } else {
                if (k > kold) {   // order raised: the new diagonal entry of V
                    V(k) = 1.0 / (k * static_cast<double>(kp1));
                    for (int j = 1; j <= ns - 2; ++j) {
                        const int i = k - j;
                        V(i) -= Alpha(j + 1) * V(i + 1);
                    }
                }
                const double an = Alpha(ns);
                for (int q = 1; q <= kp1 - ns; ++q) {
                    V(q) -= an * V(q + 1);
                    W(q) = V(q);
                }
                G(nsp1) = W(1);
            }
            for (int i = ns + 2; i <= kp1; ++i) {
                const double ai = Alpha(i - 1);
                for (int q = 1; q <= kp2 - i; ++q)
                    W(q) -= ai * W(q + 1);
                G(i) = W(1);
            }
        }

        // Predict: phi* = beta phi, p = y + h sum g_i phi*_i, and phi_i becomes the partial sums of phi*.
        for (int i = nsp1; i <= k; ++i) {
            const double b = Beta(i);
            for (int l = 0; l < neqn; ++l)
                Phi(l, i) *= b;
        }
        for (int l = 0; l < neqn; ++l) {
            Phi(l, kp2) = Phi(l, kp1);
            Phi(l, kp1) = 0.0;
            p[l] = 0.0;
        }
        for (int j = 1; j <= k; ++j) {
            const int i = kp1 - j;
            const double gi = G(i);
            for (int l = 0; l < neqn; ++l) {
                p[l] += gi * Phi(l, i);
                Phi(l, i) += Phi(l, i + 1);
            }
        }
        if (nornd) {
            for (int l = 0; l < neqn; ++l)
                p[l] = y[l] + h * p[l];
        } else {
            // Compensated summation: column 15 carries the rounding error of the last correction and
            // column 16 that of this prediction.
            for (int l = 0; l < neqn; ++l) {
                const double tau = h * p[l] - Phi(l, 15);
                p[l] = y[l] + tau;
                Phi(l, 16) = (p[l] - y[l]) - tau;
            }
        }
        const double xold = x;
        x += h;
        absh = std::fabs(h);
        f(x, p, yp);

        // Local errors at orders k, k - 1, k - 2 as if the step size had been constant.
        erkm2 = erkm1 = erk = 0.0;
        for (int l = 0; l < neqn; ++l) {
            const double invWt = 1.0 / wt[l];
            const double e = yp[l] - Phi(l, 1);
            if (km2 > 0)
                erkm2 += ((Phi(l, km1) + e) * invWt) * ((Phi(l, km1) + e) * invWt);
            if (km2 >= 0)
                erkm1 += ((Phi(l, k) + e) * invWt) * ((Phi(l, k) + e) * invWt);
            erk += (e * invWt) * (e * invWt);
        }
        if (km2 > 0)
            erkm2 = absh * Sig(km1) * gstr(km2) * std::sqrt(erkm2);
        if (km2 >= 0)
            erkm1 = absh * Sig(k) * gstr(km1) * std::sqrt(erkm1);
        const double scaled = absh * std::sqrt(erk);
        const double err = scaled * (G(k) - G(kp1));
        erk = scaled * Sig(kp1) * gstr(k);
        knew = k;
        if (km2 > 0) {
            if (std::max(erkm1, erkm2) <= erk)
                knew = km1;
        } else if (km2 == 0) {
            if (erkm1 <= 0.5 * erk)
                knew = km1;
        }
        if (err <= eps)
            break;

        // Failure: restore x, phi and psi; halve the step (from the fourth failure on use the optimal
        // reduction) and from the third failure on go back to order 1.
        phase1 = false;
        x = xold;
        for (int i = 1; i <= k; ++i) {
            const double invBeta = 1.0 / Beta(i);
            for (int l = 0; l < neqn; ++l)
                Phi(l, i) = invBeta * (Phi(l, i) - Phi(l, i + 1));
        }
        for (int i = 2; i <= k; ++i)
            Psi(i - 1) = Psi(i) - h;
        ++ifail;
        double factor = 0.5;
        if (ifail > 3 && p5eps < 0.25 * erk)
            factor = std::sqrt(p5eps / erk);
        if (ifail >= 3)
            knew = 1;
        h *= factor;
        k = knew;
        ns = 0;
        if (std::fabs(h) < fouru * std::fabs(x) || h == 0.0) {
            crash = true;
            h = signOf(h) * fouru * std::fabs(x);
            eps += eps;
            return;
        }
    }

    // Success: correct, evaluate, and update the differences for the next step.
    const int kp1 = k + 1, kp2 = k + 2, km1 = k - 1;
    kold = k;
    hold = h;
    const double hg = h * G(kp1);
    if (nornd) {
        for (int l = 0; l < neqn; ++l)
            y[l] = p[l] + hg * (yp[l] - Phi(l, 1));
    } else {
        for (int l = 0; l < neqn; ++l) {
            const double rho = hg * (yp[l] - Phi(l, 1)) - Phi(l, 16);
            y[l] = p[l] + rho;
            Phi(l, 15) = (y[l] - p[l]) - rho;
        }
    }
    f(x, y, yp);
    for (int l = 0; l < neqn; ++l) {
        Phi(l, kp1) = yp[l] - Phi(l, 1);
        Phi(l, kp2) = Phi(l, kp1) - Phi(l, kp2);
    }
    for (int i = 1; i <= k; ++i)
        for (int l = 0; l < neqn; ++l)
            Phi(l, i) += Phi(l, kp1);

    // Order of the next step. The error at order k + 1 is estimated only when it means something: not in
    // the start phase (which always raises), not when lowering was already decided, and only after k + 1
    // steps of the present size.
    if (knew == km1 || k == kMaxOrder)
        phase1 = false;
    enum class Order { Raise, Lower, Keep } decision;
    double erkp1 = 0.0;
    if (phase1) {
        decision = Order::Raise;
    } else if (knew == km1) {
        decision = Order::Lower;
    } else if (kp1 > ns) {
        decision = Order::Keep;
    } else {
        for (int l = 0; l < neqn; ++l)
            erkp1 += (Phi(l, kp2) / wt[l]) * (Phi(l, kp2) / wt[l]);
        erkp1 = absh * gstr(kp1) * std::sqrt(erkp1);
        if (k > 1) {
            if (erkm1 <= std::min(erk, erkp1))
                decision = Order::Lower;
            else if (erkp1 >= erk || k == kMaxOrder)
                decision = Order::Keep;
            else
                decision = Order::Raise;
        } else {
            decision = (erkp1 >= 0.5 * erk) ? Order::Keep : Order::Raise;
        }
    }
    if (decision == Order::Raise) {
        k = kp1;
        erk = erkp1;
    } else if (decision == Order::Lower) {
        k = km1;
        erk = erkm1;
    }

    // Step size of the next step: doubled in the start phase or when the error is far below the tolerance,
    // kept when below it, otherwise reduced to 0.5 .. 0.9 of the present size.
    double hnew = h + h;
    if (!phase1 && !(p5eps >= erk * kPowerOfTwo[k])) {
        hnew = h;
        if (!(p5eps >= erk)) {
            const double r = std::pow(p5eps / erk, 1.0 / (k + 1));
            hnew = absh * std::max(0.5, std::min(0.9, r));
            hnew = signOf(h) * std::max(hnew, fouru * std::fabs(x));
        }
    }
    h = hnew;
}

// Ref: Shampine, Gordon (1975) ch. 6: the interpolating polynomial of the last step in the divided
// differences, y(xout) = y + hi sum g_j phi_j and y'(xout) = sum rho_j phi_j with hi = xout - x.
void DEInterpolate(double x, const double* y, double xout, double* yout, double* ypout, int neqn, int kold,
                   const double* phi, const double* psi)
{
    double gi[kMaxOrder + 2], rho[kMaxOrder + 2], wi[kMaxOrder + 2];
    const double hi = xout - x;
    const int ki = kold + 1;
    for (int i = 1; i <= ki; ++i)
        wi[i] = 1.0 / i;
    gi[1] = 1.0;
    rho[1] = 1.0;
    double term = 0.0;
    for (int j = 2; j <= ki; ++j) {
        const double psijm1 = psi[j - 2];
        const double gamma = (hi + term) / psijm1;
        const double eta = hi / psijm1;
        for (int i = 1; i <= ki + 1 - j; ++i)
            wi[i] = gamma * wi[i] - eta * wi[i + 1];
        gi[j] = wi[1];
        rho[j] = gamma * rho[j - 1];
        term = psijm1;
    }
    for (int l = 0; l < neqn; ++l) {
        yout[l] = 0.0;
        ypout[l] = 0.0;
    }
    for (int j = 1; j <= ki; ++j) {
        const int i = ki + 1 - j;   // highest differences first: the small terms are added first
        const double* column = phi + static_cast<std::ptrdiff_t>(i - 1) * neqn;
        for (int l = 0; l < neqn; ++l) {
            yout[l] += gi[i] * column[l];
            ypout[l] += rho[i] * column[l];
        }
    }
    for (int l = 0; l < neqn; ++l)
        yout[l] = y[l] + hi * yout[l];
}

void DE(IntegrationState& shared, const OdeDerivative& f, int neqn, double* y, double* t, double tout,
        double relerr, double abserr, int* iflag, double* yy, double* wt, double* p, double* yp,
        double* ypout, double* phi, double* alpha, double* beta, double* sig, double* v, double* w, double* g,
        bool& phase1, double* psi, double& x, double& h, double& hold, bool& start, double& told,
        double& delsgn, int& ns, bool& nornd, int& k, int& kold, int& isnold)
{
    constexpr double fouru = 4.0 * MachineEpsilon;
    shared.workCount = 0;

    // Input errors are reported and answered with 6; the caller decides, the program goes on.
    auto refuse = [iflag](const char* reason) {
        *iflag = 6;
        std::cerr << "\n" << "DE - Fatal error!\n" << reason;
    };
    if (neqn < 1)
        return refuse("  NEQN < 1.\n");
    if (*t == tout)
        return refuse("  T = TOUT.\n");
    if (relerr < 0.0 || abserr < 0.0)
        return refuse("  RELERR < 0 or ABSERR < 0.\n");
    double eps = std::max(relerr, abserr);
    if (eps <= 0.0)
        return refuse("  max ( RELERR, ABSERR ) <= 0.\n");
    if (*iflag == 0)
        return refuse("  IFLAG = 0 on input.\n");
    const int isn = *iflag < 0 ? -1 : 1;
    *iflag = std::abs(*iflag);
    if (*iflag != 1) {
        if (*t != told)
            return refuse("  IFLAG is not 1, and T is not equal to TOLD.\n");
        if (*iflag < 2 || *iflag > 5) {
            *iflag = 6;
            return;
        }
    }

    const double del = tout - *t;
    const double absdel = std::fabs(del);
    const double tend = isn < 0 ? tout : *t + 10.0 * del;   // how far past tout a step may go
    int nostep = 0;
    int kle4 = 0;
    bool stiff = false;
    const double releps = relerr / eps;
    const double abseps = abserr / eps;

    // (Re)start at t on a new problem, after a normal return in the never-past mode, or on a change of
    // direction.
    if (*iflag == 1 || isnold < 0 || delsgn * del <= 0.0) {
        start = true;
        x = *t;
        std::copy(y, y + neqn, yy);
        delsgn = signOf(del);
        h = signOf(tout - x) * std::max(fouru * std::fabs(x), std::fabs(tout - x));
    }

    auto finish = [&](int code, double tReached, int isnoldNew) {
        *iflag = code;
        *t = tReached;
        told = *t;
        isnold = isnoldNew;
    };
    for (;;) {
        if (std::fabs(x - *t) >= absdel) {   // at or past tout: interpolate back
            DEInterpolate(x, yy, tout, y, ypout, neqn, kold, phi, psi);
            return finish(2, tout, isn);
        }
        if (isn <= 0 && std::fabs(tout - x) < fouru * std::fabs(x)) {   // within roundoff of tout: extrapolate
            h = tout - x;
            f(x, yy, yp);
            for (int l = 0; l < neqn; ++l)
                y[l] = yy[l] + h * yp[l];
            return finish(2, tout, isn);
        }
        if (nostep >= shared.workLimit) {
            std::copy(yy, yy + neqn, y);
            return finish(isn * (stiff ? 5 : 4), x, 1);
        }
        h = signOf(h) * std::min(std::fabs(h), std::fabs(tend - x));
        for (int l = 0; l < neqn; ++l)
            wt[l] = releps * std::fabs(yy[l]) + abseps;
        bool crash = false;
        DEStep(x, yy, f, neqn, h, eps, wt, start, hold, k, kold, crash, phi, p, yp, psi, alpha, beta, sig, v, w,
               g, phase1, ns, nornd);
        if (crash) {
            std::copy(yy, yy + neqn, y);
            return finish(isn * 3, x, 1);
        }
        ++nostep;
        shared.workCount = nostep;
        ++kle4;
        if (kold > 4)
            kle4 = 0;
        if (kle4 >= kStiffRun)
            stiff = true;
    }
}

void SolveODE(IntegrationState& state, const OdeDerivative& f, int neqn, double* y, double* t, double tout,
              double relerr, double abserr, int* iflag, double* work, int* iwork)
{
    // Layout of work (see the header of the caller's arrays): coefficient tables, then scalars, then the
    // neqn-long arrays and the 16 difference columns.
    constexpr int iAlpha = 0, iBeta = 12, iSig = 24, iV = 37, iW = 49, iG = 61, iPhase = 74, iPsi = 75, iX = 87,
                  iH = 88, iHold = 89, iStart = 90, iTold = 91, iDelsgn = 92, iYy = 99;
    const int n = std::max(neqn, 0);
    const int iWt = iYy + n, iP = iWt + n, iYp = iP + n, iYpout = iYp + n, iPhi = iYpout + n;
    bool start = false, phase1 = false, nornd = false;
    if (std::abs(*iflag) != 1) {
        start = work[iStart] > 0.0;
        phase1 = work[iPhase] > 0.0;
        nornd = iwork[1] != -1;
    }
    DE(state, f, neqn, y, t, tout, relerr, abserr, iflag, work + iYy, work + iWt, work + iP, work + iYp,
       work + iYpout, work + iPhi, work + iAlpha, work + iBeta, work + iSig, work + iV, work + iW, work + iG,
       phase1, work + iPsi, work[iX], work[iH], work[iHold], start, work[iTold], work[iDelsgn], iwork[0],
       nornd, iwork[2], iwork[3], iwork[4]);
    work[iStart] = start ? 1.0 : -1.0;
    work[iPhase] = phase1 ? 1.0 : -1.0;
    iwork[1] = nornd ? 1 : -1;
}

} // namespace zefo
