#include "reactions/epax/fragmentation_parametrisations.h"

#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Normalisation of the charge distribution, 1/pi to 15 digits (EPAX); FRACS uses 1/3.14159.
constexpr double kCharge = 0.318309886183791;
constexpr double kChargeFracs = 0.31831015504887655;
// ln 10 as EPAX 2.15 writes it, and in full precision for EPAX 3.1a and FRACS.
constexpr double kLn10Epax2 = 2.30258509299;
constexpr double kLn10 = 2.302585092994045684;

double cubeRoot(double a) { return std::exp(std::log(a) / 3.0); }
double twoThirdsPower(double a) { return std::exp(std::log(a) * (2.0 / 3.0)); }
// FRACS takes its cube roots with a rounded exponent.
double cubeRootFracs(double a) { return std::exp(0.33333 * std::log(a)); }
double sqr(double x) { return x * x; }
double cube(double x) { return x * x * x; }
// |x|^u; 0 for x = 0.
double powAbs(double x, double u) { return x == 0.0 ? 0.0 : std::exp(u * std::log(std::fabs(x))); }

// Ref: Phys. Rev. C 42 (1990) 2546, the line of beta stability.
double Zbeta(double a) { return a / (1.98 + 0.0155 * twoThirdsPower(a)); }

// Ref: Phys. Rev. C 61 (2000) 034607; shift of Zprob from the stability line, also
// used by EPAX 3.1a: quadratic up to A = 71.35, linear above, reduced near the projectile.
double Delta215(double A, double x)
{
    double delta = A > 71.35 ? 0.03047 * A - 1.087 : 0.00021353 * A * A;
    if (x > 0.8)
        delta *= 1.0 - 25.0 * sqr(x - 0.8);
    return delta;
}

// Charge distribution of EPAX 2.15, 3.1a and FRACS: exponent Un where the fragment is neutron rich
// (Zprob > Z), Up otherwise, and beyond Zexp on the proton-rich side an exponential tail that falls by 10^s
// per unit of Z. ln10: the value of ln 10 the model uses for the tail position.
// Ref: Phys. Rev. C 61 (2000) 034607, eqs. for sigma_Z and the proton-rich tail.
double chargeDistribution(double A, double Z, double Zprob, double R, double Un, double Up, double k,
                          double ln10)
{
    const double norm = std::sqrt(R * k);
    if (Zprob - Z > 0.0)
        return norm * std::exp(-R * powAbs(Zprob - Z, Un));
    const double s = 1.2 + 0.647 * std::pow(A / 2.0, 0.3);
    const double Zexp = Zprob + ln10 * s / (2.0 * R);
    if (Z > Zexp)
        return norm * std::exp(-R * powAbs(Zprob - Zexp, Up)) / std::pow(10.0, s * (Z - Zexp));
    return norm * std::exp(-R * powAbs(Zprob - Z, Up));
}

// Ref: Phys. Rev. C 86 (2012) 014601; suppression of very neutron-rich fragments of
// neutron-rich projectiles (d < 0), parameters b1 = 2.3e-3 and b2 = 2.4.
// ZbetaA: Zbeta(A) of the fragment.
double neutronRichCorrection(double ZbetaA, double Z, double d)
{
    if (d >= 0.0)
        return 1.0;
    const double u = ZbetaA - Z;
    const double w = d + 2.4;
    if (u <= w)
        return 1.0;
    const double v = -0.0023 * std::fabs(d) * cube(u + w);
    return v < 0.0 ? std::pow(10.0, v) : 1.0;
}

} // namespace

Epax215Parameters Epax215ParametersOf(const ProgramOptionValues& values)
{
    return {values.Mechanism_EPAX_p_Norm, values.Mechanism_EPAX_p_Un, values.Mechanism_EPAX_p_Up0,
            values.Mechanism_EPAX_p_Up1, values.Mechanism_EPAX_p_Up2};
}

// Ref: Phys. Rev. C 42 (1990) 2546; mass yield Y = S P exp(-P (Ap - A)), S in mb.
double Epax1MassYield(double Ap, double At, double A)
{
    const double P = std::exp(-0.00757 * Ap - 2.584);
    const double S = 450.0 * (cubeRoot(Ap) + cubeRoot(At) - 2.38);
    return S * P * std::exp(-P * (Ap - A));
}

// Ref: Phys. Rev. C 42 (1990) 2546; width parameter R of the charge distribution.
double Epax1ChargeWidth(double Ap, double A)
{
    const double x = A / Ap;
    double R = std::exp(0.778 - 0.00677 * A);
    if (x > 0.86)
        R *= 1.0 + 20.0 * sqr(x - 0.86);
    return R;
}

// Ref: Phys. Rev. C 42 (1990) 2546; Zprob = Zbeta + Delta + memory term Dm.
double Epax1MostProbableCharge(double Ap, double Zp, double A)
{
    const double x = A / Ap;
    double delta = A < 66.0 ? 0.0002041 * A * A : 0.02703 * A - 0.895;
    if (x > 0.86)
        delta *= 1.0 - 51.0 * sqr(x - 0.86);
    const double d = Zp - Zbeta(Ap);
    const double c1 = d < 0.0 ? 0.4 : 0.0;
    const double Dm = (c1 * x * x + 0.6 * sqr(x * x)) * d;
    return Zbeta(A) + delta + Dm;
}

double Epax1CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z)
{
    (void)Zt;
    const double Y = Epax1MassYield(Ap, At, A);
    const double Zprob = Epax1MostProbableCharge(Ap, Zp, A);
    const double R = Epax1ChargeWidth(Ap, A);
    const double U = Zprob >= Z ? 1.5 : 2.0;
    return Y * std::sqrt(R * kCharge) * std::exp(-R * powAbs(Zprob - Z, U));
}

// Ref: Phys. Rev. C 61 (2000) 034607, eqs. (2)-(12) with the EPAX 2.15 constants.
double Epax215CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z,
                           const Epax215Parameters& p)
{
    (void)Zt;
    const double x = A / Ap;
    const double P = std::exp(-0.00757 * Ap - 2.584);
    double Y = 270.0 * (cubeRoot(Ap) + cubeRoot(At) - 2.38) * P * std::exp(-P * (Ap - A));
    if (x > 0.9)
        Y *= 1.0 + 200.0 * sqr(x - 0.9);

    const double d = Zp - Zbeta(Ap);
    const double c = d > 0.0 ? std::exp(10.1 * x - 10.25) : (0.6 * x * x + 0.4) * x * x;
    const double Zprob = Zbeta(A) + Delta215(A, x) + d * c + 0.002 * A;

    double R = std::exp(0.885 - 0.009816 * A);
    if (x > 0.82)
        R *= 1.0 + 20.0 * Ap * sqr(sqr(x - 0.82));
    if (d < 0.0)
        R *= 1.0 - 0.0833 * std::fabs(d);
    if (R <= 0.0)
        R = std::max(-R, 1e-10);

    const double Up = p.Up0 + p.Up1 * A + p.Up2 * A * A;
    return chargeDistribution(A, Z, Zprob, R, p.Un, Up, kCharge, kLn10Epax2) * Y * p.Norm;
}

// Ref: Phys. Rev. C 86 (2012) 014601, eqs. (1)-(8) and table I; Y in barn.
double Epax31aCrossSection(double Ap, double Zp, double At, double Zt, double A, double Z)
{
    (void)Zt;
    const double x = A / Ap;
    const double P = std::exp(-0.01399 * Ap - 1.731);
    double Y = 0.27 * (cubeRoot(Ap) + cubeRoot(At) - 1.8) * P * std::exp(-P * (Ap - A));
    if (x > 0.75)
        Y *= std::exp(0.1 * Ap * sqr(x - 0.75));

    const double d = Zp - Zbeta(Ap);
    const double c = d > 0.0 ? std::exp(10.25 * x - 10.25) : 0.6 * sqr(x * x) + 0.4 * x * x;
    const double ZbetaA = Zbeta(A);
    const double Zprob = ZbetaA + Delta215(A, x) + d * c + 0.002 * A;

    double R = d >= 0.0 ? 2.78 * std::exp(0.124 * d) : 2.78 * std::exp(0.0412 * d);
    R *= std::exp(-0.015 * A + 3.2e-5 * A * A);
    if (x > 0.85)
        R *= std::exp(30.0 * std::sqrt(Ap) * cube(x - 0.85));

    const double sigmaZ = chargeDistribution(A, Z, Zprob, R, 1.65, 2.1, kCharge, kLn10);
    return neutronRichCorrection(ZbetaA, Z, d) * sigmaZ * Y * 1000.0;
}

// Ref: Phys. Rev. C 95 (2017) 034608, the FRACS 1.1 mass yield, Zprob and width with their energy
// and target dependence; Y in barn.
double Fracs11CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z, double E)
{
    const double x = A / Ap;
    const double logE = std::log10(E / 100.0);
    const double P = 0.6 / (std::sqrt(Ap) * cubeRootFracs(At)) + 2.0 / Ap + 15.0 / (E * At)
                     + 5e-5 * At * logE - 0.01;
    const double B = cubeRootFracs(Ap) + cubeRootFracs(At) - 1.6 - 8.0 * Zt * (Ap - 2.0 * Zp) / (Ap * At)
                     + 4e-5 * Ap * At * logE;
    double Y = 0.272 * P * B * std::exp(-P * (Ap - A));
    if (x > 0.95)
        Y *= 1.0 + 10.0 * Ap * sqr(x - 0.95);

    const double Un = 0.6 * x + 1.26 - 0.0006 * Ap;
    double delta = A > 71.35 ? 0.03447 * A - 1.4 + 3.5e-5 * A * A - 1.5e-7 * A * A * A : 0.00021353 * A * A;
    if (x > 0.8)
        delta *= 1.0 - 24.0 * sqr(x - 0.8);
    const double d = Zp - Zbeta(Ap);
    const double c = d > 0.0 ? std::exp(10.25 * x - 10.25) : (0.6 * x * x + 0.4) * x * x;
    const double ZbetaA = Zbeta(A);
    const double Zprob = ZbetaA + delta + d * c;

    double R = d < 0.0 ? 2.78 * std::exp(0.0412 * d) : 2.78 * std::exp(0.124 * d);
    R *= std::exp(-0.015 * A + 3.2e-5 * A * A + (A / (4.9 * Ap) - 0.12) * (d - 1.5));
    if (x > 0.855)
        R *= std::exp(std::pow(x - 0.855, 3.2) * std::sqrt(Ap) * (29.0 - 11.0 * (d - 1.5)));
    const double Up = 2.1 - 0.16 * std::log(R);

    const double sigmaZ = chargeDistribution(A, Z, Zprob, R, Un, Up, kChargeFracs, kLn10);
    return neutronRichCorrection(ZbetaA, Z, d) * sigmaZ * Y * 1000.0;
}

} // namespace zefo
