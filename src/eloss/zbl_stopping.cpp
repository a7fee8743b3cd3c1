#include "eloss/zbl_stopping.h"

#include "numerics/interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {
constexpr ZblTarget kZblTargets[kZblMaxZ] = {
#include "eloss/zbl_coefficients.inc"
};

constexpr bool rowsInZOrder()
{
    for (int i = 0; i < kZblMaxZ; ++i)
        if (kZblTargets[i].Z != i + 1)
            return false;
    return true;
}
static_assert(rowsInZOrder(), "zbl_coefficients.inc must hold one row per Z = 1..92 in order");

// The row used for a target: Zt itself, or uranium for heavier targets (scaled by the caller).
const ZblTarget& rowFor(int Zt) { return kZblTargets[std::clamp(Zt, 1, kZblMaxZ) - 1]; }

// Fermi velocity and screening factor with the table's gaps (0 = not given) read as free-electron values.
double fermiVelocity(const ZblTarget& t) { return t.fermiVelocity_v0 > 0.0 ? t.fermiVelocity_v0 : 1.0; }
double screeningFactor(const ZblTarget& t) { return t.screeningFactor > 0.0 ? t.screeningFactor : 1.0; }

constexpr double kFitLowEnd_keVu = 10.0;      // lower end of the proton fit
constexpr double kBohrEnergy_keVu = 25.0;     // kinetic energy per u of an ion at the Bohr velocity
constexpr double kLowestReducedVelocity = 0.13;   // floor of vr / Zp^2/3 in the heavy-ion effective charge

// Correction factor on the screening length of ion Zp: the ion's own row; ions beyond the table take the
// last row's (uranium's) value.
double ionScreeningFactor(int Zp) { return screeningFactor(rowFor(Zp)); }

// Zp^1/3, tabulated for Z = 1..200: every heavy-ion stopping power needs it twice.
double cubeRootOf(int Zp)
{
    static const std::array<double, 201> kRoots = [] {
        std::array<double, 201> r{};
        for (int z = 0; z <= 200; ++z)
            r[z] = std::cbrt(static_cast<double>(z));
        return r;
    }();
    return Zp >= 0 && Zp <= 200 ? kRoots[Zp] : std::cbrt(static_cast<double>(Zp));
}

// Proton fit of one row at E >= 10 keV/u.
// Ref: J.F. Ziegler, J.P. Biersack, U. Littmark, The Stopping and Range of Ions in Solids, Pergamon, New York (1985), TRIM-88 coefficients; 10 keV/u - 10 MeV/u.
double protonFit(const ZblTarget& t, double E_keVu)
{
    const double* a = t.coef;
    const double lnE = std::log(E_keVu);
    const double low = a[0] * std::exp(a[1] * lnE) + a[2] * std::exp(a[3] * lnE);
    const double high = a[4] * std::exp(-a[5] * lnE) * std::log(a[6] / E_keVu + a[7] * E_keVu);
    return low * high / (low + high);
}

// Z1^3-like enhancement of the effective charge at low velocity, (7.6 - ln E)^2 with E in keV/u.
double lowVelocityExponent(double E_keVu)
{
    const double d = 7.6 - std::max(0.0, std::log(E_keVu));
    return std::exp(-d * d);
}

// Squared effective charge fraction of helium ions, with the low-velocity term.
// Ref: J.F. Ziegler, Helium: Stopping Powers and Ranges in All Elemental Matter, Pergamon, New York (1977); ZBL (1985) ch. 3, E >= 1 keV/u.
double heliumChargeFactor(int Zt, double E_keVu)
{
    const double e = std::max(E_keVu, 1.0);
    const double b = std::log(e);
    const double a = 0.2865 + b * (0.1266 + b * (-0.001429 + b * (0.02402 + b * (-0.01135 + b * 0.001475))));
    const double gamma2 = 1.0 - std::exp(-std::min(30.0, a));
    const double lowVelocity = 1.0 + (0.007 + 0.00005 * Zt) * lowVelocityExponent(e);
    return gamma2 * lowVelocity * lowVelocity;
}

// Fractional effective charge zeta of an ion Zp >= 3 in a target of Fermi velocity vF (Brandt-Kitagawa
// ionisation fraction and screening, with the ZBL fit of the ionisation fraction). The screening length
// carries the correction factor of the ion's own row (ions lose or keep their electrons in their own way),
// the Fermi velocity is the target's.
// Ref: Phys. Rev. B 25 (1982) 5631; ZBL (1985) ch. 3 (eqs. of the heavy-ion effective charge).
double heavyIonZeta(int Zp, double vF, int Zt, double E_keVu)
{
    const double z = Zp;
    const double z13 = cubeRootOf(Zp);
    const double z23 = z13 * z13;
    // Relative velocity of ion and target electrons, Bohr velocities.
    const double v = std::sqrt(E_keVu / kBohrEnergy_keVu) / vF;
    const double vr = v >= 1.0 ? v * vF * (1.0 + 1.0 / (5.0 * v * v))
                               : 0.75 * vF * (1.0 + 2.0 * v * v / 3.0 - v * v * v * v / 15.0);
    const double yr = std::max({kLowestReducedVelocity, vr / z23, 1.0 / z23});
    const double yr03 = std::pow(yr, 0.3);
    const double a = -0.803 * yr03 + 1.3167 * yr03 * yr03 + 0.38157 * yr + 0.008983 * yr * yr;
    const double q = std::clamp(1.0 - std::exp(-std::min(a, 50.0)), 0.0, 1.0);   // ionisation fraction
    const double b = std::clamp(0.12 + 0.025 * z, 0.32, 0.43) / z13;
    const double l0 = (0.8 - q * std::min(1.2, 0.6 + z / 30.0)) / z13;
    const double qLow = std::max(0.0, 0.9 - 0.025 * z);
    const double qHigh = std::max(0.0, 1.0 - 0.025 * std::min(16.0, z));
    double l1;
    if (q < 0.2)
        l1 = 0.0;
    else if (q < qLow)
        l1 = b * (q - 0.2) / std::abs(qLow - 0.2000001);
    else if (q < qHigh)
        l1 = b;
    else
        l1 = b * (1.0 - q) / (0.025 * std::min(16.0, z));
    const double lambda = std::max(l1, l0 * ionScreeningFactor(Zp));   // screening length, Bohr radii
    const double x = 4.0 * lambda * vF / 1.919;
    double zeta = q + (1.0 - q) / (2.0 * vF * vF) * std::log(1.0 + x * x);
    zeta *= 1.0 + (0.18 + 0.0015 * Zt) * lowVelocityExponent(E_keVu) / (z * z);
    return zeta;
}

// Lowest energy at which the effective-charge formula is used: where the reduced relative velocity
// vr / Zp^2/3 falls to its floor (0.13, or 1 / Zp^2/3 for light ions); below it the stopping is taken
// proportional to a power of the velocity. vr(v) = v + vF^2 / (5 v) is solved for v.
// Ref: ZBL (1985) ch. 3 (the velocity-proportional stopping below vr_min = max(1, 0.13 Zp^2/3) v0).
double heavyIonLowEnd_keVu(int Zp, double vF)
{
    const double z13 = cubeRootOf(Zp);
    const double vrMin = std::max(1.0, kLowestReducedVelocity * z13 * z13);
    const double vMin = 0.5 * (vrMin + std::sqrt(std::max(0.0, vrMin * vrMin - 0.8 * vF * vF)));
    return kBohrEnergy_keVu * vMin * vMin;
}

// Exponent of the energy below that end: velocity-proportional stopping, with the ZBL exception for
// carbon, silicon and germanium targets and ions up to potassium.
// Ref: Phys. Rev. 124 (1961) 128 (S ~ v); ZBL (1985) ch. 3 (exponent 0.375 for C, Si, Ge).
double lowEnergyPower(int Zp, int Zt)
{
    if (Zt == 6 || ((Zt == 14 || Zt == 32) && Zp <= 19))
        return 0.375;
    return 0.5;
}

// Z^0.23 of the nuclear stopping's screening length, tabulated for Z = 0..200.
double power023(int z)
{
    static const std::array<double, 201> kPower023 = [] {
        std::array<double, 201> p{};
        for (int Z = 0; Z <= 200; ++Z)
            p[Z] = std::pow(Z, 0.23);
        return p;
    }();
    return z <= 200 ? kPower023[z] : std::pow(z, 0.23);
}

double zblProtonStoppingImpl(int Zt, double E_keVu)
{
    const ZblTarget& t = rowFor(Zt);
    const double scale = Zt > kZblMaxZ ? static_cast<double>(Zt) / kZblMaxZ : 1.0;
    if (E_keVu >= kFitLowEnd_keVu)
        return scale * protonFit(t, E_keVu);
    // Ref: Phys. Rev. 124 (1961) 128; electronic stopping proportional to the velocity.
    return scale * protonFit(t, kFitLowEnd_keVu) * std::sqrt(std::max(E_keVu, 0.0) / kFitLowEnd_keVu);
}
} // namespace

const ZblTarget* FindZblTarget(int Zt)
{
    if (Zt < 1 || Zt > kZblMaxZ)
        return nullptr;
    return &kZblTargets[Zt - 1];
}

double zblProtonStopping_eV(int Zt, double E_keVu)
{
    if (Zt < 1 || !(E_keVu > 0.0))
        return 0.0;
    return zblProtonStoppingImpl(Zt, E_keVu);
}

double zblEffectiveChargeSquaredFraction(int Zp, int Zt, double E_keVu)
{
    if (Zp <= 1)
        return 1.0;
    if (Zp == 2)
        return heliumChargeFactor(Zt, E_keVu);
    const double vF = fermiVelocity(rowFor(Zt));
    const double zeta = heavyIonZeta(Zp, vF, Zt, std::max(E_keVu, heavyIonLowEnd_keVu(Zp, vF)));
    return zeta * zeta;
}

ZblScaling zblIonScaling(int Zp, int Zt, double E_keVu)
{
    if (Zp < 1 || Zt < 1 || !(E_keVu > 0.0))
        return {0.0, 0.0};
    if (Zp == 1)
        return {1.0, E_keVu};
    if (Zp == 2) {
        // Below 1 keV/u the helium value falls with the velocity.
        const double e = std::max(E_keVu, 1.0);
        const double factor = 4.0 * heliumChargeFactor(Zt, e);
        return {E_keVu < e ? factor * std::sqrt(E_keVu / e) : factor, e};
    }
    const double vF = fermiVelocity(rowFor(Zt));
    const double lowEnd = heavyIonLowEnd_keVu(Zp, vF);
    const double e = std::max(E_keVu, lowEnd);
    const double factor = Sqr(heavyIonZeta(Zp, vF, Zt, e) * Zp);
    return {E_keVu < lowEnd ? factor * std::pow(E_keVu / lowEnd, lowEnergyPower(Zp, Zt)) : factor, e};
}

double zblIonStopping_eV(int Zp, int Zt, double E_keVu)
{
    const ZblScaling scaling = zblIonScaling(Zp, Zt, E_keVu);
    return scaling.factor > 0.0 ? scaling.factor * zblProtonStoppingImpl(Zt, scaling.protonEnergy_keVu) : 0.0;
}

double zblIonStopping_eV(int Zp, int Zt, double E_keVu, double protonStoppingAtE_eV)
{
    const ZblScaling scaling = zblIonScaling(Zp, Zt, E_keVu);
    if (!(scaling.factor > 0.0))
        return 0.0;
    return scaling.factor * (scaling.protonEnergy_keVu == E_keVu ? protonStoppingAtE_eV
                                                                  : zblProtonStoppingImpl(Zt, scaling.protonEnergy_keVu));
}

namespace {
// The universal reduced nuclear stopping sn(eps) and its logarithmic slope d ln sn / d ln eps.
// Ref: ZBL (1985) ch. 2, universal screened nuclear stopping with reduced energy eps; unscreened above eps = 30.
struct ReducedNuclearStopping {
    double sn, lnSlope;
};
ReducedNuclearStopping reducedNuclearStopping(double eps)
{
    if (eps <= 30.0) {
        const double e021 = 0.01321 * std::pow(eps, 0.21226);
        const double e05 = 0.19593 * std::sqrt(eps);
        const double denominator = eps + e021 + e05;
        const double log = std::log1p(1.1383 * eps);
        return {log / (2.0 * denominator),
                1.1383 * eps / ((1.0 + 1.1383 * eps) * log) - (eps + 0.21226 * e021 + 0.5 * e05) / denominator};
    }
    const double log = std::log(eps);
    return {log / (2.0 * eps), 1.0 / log - 1.0};
}
} // namespace

// Ref: ZBL (1985) ch. 2, universal screened nuclear stopping with reduced energy eps; unscreened above eps = 30.
NuclearStoppingAndMassSlope zblNuclearStoppingWithMassSlope_eV(int Zp, double Mp_u, int Zt, double Mt_u,
                                                               double E_MeVu)
{
    if (Zp < 1 || Zt < 1 || !(Mp_u > 0.0) || !(Mt_u > 0.0) || !(E_MeVu > 0.0))
        return {};
    const double zPowers = power023(Zp) + power023(Zt);
    const double massSum = Mp_u + Mt_u;
    const double E_keV = E_MeVu * Mp_u * 1000.0;   // kinetic energy of the ion
    const double eps = 32.53 * Mt_u * E_keV / (Zp * Zt * massSum * zPowers);
    const auto [sn, lnSlope] = reducedNuclearStopping(eps);
    const double stopping = 8.462 * Zp * Zt * Mp_u * sn / (massSum * zPowers);
    // At fixed energy per u both eps and the prefactor go as Mp / (Mp + Mt): d ln / d ln Mp = Mt / (Mp + Mt).
    return {stopping, stopping * Mt_u / massSum * (1.0 + lnSlope)};
}

double zblNuclearStopping_eV(int Zp, double Mp_u, int Zt, double Mt_u, double E_MeVu)
{
    return zblNuclearStoppingWithMassSlope_eV(Zp, Mp_u, Zt, Mt_u, E_MeVu).stopping;
}

ZblIonInElement::ZblIonInElement(int Zp, int Zt, double Mp_u, double Mt_u)
    : m_Zp(Zp), m_Zt(Zt), m_Mp(Mp_u), m_Mt(Mt_u),
      m_nuclearValid(Zp >= 1 && Zt >= 1 && Mp_u > 0.0 && Mt_u > 0.0)
{
    if (m_nuclearValid) {
        // The factors of zblNuclearStoppingWithMassSlope_eV in its order of operations.
        const double zPowers = power023(Zp) + power023(Zt);
        m_massSum = Mp_u + Mt_u;
        m_epsFactor = 32.53 * Mt_u;
        m_epsDivisor = Zp * Zt * m_massSum * zPowers;
        m_snFactor = 8.462 * Zp * Zt * Mp_u;
        m_snDivisor = m_massSum * zPowers;
    }
    if (Zp >= 3 && Zt >= 1) {
        // heavyIonZeta's and zblIonScaling's terms of the ion and the element.
        m_vF = fermiVelocity(rowFor(Zt));
        m_lowEnd = heavyIonLowEnd_keVu(Zp, m_vF);
        m_lowPower = lowEnergyPower(Zp, Zt);
        m_z = Zp;
        m_z13 = cubeRootOf(Zp);
        m_z23 = m_z13 * m_z13;
        m_yrFloor = 1.0 / m_z23;
        m_b = std::clamp(0.12 + 0.025 * m_z, 0.32, 0.43) / m_z13;
        m_l0Factor = std::min(1.2, 0.6 + m_z / 30.0);
        m_qLow = std::max(0.0, 0.9 - 0.025 * m_z);
        m_qHigh = std::max(0.0, 1.0 - 0.025 * std::min(16.0, m_z));
        m_rampDivisor = std::abs(m_qLow - 0.2000001);
        m_topDivisor = 0.025 * std::min(16.0, m_z);
        m_screening = ionScreeningFactor(Zp);
        m_twoVF2 = 2.0 * m_vF * m_vF;
        m_lowVelocityFactor = 0.18 + 0.0015 * Zt;
        m_z2 = m_z * m_z;
    }
}

ZblEnergyTerms ZblEnergyTermsOf(double E_keVu)
{
    return {std::sqrt(E_keVu / kBohrEnergy_keVu), lowVelocityExponent(E_keVu)};
}

// heavyIonZeta(Zp, vF, Zt, E_keVu) on the kept terms and energy, those of E_keVu.
double ZblIonInElement::heavyIonZeta(const ZblEnergyTerms& energy) const
{
    const double vF = m_vF;
    const double v = energy.velocity / vF;
    const double vr = v >= 1.0 ? v * vF * (1.0 + 1.0 / (5.0 * v * v))
                               : 0.75 * vF * (1.0 + 2.0 * v * v / 3.0 - v * v * v * v / 15.0);
    const double yr = std::max({kLowestReducedVelocity, vr / m_z23, m_yrFloor});
    const double yr03 = std::pow(yr, 0.3);
    const double a = -0.803 * yr03 + 1.3167 * yr03 * yr03 + 0.38157 * yr + 0.008983 * yr * yr;
    const double q = std::clamp(1.0 - std::exp(-std::min(a, 50.0)), 0.0, 1.0);
    const double l0 = (0.8 - q * m_l0Factor) / m_z13;
    double l1;
    if (q < 0.2)
        l1 = 0.0;
    else if (q < m_qLow)
        l1 = m_b * (q - 0.2) / m_rampDivisor;
    else if (q < m_qHigh)
        l1 = m_b;
    else
        l1 = m_b * (1.0 - q) / m_topDivisor;
    const double lambda = std::max(l1, l0 * m_screening);
    const double x = 4.0 * lambda * vF / 1.919;
    double zeta = q + (1.0 - q) / m_twoVF2 * std::log(1.0 + x * x);
    zeta *= 1.0 + m_lowVelocityFactor * energy.lowVelocity / m_z2;
    return zeta;
}

double ZblIonInElement::IonStopping_eV(double E_keVu, double protonStoppingAtE_eV) const
{
    return ionStopping(E_keVu, protonStoppingAtE_eV, nullptr);
}

double ZblIonInElement::IonStopping_eV(double E_keVu, double protonStoppingAtE_eV, const ZblEnergyTerms& energy) const
{
    return ionStopping(E_keVu, protonStoppingAtE_eV, &energy);
}

double ZblIonInElement::ionStopping(double E_keVu, double protonStoppingAtE_eV, const ZblEnergyTerms* energy) const
{
    if (m_Zp < 3 || m_Zt < 1 || !(E_keVu > 0.0))
        return zblIonStopping_eV(m_Zp, m_Zt, E_keVu, protonStoppingAtE_eV);
    // zblIonScaling of a heavy ion.
    const double e = std::max(E_keVu, m_lowEnd);
    const double zeta = heavyIonZeta(energy && e == E_keVu ? *energy : ZblEnergyTermsOf(e)) * m_Zp;
    const double charge = zeta * zeta;
    const double factor = E_keVu < m_lowEnd ? charge * std::pow(E_keVu / m_lowEnd, m_lowPower) : charge;
    if (!(factor > 0.0))
        return 0.0;
    return factor * (e == E_keVu ? protonStoppingAtE_eV : zblProtonStoppingImpl(m_Zt, e));
}

double ZblIonInElement::Nuclear_eV(double E_MeVu) const
{
    // NuclearWithMassSlope_eV's stopping without its slope.
    if (!m_nuclearValid || !(E_MeVu > 0.0))
        return 0.0;
    const double E_keV = E_MeVu * m_Mp * 1000.0;
    const double eps = m_epsFactor * E_keV / m_epsDivisor;
    double sn;
    if (eps <= 30.0) {
        const double e021 = 0.01321 * std::pow(eps, 0.21226);
        const double e05 = 0.19593 * std::sqrt(eps);
        sn = std::log1p(1.1383 * eps) / (2.0 * (eps + e021 + e05));
    } else
        sn = std::log(eps) / (2.0 * eps);
    return m_snFactor * sn / m_snDivisor;
}

NuclearStoppingAndMassSlope ZblIonInElement::NuclearWithMassSlope_eV(double E_MeVu) const
{
    if (!m_nuclearValid || !(E_MeVu > 0.0))
        return {};
    const double E_keV = E_MeVu * m_Mp * 1000.0;
    const double eps = m_epsFactor * E_keV / m_epsDivisor;
    const auto [sn, lnSlope] = reducedNuclearStopping(eps);
    const double stopping = m_snFactor * sn / m_snDivisor;
    return {stopping, stopping * m_Mt / m_massSum * (1.0 + lnSlope)};
}

} // namespace zefo
