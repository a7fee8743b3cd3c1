#include "eloss/lindhard_sorensen.h"

#include "numerics/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {
using Complex = std::complex<double>;

// Relativistic Coulomb phase shift of the electron partial wave kappa in the field of a point charge Z,
// for an electron of Lorentz factor gamma and Sommerfeld parameter eta = alpha Z / beta.
// Ref: M.E. Rose, Relativistic Electron Theory, Wiley (1961) sec. 5.7; Phys. Rev. A 53 (1996) 2443, eq. (4.4).
double coulombPhase(int kappa, double alphaZ, double eta, double gamma)
{
    const double k = kappa;
    const double s = std::sqrt(k * k - alphaZ * alphaZ);
    const double l = kappa > 0 ? k : -k - 1.0;
    const double xi = 0.5 * std::arg(Complex(k, -eta / gamma) / Complex(s, -eta));
    return xi - logGamma(Complex(s + 1.0, eta)).imag() + std::numbers::pi * (l - s) / 2.0;
}

// Regularised confluent hypergeometric function M(a, b, z) / Gamma(b) by its power series (|z| of a few at
// most here), well defined where b approaches a non-positive integer.
// Ref: M. Abramowitz, I.A. Stegun, Handbook of Mathematical Functions (1964) 13.1.2.
Complex regularizedKummerM(Complex a, double b, Complex z)
{
    Complex term(1.0, 0.0);   // (a)_n z^n / n!
    Complex sum(0.0, 0.0);
    for (int n = 0; n < 200; ++n) {
        const double rgamma = 1.0 / std::tgamma(b + n);   // 1/Gamma is 0 at the poles of Gamma
        const Complex add = term * (std::isfinite(rgamma) ? rgamma : 0.0);
        sum += add;
        if (n > 4 && std::abs(add) < 1e-17 * std::abs(sum))
            break;
        term *= (a + static_cast<double>(n)) * z / static_cast<double>(n + 1);
    }
    return sum;
}

// Large (G) and small (F) radial components r g and r f of the Dirac-Coulomb solution of partial wave
// kappa, regular (sign +1, r^s) or irregular (sign -1, r^-s) at the origin, normalised to unit asymptotic
// amplitude of G / sqrt(W+1); W = gamma is the electron's total energy and r its distance in units of the
// electron mass (hbar = c = m = 1), the potential -alpha Z / r.
// Ref: M.E. Rose, Relativistic Electron Theory, Wiley (1961) sec. 5.7 (Coulomb functions, eqs. 5.136-5.139).
struct DiracPair {
    double G, F;
};
DiracPair diracCoulomb(int kappa, double alphaZ, double W, double r, int sign)
{
    const double p = std::sqrt(W * W - 1.0);
    const double y = alphaZ * W / p;
    const double g = sign * std::sqrt(static_cast<double>(kappa) * kappa - alphaZ * alphaZ);
    const Complex expXi = std::sqrt(-Complex(kappa, -y / W) / Complex(g, y));
    const Complex phi = std::exp(Complex(0.0, -p * r)) * expXi * Complex(g, y) *
                        regularizedKummerM(Complex(g + 1.0, y), 2.0 * g + 1.0, Complex(0.0, 2.0 * p * r));
    const double norm = std::exp(logGamma(Complex(g, y)).real() + std::numbers::pi * y / 2.0 + g * std::log(2.0 * p * r));
    return {norm * std::sqrt(W + 1.0) * phi.real(), -norm * std::sqrt(W - 1.0) * phi.imag()};
}

// Asymptotic phase of that solution: G / sqrt(W+1) -> cos(p r + y ln 2pr + phase).
double diracCoulombPhase(int kappa, double alphaZ, double W, int sign)
{
    const double p = std::sqrt(W * W - 1.0);
    const double y = alphaZ * W / p;
    const double g = sign * std::sqrt(static_cast<double>(kappa) * kappa - alphaZ * alphaZ);
    const double xi = 0.5 * std::arg(-Complex(kappa, -y / W) / Complex(g, y));
    return xi - std::numbers::pi * g / 2.0 - logGamma(Complex(g, y)).imag();
}

// F/G at the surface r = R of the solution regular at the origin inside a uniformly charged sphere of radius
// R (potential -alpha Z / (2R) (3 - r^2/R^2)), by Runge-Kutta integration from the power-law start.
double innerRatio(int kappa, double alphaZ, double W, double R)
{
    const double v0 = -1.5 * alphaZ / R;
    const auto potential = [&](double r) { return -alphaZ / (2.0 * R) * (3.0 - r * r / (R * R)); };
    const auto derivative = [&](double r, double G, double F, double& dG, double& dF) {
        const double v = potential(r);
        dG = -kappa / r * G + (W + 1.0 - v) * F;
        dF = kappa / r * F - (W - 1.0 - v) * G;
    };
    const double k = std::abs(kappa);
    double r = 1.0e-4 * R;
    double G, F;
    if (kappa < 0) {
        G = 1.0;
        F = -(W - 1.0 - v0) / (2.0 * k + 1.0) * r;
    } else {
        F = 1.0;
        G = (W + 1.0 - v0) / (2.0 * k + 1.0) * r;
    }
    constexpr int kSteps = 400;
    const double h = (R - r) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        double g1, f1, g2, f2, g3, f3, g4, f4;
        derivative(r, G, F, g1, f1);
        derivative(r + h / 2, G + h / 2 * g1, F + h / 2 * f1, g2, f2);
        derivative(r + h / 2, G + h / 2 * g2, F + h / 2 * f2, g3, f3);
        derivative(r + h, G + h * g3, F + h * f3, g4, f4);
        G += h / 6 * (g1 + 2 * g2 + 2 * g3 + g4);
        F += h / 6 * (f1 + 2 * f2 + 2 * f3 + f4);
        r += h;
    }
    return F / G;
}

// Change of the phase shift of partial wave kappa when the point charge is replaced by a uniformly charged
// sphere of radius R: outside the sphere the solution is G_reg + H G_irr with H fixed by F/G at R.
// Ref: Phys. Rev. A 53 (1996) 2443, sec. V (finite nuclear size).
double finiteSizePhaseShift(int kappa, double alphaZ, double W, double R)
{
    const double f = innerRatio(kappa, alphaZ, W, R);
    const DiracPair reg = diracCoulomb(kappa, alphaZ, W, R, +1);
    const DiracPair irr = diracCoulomb(kappa, alphaZ, W, R, -1);
    const double denominator = irr.F - f * irr.G;
    if (denominator == 0.0 || !std::isfinite(denominator))
        return 0.0;
    const double H = -(reg.F - f * reg.G) / denominator;
    const double dPhase = diracCoulombPhase(kappa, alphaZ, W, -1) - diracCoulombPhase(kappa, alphaZ, W, +1);
    return std::arg(1.0 + H * std::exp(Complex(0.0, dPhase)));
}

// Partial waves |kappa| up to this carry the finite-size change (higher ones do not reach the nucleus).
constexpr int kFiniteSizeWaves = 8;
// Charge radius of the uniformly charged nucleus, R = 1.18 A^1/3 fm, in units of the electron's reduced
// Compton wavelength (386.159 fm).
constexpr double kRadiusPerCbrtA = 1.18 / 386.15926796;

// Partial sums of the Lindhard-Sorensen series up to k = n, for n = kTerms and 2 kTerms.
constexpr int kTerms = 400;
} // namespace

// Ref: Stirling series with upward recurrence, Abramowitz & Stegun 6.1.40 and 6.1.15.
Complex logGamma(Complex z)
{
    Complex shift(0.0, 0.0);
    while (z.real() < 12.0) {
        shift += std::log(z);
        z += 1.0;
    }
    const Complex zi = 1.0 / z;
    const Complex zi2 = zi * zi;
    const Complex series = zi * (1.0 / 12.0 - zi2 * (1.0 / 360.0 - zi2 * (1.0 / 1260.0 - zi2 * (1.0 / 1680.0))));
    return (z - 0.5) * std::log(z) - z + 0.5 * std::log(2.0 * std::numbers::pi) + series - shift;
}

double lindhardSorensenPhaseShift(int kappa, int Z, double A_u, double gamma)
{
    const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
    const double alphaZ = units::kFineStructure * Z;
    double delta = coulombPhase(kappa, alphaZ, alphaZ / beta, gamma);
    const double R = A_u > 0.0 ? kRadiusPerCbrtA * std::cbrt(A_u) : 0.0;
    if (R > 0.0 && std::abs(kappa) <= kFiniteSizeWaves)
        delta += finiteSizePhaseShift(kappa, alphaZ, gamma, R);
    return delta;
}

// Ref: Phys. Rev. A 53 (1996) 2443, eq. (4.9) (Delta L_LS as a sum over the phase shifts).
double lindhardSorensenDeltaLExact(int Z, double A_u, double gamma)
{
    if (Z < 1 || !(gamma > 1.0))
        return 0.0;
    const double beta2 = 1.0 - 1.0 / (gamma * gamma);
    const double beta = std::sqrt(beta2);
    const double eta = units::kFineStructure * Z / beta;
    const double eta2 = eta * eta;
    const auto phase = [&](int kappa) { return lindhardSorensenPhaseShift(kappa, Z, A_u, gamma); };

    double sum = 0.0;
    double sumAtN = 0.0;
    double deltaPrev = 0.0;                                      // delta_(k-1)
    double deltaNeg = phase(-1);      // delta_(-k)
    for (int k = 1; k <= 2 * kTerms; ++k) {
        const double kk = k;
        const double deltaPos = phase(k);
        const double deltaNegNext = phase(-k - 1);
        double term = kk * (kk + 1.0) / (2.0 * kk + 1.0) * std::pow(std::sin(deltaNeg - deltaNegNext), 2);
        if (k > 1)
            term += kk * (kk - 1.0) / (2.0 * kk - 1.0) * std::pow(std::sin(deltaPos - deltaPrev), 2);
        term += kk / (4.0 * kk * kk - 1.0) * std::pow(std::sin(deltaPos - deltaNeg), 2);
        sum += term / eta2 - 1.0 / kk;
        if (k == kTerms)
            sumAtN = sum;
        deltaPrev = deltaPos;
        deltaNeg = deltaNegNext;
    }
    // The partial sums approach the limit as 1/n: Richardson extrapolation from n and 2n.
    return 2.0 * sum - sumAtN + beta2 / 2.0;
}

namespace {
constexpr double kLsTable[kLsTableMaxZ][kLsTablePoints] = {
#include "eloss/ls_table.inc"
};
} // namespace

double lindhardSorensenDeltaL(int Z, double gamma)
{
    if (Z < 1 || !(gamma > 1.0))
        return 0.0;
    return interpolateLsTableRow(kLsTable[std::min(Z, kLsTableMaxZ) - 1], gamma);
}

double lindhardSorensenDeltaLAt(int Z, double position)
{
    if (Z < 1)
        return 0.0;
    return interpolateLsTableRowAt(kLsTable[std::min(Z, kLsTableMaxZ) - 1], position);
}

} // namespace zefo
