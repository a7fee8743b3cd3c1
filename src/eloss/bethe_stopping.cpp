#include "eloss/bethe_stopping.h"

#include "eloss/element_data.h"
#include "eloss/lindhard_sorensen.h"
#include "numerics/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <iterator>

namespace zefo {

namespace {
constexpr double kElectronMass_eV = units::kElectronMass_MeV * 1.0e6;
}

// Ref: Phys. Rev. 145 (1966) 247; I = 9.76 Z + 58.8 Z^-0.19 eV for Z > 13 (used where no measured I is tabulated).
BetheTarget BetheTargetOf(int Zt, double Mt_u, bool gas)
{
    BetheTarget target;
    target.Z = Zt;
    target.mass_u = Mt_u;
    target.gas = gas;
    target.meanExcitation_eV = ElementMeanExcitation_eV(Zt);
    if (!(target.meanExcitation_eV > 0.0))
        target.meanExcitation_eV = 9.76 * Zt + 58.8 * std::pow(std::max(Zt, 1), -0.19);
    target.density_gcm3 = gas ? ElementGasDensity_gcm3(Zt) : ElementDensity_gcm3(Zt);
    if (!(target.density_gcm3 > 0.0))
        target.density_gcm3 = gas ? 1.0e-3 : 10.0;   // no tabulated density: a typical gas or heavy metal
    return target;
}

// Ref: W.H. Barkas, M.J. Berger, NASA SP-3013 (1964); W.R. Leo, Techniques for Nuclear and Particle Physics Experiments, Springer (1994) eq. 2.33; eta >= 0.13.
double barkasBergerShellCorrection(double betaGamma, double I_eV)
{
    const double eta = std::max(betaGamma, 0.13);
    const double e2 = 1.0 / (eta * eta);
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    return (0.422377 * e2 + 0.0304043 * e4 - 0.00038106 * e6) * 1.0e-6 * I_eV * I_eV +
           (3.858019 * e2 - 0.1667989 * e4 + 0.00157955 * e6) * 1.0e-9 * I_eV * I_eV * I_eV;
}

// Ref: Phys. Rev. B 6 (1972) 4131; F(V) at V = 1..3 from its tabulation, 0.45 V^-1/2 from V = 4.
double barkasFactor(double zEff, double betaGamma, int Zt)
{
    if (Zt < 1)
        return 1.0;
    const double sqrtZt = std::sqrt(static_cast<double>(Zt));
    const double v = betaGamma / (units::kFineStructure * sqrtZt);   // velocity in units of Zt^1/2 v0
    // The last node is the asymptote's value 0.45 / 2 (the tabulation's 0.23 rounds it): the factor has no
    // step at V = 4 (it had one of 0.6 % of the stopping of uranium in gold near 31 MeV/u).
    static constexpr double kV[4] = {1.0, 2.0, 3.0, 4.0};
    static constexpr double kF[4] = {0.33, 0.30, 0.26, 0.225};
    double f;
    if (v >= 4.0)
        f = 0.45 / std::sqrt(v);
    else if (v >= 1.0) {
        const int i = std::min(static_cast<int>(v), 3) - 1;
        f = kF[i] + (v - kV[i]) * (kF[i + 1] - kF[i]) / (kV[i + 1] - kV[i]);
    } else
        f = kF[0] * v;   // far below the fast-ion regime: let the term vanish with the velocity
    return 1.0 + 2.0 * zEff * f / (v * v * sqrtZt);
}

// Ref: Ann. Phys. (Leipzig) 16 (1933) 285; psi(1) - Re psi(1 + i y) = -y^2 sum 1/(n (n^2 + y^2)).
double blochCorrection(double y)
{
    // Re psi(1 + iy) by the recurrence psi(z) = psi(z + 7) - sum 1/(z + n), n = 0..6, and the asymptotic series
    // at z + 7 (Abramowitz & Stegun 6.3.5 and 6.3.18).
    const double y2 = y * y;
    double shift = 0.0;
    for (int n = 1; n <= 7; ++n)
        shift += n / (n * static_cast<double>(n) + y2);   // Re 1/(n + iy) for the terms z + n - 1 = n + iy
    const std::complex<double> z(8.0, y);
    const std::complex<double> zi = 1.0 / z;
    const std::complex<double> zi2 = zi * zi;
    const std::complex<double> psi =
        std::log(z) - 0.5 * zi - zi2 * (1.0 / 12.0 - zi2 * (1.0 / 120.0 - zi2 * (1.0 / 252.0)));
    constexpr double kPsiOne = -0.5772156649015329;   // psi(1) = -Euler's constant
    return kPsiOne - (psi.real() - shift);
}

namespace {
struct SternheimerParameters {
    int Z;
    double x0, x1, a, m, cBar, delta0;
};
constexpr SternheimerParameters kSternheimer[] = {
#include "eloss/sternheimer_density_table.inc"
};
constexpr int kSternheimerMaxZ = static_cast<int>(std::size(kSternheimer));

constexpr bool sternheimerRowsInZOrder()
{
    for (int i = 0; i < kSternheimerMaxZ; ++i)
        if (kSternheimer[i].Z != i + 1)
            return false;
    return true;
}
static_assert(sternheimerRowsInZOrder(), "sternheimer_density_table.inc must hold one row per Z in order");

// Plasma energy h nu_p of the target's electrons, eV.
double plasmaEnergy_eV(const BetheTarget& target)
{
    return 28.816 * std::sqrt(target.density_gcm3 * target.Z / target.mass_u);
}

// delta from the element's tabulated parameters, for the target in the element's own state (solid or gas);
// false when the table has no such row. A density other than the table's (graphite 1.7 instead of 2.265
// g/cm3, a gas at 20 degC) shifts x = log10(beta gamma) by log10(h nu_p / h nu_p0), where
// h nu_p0 = I exp(-(C-bar - 1)/2) is the table's plasma energy with this I: the asymptote
// 2 ln(beta gamma) + 2 ln(h nu_p / I) - 1 then holds for the target's own density and I.
// Ref: At. Data Nucl. Data Tables 30 (1984) 261, eqs. (9)-(10) (parametrised delta).
bool tabulatedDensityEffect(double betaGamma, const BetheTarget& target, double& delta)
{
    if (target.Z > kSternheimerMaxZ)
        return false;
    const SternheimerParameters& p = kSternheimer[target.Z - 1];
    const ElementData* element = FindElementData(target.Z);
    if (p.cBar == 0.0 || !element || element->gas != target.gas)
        return false;
    // exp(-(C-bar - 1) / 2) of each row, taken once: a stepwise straggling asks for delta at every spread's
    // exit energy.
    static const std::array<double, kSternheimerMaxZ> plasmaFactor = [] {
        std::array<double, kSternheimerMaxZ> factor{};
        for (int i = 0; i < kSternheimerMaxZ; ++i)
            factor[static_cast<std::size_t>(i)] = std::exp(-(kSternheimer[i].cBar - 1.0) / 2.0);
        return factor;
    }();
    const double plasma0_eV = target.meanExcitation_eV * plasmaFactor[static_cast<std::size_t>(target.Z - 1)];
    const double x = std::log10(betaGamma * plasmaEnergy_eV(target) / plasma0_eV);
    if (x < p.x0)
        delta = p.delta0 > 0.0 ? p.delta0 * std::pow(10.0, 2.0 * (x - p.x0)) : 0.0;   // conductors
    else if (x < p.x1)
        delta = 4.606 * x - p.cBar + p.a * std::pow(p.x1 - x, p.m);
    else
        delta = 4.606 * x - p.cBar;
    return true;
}
} // namespace

// Elements in their own state: the tabulated parameters (tabulatedDensityEffect); otherwise (an element of
// a gas in a condensed layer, or beyond the table) the general formula from I and the plasma energy.
// Ref: Phys. Rev. B 3 (1971) 3681; general formula from I and the plasma energy, m = 3.
double densityEffectDelta(double betaGamma, const BetheTarget& target)
{
    if (!(betaGamma > 0.0) || target.Z < 1 || !(target.mass_u > 0.0))
        return 0.0;
    double tabulated = 0.0;
    if (tabulatedDensityEffect(betaGamma, target, tabulated))
        return tabulated;
    const double plasma_eV = plasmaEnergy_eV(target);
    const double cBar = 2.0 * std::log(target.meanExcitation_eV / plasma_eV) + 1.0;
    double x0, x1;
    if (target.gas) {
        x1 = 4.0;
        if (cBar < 10.0)
            x0 = 1.6;
        else if (cBar < 10.5)
            x0 = 1.7;
        else if (cBar < 11.0)
            x0 = 1.8;
        else if (cBar < 11.5)
            x0 = 1.9;
        else if (cBar < 12.25)
            x0 = 2.0;
        else if (cBar < 13.804) {
            x0 = 2.0;
            x1 = 5.0;
        } else {
            x0 = 0.326 * cBar - 2.5;
            x1 = 5.0;
        }
    } else if (target.meanExcitation_eV < 100.0) {
        x1 = 2.0;
        x0 = cBar < 3.681 ? 0.2 : 0.326 * cBar - 1.0;
    } else {
        x1 = 3.0;
        x0 = cBar < 5.215 ? 0.2 : 0.326 * cBar - 1.5;
    }
    const double x = std::log10(betaGamma);
    if (x < x0)
        return 0.0;
    const double delta = 4.606 * x - cBar;
    if (x >= x1)
        return delta;
    const double a = (cBar - 4.606 * x0) / std::pow(x1 - x0, 3);
    return delta + a * std::pow(x1 - x, 3);
}

namespace {
// The cube roots of the usual ions are taken once.
constexpr int kVelocityScaleTableZ = 128;
} // namespace

double ThomasFermiVelocityScale(int Zp)
{
    const auto scale = [](int Z) {
        const double z = Z;
        return units::kFineStructure * std::cbrt(z * z);
    };
    static const std::array<double, kVelocityScaleTableZ + 1> table = [&] {
        std::array<double, kVelocityScaleTableZ + 1> t{};
        for (int Z = 1; Z <= kVelocityScaleTableZ; ++Z)
            t[static_cast<std::size_t>(Z)] = scale(Z);
        return t;
    }();
    return Zp <= kVelocityScaleTableZ ? table[static_cast<std::size_t>(Zp)] : scale(Zp);
}

// Ref: Phys. Rev. 173 (1968) 390; the velocity scaled by the Thomas-Fermi v0 Zp^2/3.
double pierceBlannEffectiveCharge(int Zp, double E_MeVu)
{
    if (Zp < 1 || !(E_MeVu > 0.0))
        return 0.0;
    const double gamma = 1.0 + E_MeVu / units::kAmu_MeV;
    const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
    return pierceBlannEffectiveChargeAtBeta(Zp, beta);
}

double pierceBlannEffectiveChargeAtBeta(int Zp, double beta)
{
    if (Zp < 1)
        return 0.0;
    return PierceBlannChargeWithScale(Zp, ThomasFermiVelocityScale(Zp), beta);
}

namespace {
// The velocity terms of the Bethe formula at E MeV/u and the stopping number before the corrections that
// depend on the ion: L0 = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2 less the shell correction C / Zt.
struct BetheKinematics {
    double gamma = 0.0, beta2 = 0.0, betaGamma = 0.0, L0 = 0.0;
};

// The velocity terms alone (L0 left 0).
BetheKinematics betheVelocity(double E_MeVu)
{
    BetheKinematics k;
    k.gamma = 1.0 + E_MeVu / units::kAmu_MeV;
    const double gamma2 = k.gamma * k.gamma;
    k.beta2 = 1.0 - 1.0 / gamma2;
    k.betaGamma = std::sqrt(gamma2 - 1.0);
    return k;
}

BetheKinematics betheKinematics(const BetheTarget& target, double E_MeVu)
{
    BetheKinematics k = betheVelocity(E_MeVu);
    const double gamma2 = k.gamma * k.gamma;
    const double I = target.meanExcitation_eV;
    k.L0 = std::log(2.0 * kElectronMass_eV * k.beta2 * gamma2 / I) - k.beta2;
    k.L0 -= barkasBergerShellCorrection(k.betaGamma, I) / target.Z;
    return k;
}

bool betheArgumentsValid(double zEff, const BetheTarget& target, double E_MeVu)
{
    return target.Z >= 1 && target.mass_u > 0.0 && E_MeVu > 0.0 && zEff > 0.0;
}

// K q^2 Zt / (At beta^2) L, MeV/(mg/cm2); 0 where L is not positive.
double betheFromStoppingNumber(double zEff, const BetheTarget& target, double beta2, double L)
{
    if (!(L > 0.0))
        return 0.0;
    return units::kBetheK_MeVcm2mol * 1.0e-3 * target.Z / target.mass_u * zEff * zEff / beta2 * L;
}
} // namespace

// Ref: Ann. Phys. (Leipzig) 5 (1930) 325; relativistic form with K = 0.307075 MeV cm2/mol (PDG), infinitely heavy projectile.
namespace {
// The formula on the velocity terms k (L0 included) and the density effect delta.
double betheOnTerms(int Zp, double zEff, const BetheTarget& target, const BetheKinematics& k, double delta,
                    CloseCollisions closeCollisions)
{
    double L = k.L0 * barkasFactor(zEff, k.betaGamma, target.Z);
    if (closeCollisions == CloseCollisions::LindhardSorensen)
        L += lindhardSorensenDeltaL(Zp, k.gamma);
    else
        L += blochCorrection(units::kFineStructure * Zp / std::sqrt(k.beta2));
    L -= 0.5 * delta;
    return betheFromStoppingNumber(zEff, target, k.beta2, L);
}
} // namespace

double betheStopping_MeVmgcm2(int Zp, double zEff, const BetheTarget& target, double E_MeVu,
                              CloseCollisions closeCollisions)
{
    if (Zp < 1 || !betheArgumentsValid(zEff, target, E_MeVu))
        return 0.0;
    const BetheKinematics k = betheKinematics(target, E_MeVu);
    return betheOnTerms(Zp, zEff, target, k, densityEffectDelta(k.betaGamma, target), closeCollisions);
}

BetheTargetTerms BetheTargetTermsOf(const BetheTarget& target, double E_MeVu)
{
    if (!betheArgumentsValid(1.0, target, E_MeVu))
        return {};
    const BetheKinematics k = betheKinematics(target, E_MeVu);
    return {k.L0, densityEffectDelta(k.betaGamma, target)};
}

double betheStopping_MeVmgcm2(int Zp, double zEff, const BetheTarget& target, double E_MeVu,
                              CloseCollisions closeCollisions, const BetheTargetTerms& terms)
{
    if (Zp < 1 || !betheArgumentsValid(zEff, target, E_MeVu))
        return 0.0;
    BetheKinematics k = betheVelocity(E_MeVu);
    k.L0 = terms.L0;
    return betheOnTerms(Zp, zEff, target, k, terms.delta, closeCollisions);
}

double betheStoppingLindhardSorensen_MeVmgcm2(int Zp, double zEff, const BetheTarget& target, double E_MeVu,
                                              const BetheTargetTerms& terms, double lsDeltaL)
{
    if (Zp < 1 || !betheArgumentsValid(zEff, target, E_MeVu))
        return 0.0;
    const BetheKinematics k = betheVelocity(E_MeVu);
    // betheOnTerms with the Lindhard-Sorensen term given.
    double L = terms.L0 * barkasFactor(zEff, k.betaGamma, target.Z);
    L += lsDeltaL;
    L -= 0.5 * terms.delta;
    return betheFromStoppingNumber(zEff, target, k.beta2, L);
}

// Bloch's term for the charge q the ion carries, not for its nucleus: an ion with electrons acts on the
// target electrons with its screened charge except in the rare collisions inside its own electron cloud.
// The Barkas (z^3) term is the next order of the Born series in y = alpha q / beta; it is kept while y is
// small and left out from y = 1 (a cubic step in y from 0.5 to 1), where the series no longer converges and
// its first term says nothing of the sum: a heavy ion near 25 MeV/u has y = 1.5-1.7, and the term, taken
// for q ~ 50, would add 10-25 % in krypton and xenon. Bloch's closed form holds for every y.
// Ref: Ann. Phys. (Leipzig) 16 (1933) 285 (Bloch); Phys. Rev. B 6 (1972) 4131 (Barkas term).
namespace {
double screenedIonOnTerms(double q, const BetheTarget& target, const BetheKinematics& k, double delta)
{
    const double y = units::kFineStructure * q / std::sqrt(k.beta2);
    constexpr double kBarkasFullUntil = 0.5, kBarkasGoneFrom = 1.0;
    const double t = std::clamp((y - kBarkasFullUntil) / (kBarkasGoneFrom - kBarkasFullUntil), 0.0, 1.0);
    const double barkasShare = 1.0 - t * t * (3.0 - 2.0 * t);
    const double barkas = barkasShare > 0.0 ? 1.0 + barkasShare * (barkasFactor(q, k.betaGamma, target.Z) - 1.0) : 1.0;
    const double L = k.L0 * barkas + blochCorrection(y) - 0.5 * delta;
    return betheFromStoppingNumber(q, target, k.beta2, L);
}
} // namespace

double betheStoppingScreenedIon_MeVmgcm2(double q, const BetheTarget& target, double E_MeVu)
{
    if (!betheArgumentsValid(q, target, E_MeVu))
        return 0.0;
    const BetheKinematics k = betheKinematics(target, E_MeVu);
    return screenedIonOnTerms(q, target, k, densityEffectDelta(k.betaGamma, target));
}

double betheStoppingScreenedIon_MeVmgcm2(double q, const BetheTarget& target, double E_MeVu,
                                         const BetheTargetTerms& terms)
{
    if (!betheArgumentsValid(q, target, E_MeVu))
        return 0.0;
    BetheKinematics k = betheVelocity(E_MeVu);
    k.L0 = terms.L0;
    return screenedIonOnTerms(q, target, k, terms.delta);
}

} // namespace zefo
