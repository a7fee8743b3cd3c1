#include "nucdata/barrier_penetration.h"

#include "nucdata/NuclearData.h"
#include "nucdata/radioactivity_state.h"
#include "options/Options.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {

constexpr double kHbarC_MeVfm = 197.3286;
constexpr double kElementaryCharge2_MeVfm = 1.439976;   // e^2
constexpr double kNucleonMassKinematics_MeV = 938.905;
constexpr double kNucleonMassWidth_MeV = 938.0;
constexpr double kWignerNumerator_MeV2fm2 = 58213.5;    // 3 (hbar c)^2 / 2 with hbar c = 197 MeV fm
constexpr double kWidthNumerator_MeV2fm2 = 38809.0;     // (hbar c)^2 with hbar c = 197 MeV fm
constexpr double kEtaFactor = 0.15748;                  // eta = this Z1 Z2 sqrt(mu / E), E in MeV
constexpr double kRhoFactor_perfm = 0.21874;            // rho = this R sqrt(mu E)
constexpr double kLargestFunction = 1e20;
constexpr double kSmallestPenetrability = 1e-50;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.2957795130823;

// Continued fractions: at most this many steps, and the relative accuracy aimed at.
constexpr double kAbort = 20000.0;
constexpr double kAccuracy = 1e-14;

struct Channel {
    double mu;      // reduced mass number
    double R_fm;    // channel radius
};

Channel channelOf(double Ad, double Ap, double r0)
{
    return {Ad * Ap / (Ad + Ap), r0 * (std::cbrt(Ad) + std::cbrt(Ap))};
}

// The energy floors that keep a barely unbound nucleus at a finite half-life.
double raisedEnergy(double Q, double Zp)
{
    if (Q < 0.2 && Zp == 2.0)
        Q = 0.2;
    if (Q < 0.1 && Zp == 1.0)
        Q = 0.1;
    return Q;
}

int clampedLmax(int Lmax) { return std::clamp(Lmax, 0, kDecayWidthCount - 1); }

// JWKB approximation of F and G at L = xl inside the turning point; iexp > 1 when G exceeds 10.
// Ref: Phys. Rev. 97 (1955) 542.
void coulombJWKB(double x, double eta, double xl, double& F, double& G, int& iexp)
{
    const double gh2 = x * (eta + eta - x);
    const double xll1 = std::max(xl * xl + xl, 0.0);
    if (gh2 + xll1 <= 0.0)
        return;
    const double hll = xll1 + 6.0 / 35.0;
    const double hl = std::sqrt(hll);
    const double sl = eta / hl + hl / x;
    const double rl2 = 1.0 + eta * eta / hll;
    const double gh = std::sqrt(gh2 + hll) / x;
    double phi = x * gh - 0.5 * (hl * std::log((gh + sl) * (gh + sl) / rl2) - std::log(gh));
    if (eta != 0.0)
        phi -= eta * std::atan2(x * gh, x - eta);
    const double phi10 = -phi * 0.4342944819032518;
    iexp = phi10 > 70.0 ? static_cast<int>(phi10) : 0;
    G = -phi < 690.0 ? std::exp(-phi) : 1e300;   // beyond any width that matters (capped at 1e20 later)
    F = 0.5 / (gh * G);
}

// u and u' of the Coulomb equation u'' = (2 eta / r - 1) u (L = 0) carried from r0 to r1 in n equal steps
// of a Taylor series; each step is summed until two successive terms change neither sum (the first term
// vanishes at the turning point).
void carryCoulombSolution(double eta, double r0, double r1, int n, double& u, double& up)
{
    const double h = (r1 - r0) / n;
    double r = r0;
    for (int step = 0; step < n; ++step) {
        // r (k+1)(k+2) a[k+2] = (2 eta - r) a[k] - a[k-1] - k (k+1) a[k+1] for u = sum a[k] (x - r)^k.
        double previous = 0.0, a0 = u, a1 = up;
        double sumU = a0 + a1 * h, sumUp = a1;
        double hPower = h;
        int unchanged = 0;
        for (int k = 0; k < 5000 && unchanged < 2; ++k) {
            const double a2 =
                ((2.0 * eta - r) * a0 - previous - k * (k + 1.0) * a1) / (r * (k + 1.0) * (k + 2.0));
            const double termUp = (k + 2.0) * a2 * hPower;
            hPower *= h;
            const double termU = a2 * hPower;
            const double newU = sumU + termU;
            const double newUp = sumUp + termUp;
            unchanged = newU == sumU && newUp == sumUp ? unchanged + 1 : 0;
            sumU = newU;
            sumUp = newUp;
            previous = a0;
            a0 = a1;
            a1 = a2;
        }
        u = sumU;
        up = sumUp;
        r += h;
    }
}

// Deep inside the turning point the JWKB G (within about 1 %) is replaced, at L = 0, by the exact G and G'
// outside the turning point (rho1 = 2 eta + 2, where the continued fractions converge) carried inward by the
// Taylor stepping; G grows inward, so the stepping keeps its accuracy. F follows from the Wronskian
// F' G - F G' = 1 with the CF1 ratio f = F'/F: F = 1 / (f G - G'). Kept as it is when the result is not
// finite and positive.
void refineInsideBarrier(double rho, double eta, double f, double& F, double& G)
{
    const double rho1 = 2.0 * eta + 2.0;
    double F1 = 0.0, G1 = 0.0, F1p = 0.0, G1p = 0.0;
    if (rho >= rho1 || CoulombFunctionsSteed(rho1, eta, 0, 0, &F1, &G1, &F1p, &G1p, 1, 0) != 0)
        return;
    // Steps of at most 1 and at most half the smallest radius they start from (the series of the Coulomb
    // equation converges within the distance to r = 0).
    const double stepLimit = std::min(1.0, 0.5 * rho);
    const double stepCount = std::ceil((rho1 - rho) / stepLimit);
    if (stepCount > 1e5)
        return;
    const int steps = static_cast<int>(stepCount);
    carryCoulombSolution(eta, rho1, rho, steps, G1, G1p);
    const double Fnew = 1.0 / (f * G1 - G1p);
    if (std::isfinite(G1) && std::isfinite(Fnew) && Fnew > 0.0 && G1 > 0.0 && G1 < 1e250) {
        F = Fnew;
        G = G1;
    }
}

// Composite Weddle rule over 102 equal intervals (17 panels of six).
template <class Function>
double weddle(Function f, double a, double b)
{
    constexpr int kIntervals = 102;
    constexpr double kWeights[6] = {2.0, 5.0, 1.0, 6.0, 1.0, 5.0};
    const double h = (b - a) / kIntervals;
    double sum = f(a) + f(b);
    for (int i = 1; i < kIntervals; ++i)
        sum += kWeights[i % 6] * f(a + i * h);
    return sum * 0.3 * h;
}

} // namespace

int CoulombFunctionsSteed(double rho, double eta, int Lmin, int Lmax, double* F, double* G, double* Fp,
                          double* Gp, int mode, int kind)
{
    // Ref: Comput. Phys. Commun. 27 (1982) 147 (COULFG);
    // Comput. Phys. Commun. 8 (1974) 377.
    if (kind != 0)
        return -3;
    if (mode != 2 && mode != 3)
        mode = 1;
    const double acc = kAccuracy;
    const double acc4 = acc * 1e4;
    const double acch = std::sqrt(acc);
    if (rho <= acch)
        return -1;
    if (Lmin < 0 || Lmax < Lmin)
        return -2;
    const double x = rho;
    const double xlm = Lmin;
    const double e2mm1 = eta * eta + xlm * xlm + xlm;
    bool turningPoint = x * (x - 2.0 * eta) < xlm * xlm + xlm;
    const int extra = Lmax - Lmin;
    const double xll = xlm + extra;

    // CF1: f = F'/F at L = Lmax.
    const double xi = 1.0 / x;
    double fcl = 1.0;
    double pk = xll + 1.0;
    const double px = pk + kAbort;
    double ek, f, pk1;
    for (;;) {
        ek = eta / pk;
        f = (ek + pk * xi) * fcl + (fcl - 1.0) * xi;
        pk1 = pk + 1.0;
        if (std::fabs(eta * x + pk * pk1) > acc)
            break;
        fcl = (1.0 + ek * ek) / (1.0 + (eta / pk1) * (eta / pk1));
        pk += 2.0;
    }
    double d = 1.0 / ((pk + pk1) * (xi + ek / pk1));
    double df = -fcl * (1.0 + ek * ek) * d;
    if (fcl != 1.0)
        fcl = -1.0;
    if (d < 0.0)
        fcl = -fcl;
    f += df;
    int nearZero = 1;
    do {
        pk = pk1;
        pk1 += 1.0;
        ek = eta / pk;
        const double tk = (pk + pk1) * (xi + ek / pk1);
        d = tk - d * (1.0 + ek * ek);
        if (std::fabs(d) <= acch && ++nearZero > 2)
            return 1;
        d = 1.0 / d;
        if (d < 0.0)
            fcl = -fcl;
        df *= d * tk - 1.0;
        f += df;
        if (pk > px)
            return 1;
    } while (std::fabs(df) >= std::fabs(f) * acc);

    // Downward recurrence of F (and F') to Lmin; G[L + 1] keeps the recurrence factor R_L for the way up.
    double fpl = 0.0;
    double xl = xll;
    if (extra > 0) {
        fcl *= 1e-30;
        fpl = fcl * f;
        F[Lmax] = fcl;
        if (mode == 1)
            Fp[Lmax] = fpl;
        double rl = 1.0, el = 0.0;
        for (int lp = 1; lp <= extra; ++lp) {
            if (eta != 0.0) {
                el = eta / xl;
                rl = std::sqrt(1.0 + el * el);
            }
            const double sl = el + xl * xi;
            const int L = Lmax - lp;
            const double fcl1 = (fcl * sl + fpl) / rl;
            fpl = fcl1 * sl - fcl * rl;
            fcl = fcl1;
            F[L] = fcl;
            if (mode == 1)
                Fp[L] = fpl;
            if (mode != 3 && eta != 0.0)
                G[L + 1] = rl;
            xl -= 1.0;
        }
        if (fcl == 0.0)
            fcl = acc;
        f = fpl / fcl;
    }

    // CF2: p + iq = (F' + iG') / (F + iG) at Lmin, or the JWKB G when that is large.
    double FJ = 0.0, GJ = 0.0;
    int iexp = 1;
    if (turningPoint)
        coulombJWKB(x, eta, std::max(xlm, 0.0), FJ, GJ, iexp);
    double w, gam, p, q;
    if (iexp > 1 || GJ > 1.0 / (acch * 100.0)) {
        if (xlm == 0.0 && eta > 0.0)
            refineInsideBarrier(x, eta, f, FJ, GJ);
        w = FJ;
        gam = GJ * w;
        p = f;
        q = 1.0;
    } else {
        turningPoint = false;
        const double ta = 2.0 * kAbort;
        const double wi = eta + eta;
        pk = 0.0;
        p = 0.0;
        q = 1.0 - eta * xi;
        double ar = -e2mm1, ai = eta, br = 2.0 * (x - eta), bi = 2.0;
        double dr = br / (br * br + bi * bi), di = -bi / (br * br + bi * bi);
        double dp = -xi * (ar * di + ai * dr), dq = xi * (ar * dr - ai * di);
        do {
            p += dp;
            q += dq;
            pk += 2.0;
            ar += pk;
            ai += wi;
            bi += 2.0;
            d = ar * dr - ai * di + br;
            di = ai * dr + ar * di + bi;
            double c = 1.0 / (d * d + di * di);
            dr = c * d;
            di = -c * di;
            const double a = br * dr - bi * di - 1.0;
            const double b = bi * dr + br * di;
            c = dp * a - dq * b;
            dq = dp * b + dq * a;
            dp = c;
            if (pk > ta)
                return 2;
        } while (std::fabs(dp) + std::fabs(dq) >= (std::fabs(p) + std::fabs(q)) * acc);
        gam = (f - p) / q;
        if (q <= acc4 * std::fabs(p))
            return 3;
        w = 1.0 / std::sqrt((f - p) * gam + q);
    }

    // Normalise at Lmin with the Wronskian, then recur G upward and scale F.
    const double fcm = std::copysign(w, fcl);
    F[Lmin] = fcm;
    double gcl = 0.0, gpl = 0.0;
    if (mode != 3) {
        gcl = turningPoint ? GJ : fcm * gam;
        G[Lmin] = gcl;
        gpl = gcl * (p - q / gam);
        if (mode == 1) {
            Gp[Lmin] = gpl;
            Fp[Lmin] = fcm * f;
        }
    }
    if (extra == 0)
        return 0;
    w /= std::fabs(fcl);
    double rl = 1.0, el = 0.0;
    for (int L = Lmin; L < Lmax; ++L) {
        if (mode != 3) {
            xl += 1.0;
            if (eta != 0.0) {
                el = eta / xl;
                rl = G[L + 1];
            }
            const double sl = el + xl * xi;
            const double gcl1 = (sl * gcl - gpl) / rl;
            gpl = rl * gcl - sl * gcl1;
            gcl = gcl1;
            G[L + 1] = gcl1;
            if (mode == 1) {
                Gp[L + 1] = gpl;
                Fp[L + 1] = w * Fp[L + 1];
            }
        }
        F[L + 1] = w * F[L + 1];
    }
    return 0;
}

bool CoulombFunctionsSeries(double eta, double rho, int Lmax, double* work, int mode)
{
    if (!(rho > 0.0) || !std::isfinite(rho) || Lmax < 0 || Lmax > kSeriesMaxL)
        return false;
    const int Ls = std::max(static_cast<int>(rho + 1.0), Lmax) + 10;
    eta = std::min(eta, 100.0);
    // Coulomb penetration factor C0 = sqrt(2 pi eta / (exp(2 pi eta) - 1)).
    const double C0 = eta > 0.0 ? std::sqrt(2.0 * kPi * eta / std::expm1(2.0 * kPi * eta)) : 1.0;

    // F0 and F0' from the power series at min(rho, 20).
    // Ref: M. Abramowitz, I. A. Stegun, Handbook of Mathematical Functions (1964) 14.1.3-14.1.5.
    const double rs = std::min(rho, 20.0);
    double u2 = 0.0, u1 = 1.0, Sa = 1.0, Sb = 1.0;
    for (int i = 2, unchanged = 0; i < 5000 && unchanged < 2; ++i) {
        const double t = rs * (2.0 * eta * u1 - rs * u2) / (i - 1);
        const double u = t / i;
        unchanged = Sa + t == Sa && Sb + u == Sb ? unchanged + 1 : 0;
        Sa += t;
        Sb += u;
        u2 = u1;
        u1 = u;
    }
    double F0 = C0 * rs * Sb;
    double F0p = C0 * Sa;
    if (rho > 20.0)
        carryCoulombSolution(eta, 20.0, rho, static_cast<int>(rho - 19.0), F0, F0p);

    double G0, G0p;
    if (eta == 0.0) {
        G0 = F0p;
        G0p = -F0;
    } else {
        double rho0;
        if (eta > 4.0) {
            // Ref: M. Abramowitz, I. A. Stegun, Handbook of Mathematical Functions (1964) 14.5.12, 14.5.13.
            rho0 = 2.0 * eta;
            const double a = 1.0 / (eta * eta);
            G0 = 1.223404 * std::pow(eta, 1.0 / 6.0) *
                 (1.0 - 0.0088888889 * a - 0.00091089581 * a * a +
                  (0.049595702 + 0.0024551992 * a + 0.00025346841 * a * a) / std::pow(eta, 4.0 / 3.0));
            G0p = 0.70788177 * std::pow(eta, -1.0 / 6.0) *
                  ((0.17282604 + 0.0035812149 * a + 0.00090739664 * a * a) / std::pow(eta, 2.0 / 3.0) -
                   (1.0 + 0.00031746032 * a + 0.00031178247 * a * a));
        } else {
            // Integral representation of G0 and G0' at rho0.
            // Ref: M. Abramowitz, I. A. Stegun, Handbook of Mathematical Functions (1964) 14.4.
            rho0 = std::fabs(rho - 5.0) < 0.5 ? rho : 5.0;
            const double T = (22.0 + 2.0 * eta) / rho0;
            const auto e1 = [&](double t) { return std::exp(2.0 * eta * std::atan(t) - rho0 * t); };
            const double I1 = weddle(e1, 0.0, T);
            const double J1 = weddle([&](double t) { return t * e1(t); }, 0.0, T);
            const auto sech2 = [](double u) { return 1.0 / (std::cosh(u) * std::cosh(u)); };
            const auto phase = [&](double u) { return rho0 * std::tanh(u) - 2.0 * eta * u; };
            const double I2 = weddle([&](double u) { return std::sin(phase(u)) * sech2(u); }, 0.0, 12.0);
            const double J2 =
                weddle([&](double u) { return std::cos(phase(u)) * std::tanh(u) * sech2(u); }, 0.0, 12.0);
            const double K = std::exp(-kPi * eta) / C0;
            G0 = K * rho0 * (I1 - I2);
            G0p = K * (I1 - I2 - rho0 * (J1 + J2));
        }
        carryCoulombSolution(eta, rho0, rho, static_cast<int>(std::fabs(rho - rho0) + 1.0), G0, G0p);
    }

    // F_L by Miller's downward recursion from Ls (sized by rho, so any radius computes), normalised to F0;
    // then F'_L, G_L, G'_L upward. Only the orders 0..Lmax are kept; a run-away start is rescaled.
    // Ref: M. Abramowitz, I. A. Stegun, Handbook of Mathematical Functions (1964) 14.2.1-14.2.3.
    constexpr double kRescaleAbove = 1e250;
    std::array<double, kSeriesMaxL + 1> Fl{};
    double above = 0.0, here = 1.0;   // F_{l+1}, F_l
    for (int l = Ls; l >= 1; --l) {
        const double below = ((2 * l + 1) * (eta + l * (l + 1.0) / rho) * here -
                              l * std::sqrt((l + 1.0) * (l + 1.0) + eta * eta) * above) /
                             ((l + 1) * std::sqrt(l * static_cast<double>(l) + eta * eta));
        above = here;
        here = below;
        if (l - 1 <= Lmax)
            Fl[static_cast<std::size_t>(l - 1)] = here;
        if (std::fabs(here) > kRescaleAbove) {
            here /= kRescaleAbove;
            above /= kRescaleAbove;
            for (int k = l - 1; k <= Lmax; ++k)
                Fl[static_cast<std::size_t>(k)] /= kRescaleAbove;
        }
    }
    const double scale = F0 / Fl[0];
    double* F = work + 1;
    double* Fp = work + 26;
    double* G = work + 51;
    double* Gp = work + 76;
    F[0] = F0;
    Fp[0] = F0p;
    G[0] = G0;
    Gp[0] = G0p;
    for (int l = 1; l <= Lmax; ++l) {
        F[l] = Fl[l] * scale;
        const double A = eta + l * static_cast<double>(l) / rho;
        const double B = std::sqrt(eta * eta + l * static_cast<double>(l));
        Fp[l] = (B * F[l - 1] - A * F[l]) / l;
        G[l] = (A * G[l - 1] - l * Gp[l - 1]) / B;
        Gp[l] = (B * G[l - 1] - A * G[l]) / l;
    }
    if (mode != 1) {
        for (int l = 0; l <= Lmax; ++l) {
            const double sum = F[l] * F[l] + G[l] * G[l];
            const double shift = rho * (F[l] * Fp[l] + G[l] * Gp[l]) / sum;
            double phase = std::atan(F[l] / G[l]) * kDegreesPerRadian;
            if (phase < 0.0)
                phase += 180.0;
            F[l] = rho / sum;
            Fp[l] = shift;
            G[l] = phase;
        }
    }
    return true;
}

DecayWidths TunnelCodeDecayWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q)
{
    DecayWidths result;
    if (r0 <= 0.0) {
        result.code = -1;
        return result;
    }
    if (Ad <= 0.0 || Ap <= 0.0) {
        result.code = -3;
        return result;
    }
    Q = raisedEnergy(Q, Zp);
    if (Q <= 0.0) {
        result.code = -2;
        return result;
    }
    Lmax = clampedLmax(Lmax);
    const Channel ch = channelOf(Ad, Ap, r0);
    const double muc2 = ch.mu * kNucleonMassKinematics_MeV;
    const double k = std::sqrt(2.0 * muc2 * Q) / kHbarC_MeVfm;           // fm^-1
    const double beta = std::sqrt(2.0 * Q / muc2);
    const double eta = Zd * Zp * kElementaryCharge2_MeVfm / (kHbarC_MeVfm * beta);
    const double rho = k * ch.R_fm;
    std::array<double, kDecayWidthCount> F{}, G{}, Fp{}, Gp{};
    result.code = CoulombFunctionsSteed(rho, eta, 0, Lmax, F.data(), G.data(), Fp.data(), Gp.data(), 1, 0);
    if (result.code != 0)
        return result;
    // Ref: Phys. Rev. 87 (1952) 123; Wigner width 3 hbar^2 / (2 mu R^2).
    const double width = kWignerNumerator_MeV2fm2 / (ch.mu * kNucleonMassWidth_MeV * ch.R_fm * ch.R_fm);
    for (int L = 0; L <= Lmax; ++L) {
        const double f = std::fabs(F[L]) > kLargestFunction ? kLargestFunction : F[L];
        const double g = std::fabs(G[L]) > kLargestFunction ? kLargestFunction : G[L];
        const double P = std::min(1.0, rho / (f * f + g * g));
        result.gamma[static_cast<std::size_t>(L)] = 2.0 * P * width;
    }
    result.Lmax = Lmax;
    result.valid = true;
    return result;
}

DecayWidths ProtonCodeDecayWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q)
{
    DecayWidths result;
    if (Zd <= 0.0 || Zp <= 0.0)
        result.code = -1;
    else if (r0 <= 0.0 || Q <= 0.0)
        result.code = -2;
    else if (Ad <= 0.0 || Ap <= 0.0)
        result.code = -3;
    if (result.code != 0)
        return result;
    Q = raisedEnergy(Q, Zp);
    Lmax = std::clamp(Lmax, 0, kSeriesMaxL);
    const Channel ch = channelOf(Ad, Ap, r0);
    const double H = kWidthNumerator_MeV2fm2 / (ch.mu * kNucleonMassWidth_MeV * ch.R_fm * ch.R_fm);
    const double eta = kEtaFactor * Zd * Zp * std::sqrt(ch.mu / Q);
    const double rho = kRhoFactor_perfm * ch.R_fm * std::sqrt(ch.mu * Q);
    std::array<double, kSeriesWorkSize> work{};
    if (!CoulombFunctionsSeries(eta, rho, Lmax, work.data(), 2)) {
        result.code = -4;
        return result;
    }
    for (int L = 0; L <= Lmax; ++L)
        result.gamma[static_cast<std::size_t>(L)] = 2.0 * std::max(work[1 + L], kSmallestPenetrability) * H;
    result.code = 1;
    result.Lmax = Lmax;
    result.valid = true;
    return result;
}

DecayWidths BarrierDecayWidths(int code, double Ad, double Zd, double Ap, double Zp, int Lmax, double r0,
                               double Q)
{
    return code == 0 ? TunnelCodeDecayWidths(Ad, Zd, Ap, Zp, Lmax, r0, Q)
                     : ProtonCodeDecayWidths(Ad, Zd, Ap, Zp, Lmax, r0, Q);
}

int StoreDecayWidths(NuclearData& data, const DecayWidths& widths)
{
    if (widths.valid) {
        DecayWidthArray& table = Radioactivity(data).DecayWidthTable;
        std::copy_n(widths.gamma.begin(), widths.Lmax + 1, table.begin());
    }
    return widths.code;
}

} // namespace zefo
