#include "eloss/capture_cross_sections.h"

#include "base/missing_value.h"
#include "numerics/interpolation.h"
#include "numerics/math_functions.h"
#include "numerics/units.h"

#include <cmath>

namespace zefo {

namespace {

constexpr double kAlpha = 0.007297352521;             // fine-structure constant
constexpr double kAlphaEikonal = 0.0072973525205055605;
constexpr double kAlphaRounded = 0.0072992700729927005;   // 1/137, in one term of the eikonal formula
constexpr double kAmuEikonal = 931.49432;             // MeV
constexpr double kElectronRest_keV = 510.99891;
constexpr double kElectronRestStobbe_keV = 510.9;
constexpr double kBohrRadius_cm = 5.29177249e-09;
constexpr double kInverseAlpha = 137.035999990715;
constexpr double kTwoPi = 6.28318530717958;

// Projectile velocity (units of c) from the kinetic energy per nucleon, for an atomic mass unit u (MeV).
double betaFromEnergy(double E, double u)
{
    if (E <= 0.0)
        return 0.0;
    return std::sqrt(E * E + 2.0 * u * E) / (E + u);
}

double gammaFromBeta(double beta) { return 1.0 / std::sqrt(1.0 - beta * beta); }




constexpr IonisationFunctionTables kIonisationTables = {
    {10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100},
    {0.04118, 0.06292, 0.0876, 0.1142, 0.142, 0.1703, 0.2262, 0.2794, 0.3282, 0.3722, 0.4113, 0.4535, 0.4888,
     0.5182, 0.5422, 0.5617, 0.5773, 0.5895, 0.5988, 0.6058, 0.6107, 0.6138, 0.6154},
    {0.6154, 0.6112, 0.5965, 0.5767, 0.5549, 0.5325, 0.4908, 0.4526, 0.419, 0.3895, 0.3638, 0.3359, 0.3119,
     0.2912, 0.2731, 0.2572, 0.2431, 0.2305, 0.2193, 0.2091, 0.1998, 0.1914, 0.1837},
    {0.1837, 0.1585, 0.1396, 0.1249, 0.1132, 0.1035, 0.08869, 0.0777, 0.06923, 0.06251, 0.05704, 0.05147,
     0.04694, 0.04317, 0.04, 0.03728, 0.03492, 0.03286, 0.03104, 0.02942, 0.02797, 0.02666, 0.0},
};

// The ionisation function below the tables (eta <= 0.1, slow projectiles of high charge): the power law
// through the first two table points, so that the loss goes smoothly to 0 instead of taking a marker.
double ionisationFunctionBelowTable(double eta)
{
    if (eta <= 0.0)
        return 0.0;
    const IonisationFunctionTables& t = kIonisationTables;
    const double slope = std::log(t.small[1] / t.small[0]) / std::log(static_cast<double>(t.knots[1]) / t.knots[0]);
    return t.small[0] * std::pow(eta / 0.1, slope);
}

} // namespace

const IonisationFunctionTables& FillIonisationFunctionTables() { return kIonisationTables; }

double IonisationFunctionTable(double eta)
{
    const IonisationFunctionTables& t = FillIonisationFunctionTables();
    const double* table = nullptr;
    double scale = 0.0;
    if (eta > 0.1 && eta <= 1.0) {
        table = t.small;
        scale = 100.0;
    } else if (eta > 1.0 && eta <= 10.0) {
        table = t.medium;
        scale = 10.0;
    } else if (eta > 10.0 && eta <= 95.0) {
        table = t.large;
        scale = 1.0;
    } else {
        return kMissingValue;
    }
    const int k = static_cast<int>(scale * eta);
    for (int i = 1; i < 23; ++i) {
        if (t.knots[i - 1] <= k && k <= t.knots[i])
            return LinearInterpolate2(t.knots[i - 1] / scale, table[i - 1], t.knots[i] / scale, table[i], eta);
    }
    return kMissingValue;
}

double IonisationFunctionAsymptotic(double eta)
{
    constexpr double c1 = 0.2834, c2 = 1.6476, c3 = 8.0519, eta0 = 95.0, c5 = 0.02666;
    const auto P = [&](double y) { return c3 / (32.0 * y * y) + c2 / (4.0 * y); };
    // Bethe high-velocity form (c1 ln eta + const) / eta of the Born ionisation cross section, with its
    // next terms in 1/eta; Rev. Mod. Phys. 43 (1971) 297. The constant joins it to the tables.
    return (c1 * std::log(eta) + (eta0 * c5 - c1 * std::log(eta0) + P(eta0)) - P(eta)) / eta;
}

double IonisationFunction(double eta)
{
    if (eta > 95.0)
        return IonisationFunctionAsymptotic(eta);
    if (eta > 0.1)
        return IonisationFunctionTable(eta);
    return ionisationFunctionBelowTable(eta);
}

double ProjectileIonisationCrossSection(double Zp, double Zt, double E)
{
    FillIonisationFunctionTables();
    // Born scaling of K-shell ionisation by a bare point charge Zt: 4 pi (a0 Zt / Zp^2)^2 f(eta).
    const double K = 12.56637061435916 * Sqr(kBohrRadius_cm * Zt / (Zp * Zp));
    const double beta = betaFromEnergy(E, units::kAmu_MeV);
    const double gamma = gammaFromBeta(beta);
    const double x = std::min(kAlpha * Zp, 1.0);
    const double eps = 1.0 - std::sqrt(1.0 - x * x);   // K binding energy in units of m c^2
    const double eta = Sqr(kInverseAlpha * beta / Zp);
    const double f = IonisationFunction(eta);
    // Relativistic term of the Bethe logarithm, ln(gamma^2) - beta^2 over ln(2 beta^2 / eps);
    // Phys. Rev. A 19 (1979) 1004. The logarithm is bounded below by 1: where 2 beta^2 / eps passes 1
    // (U near 65 MeV/u) it would otherwise pass through 0 and the term diverge.
    const double betheLog = std::max(std::log(2.0 * beta * beta / eps), 1.0);
    return K * f * (1.0 + (std::log(gamma * gamma) - beta * beta) / betheLog);
}

double QuasiFreeElectrons(double Zt, double E)
{
    // Screening constants of the K, L, M, N shells.
    constexpr double screening[4] = {0.3, 4.15, 11.25, 27.85};
    const double betaIon = betaFromEnergy(E, units::kAmu_MeV);
    double count = Zt;
    for (int k = 1; k <= 4; ++k) {
        const double b = (Zt - screening[k - 1]) * kAlpha / k;
        // Dirac binding energy of a hydrogen-like shell of effective charge Zt - c_k.
        const double e = (1.0 - std::sqrt(std::max(1.0 - b * b, 0.0))) * kElectronRest_keV;
        const double betaElectron = std::sqrt(e * e + 2.0 * kElectronRest_keV * e) / (e + kElectronRest_keV);
        // A shell whose electrons move faster than 0.2 of the projectile velocity is not quasi-free;
        // Nucl. Instrum. Methods B 142 (1998) 441.
        if (betaIon <= 0.0 || betaElectron / betaIon > 0.2) {
            count -= 2.0 * k * k;
            if (count <= 0.0)
                return 0.0;
        } else {
            return count;
        }
    }
    return count;
}

double StobbeCaptureCrossSection(double xi)
{
    if (!(xi > 0.0))
        return 0.0;
    const double p = xi * xi / (1.0 + xi * xi);
    const double q = std::exp(-4.0 * xi * std::atan(1.0 / xi)) / (1.0 - std::exp(-kTwoPi * xi));
    // Stobbe's K-shell photo-recombination cross section, (2^8 pi^2 / 3) alpha^3 a0^2 xi^2 p^2 q;
    // Ann. Phys. (Leipzig) 7 (1930) 661.
    return 9.165e-21 * xi * xi * p * p * q;
}

double KShellCaptureCrossSection(double Zp, double E)
{
    const double g = std::max(1.0 - Sqr(kAlpha * Zp), 0.0);
    const double eK = (1.0 - std::sqrt(g)) * kElectronRestStobbe_keV;
    const double Ee = E * 0.5485463521667581;   // keV: an electron at the projectile velocity
    if (Ee <= 0.0 || eK <= 0.0)
        return 0.0;
    // Dirac binding energy over the electron's kinetic energy; Phys. Rev. A 51 (1995) 2098
    // shows that the dipole form with this argument follows the relativistic K-REC results.
    return StobbeCaptureCrossSection(std::sqrt(eK / Ee));
}

double RadiativeCaptureCrossSection(double Zp, double Zt, double E)
{
    // Radiative capture of quasi-free target electrons into the bare projectile's K shell, with 1.2002
    // for the higher shells; Nucl. Instrum. Methods B 142 (1998) 441.
    return 1.2002 * QuasiFreeElectrons(Zt, E) * KShellCaptureCrossSection(Zp, E);
}

double EikonalCaptureCrossSection(double Zt_eff, double Zp_eff, double Z_d, int n, int m, double E)
{
    constexpr double pi = 3.141592654;
    constexpr double a = kAlphaEikonal;
    const double A = Zt_eff / n;
    const double B = Zp_eff / m;
    const double C = Z_d / n;
    // Total energies of the bound electrons (atomic units, rest energy included).
    const double eT = std::sqrt(std::max(1.0 - a * a * A * A, 0.0)) / (a * a);
    const double eP = std::sqrt(std::max(1.0 - a * a * B * B, 0.0)) / (a * a);
    const double beta = betaFromEnergy(E, kAmuEikonal);
    if (beta <= 0.0 || A <= 0.0 || B <= 0.0)
        return 0.0;
    const double gamma = gammaFromBeta(beta);
    const double v = beta / a;
    const double rho2 = (gamma - 1.0) / (gamma + 1.0);
    const double rho = std::sqrt(rho2);
    const double Q = (eP / gamma - eT) / v;
    const double S = (gamma / (gamma + 1.0)) * C / A;
    const double h = C / v;
    const double W = h * Q / A;
    // Relativistic eikonal capture cross section with its magnetic and spin-flip terms T1, T2 and the
    // eikonal term T3; Phys. Rev. A 32 (1985) 112.
    const double T1 = 5.0 * pi * rho * kAlphaRounded
                      * ((A + B) * (1.0 - rho2 / 2.0) / 18.0 - 0.03978873577297388 * A * h * (1.0 - rho2 / 2.0)
                         - S * B / 18.0 + S * S * B / 28.0 - (A + B - rho2 * B) * S / 28.0);
    const double T2 = -rho2 + 0.3125 * rho2 * rho2 + 0.625 * rho2 * S + 0.25 * rho2 * h * h
                      + (5.0 / 48.0) * rho2 * rho2 * h * h;
    const double T3 = 1.0 + 1.25 * W + (5.0 / 12.0) * W * W + h * h / 6.0;
    const double P = IntPower(A * B / (Q * Q + A * A), 5);
    const double x = pi * C / v;
    const double distortion = x > 1e-12 ? x / std::sinh(x) : 1.0;
    const double F = (256.0 * P / (5.0 * v * v)) * (gamma + 1.0) / (2.0 * gamma * gamma) * distortion;
    const double G = std::exp(-2.0 * h * std::atan(-Q / A));
    return 3.14159265358979 * kBohrRadius_cm * kBohrRadius_cm * (T1 + T2 + T3) * F * G;
}

double ShellCaptureSum(double Zt_eff, double Zp_eff, double Z_d, int n_first, int n_last, int m_first,
                       int m_last, double E, int pass)
{
    double sum = 0.0;
    for (int n = n_first; n <= n_last; ++n) {
        for (int m = m_first; m <= m_last; ++m) {
            const double r = EikonalCaptureCrossSection(Zt_eff, Zp_eff, Z_d, n, m, E);
            const int t = n * n * m * m;
            // 2 n^2 target electrons into 2 m^2 projectile states; a K shell holding one electron has one
            // vacancy left.
            sum += (m == 1 && pass == 1) ? r * t : 2.0 * r * t;
        }
    }
    return sum;
}

} // namespace zefo
