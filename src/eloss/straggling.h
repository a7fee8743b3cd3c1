#pragma once
// Energy-loss and angular straggling of the stopping library, element by element: the ion (nuclear charge
// Zp, mass Mp in u) at kinetic energy E per u (MeV/u) in the target element (Zt, Mt in u).
//
// The ion's side at one energy and the element's term are defined here inline: a stepwise integration
// evaluates them for every step and element of a layer.
#include "eloss/bethe_stopping.h"
#include "eloss/lindhard_sorensen.h"
#include "eloss/lindhard_sorensen_straggling.h"
#include "eloss/stopping.h"
#include "numerics/units.h"

#include <algorithm>
#include <cmath>

namespace zefo {

// Variance of the ion's energy loss per unit thickness in element (Zt, Mt), MeV^2 per mg/cm2 (of the whole
// ion's energy): Bohr's variance for the ion's Pierce-Blann effective charge (the charge of the fast-ion
// stopping) with its relativistic factor, the Lindhard-Sorensen factor of the bare ion and, for ions slower
// than the target's inner electrons, the Lindhard-Scharff bound-electron factor. 0 for E <= 0, Zp < 1 or
// Zt < 1.
double enlost(int Zp, double Mp, int Zt, double Mt, double E);

// The ion's side of enlost at one energy, which every element of a compound shares: its velocity, effective
// charge and Lindhard-Sorensen factor. enlost(StragglingIonAt(Zp, E), Zt, Mt) is enlost(Zp, Mp, Zt, Mt, E)
// bit for bit.
struct StragglingIon {
    bool valid = false;   // Zp >= 1 and E in the library's span
    double gamma = 0.0;
    double beta2 = 0.0;
    double charge = 0.0;
    double lindhardSorensen = 1.0;
};
StragglingIon StragglingIonAt(int Zp, double E);
inline double enlost(const StragglingIon& ion, int Zt, double Mt);

// The target element's side of enlost, taken once for the many energies of a stepwise integration:
// enlost(ion, StragglingTarget(Zt, Mt)) is enlost(ion, Zt, Mt) bit for bit.
struct StragglingTarget {
    StragglingTarget() = default;
    StragglingTarget(int Zt_, double Mt_)
        : valid(Zt_ >= 1 && Mt_ > 0.0), Zt(Zt_), Mt(Mt_),
          chiScale(units::kFineStructure * units::kFineStructure * Zt_)
    {
    }
    bool valid = false;       // Zt >= 1 and Mt > 0: else the term is 0
    double Zt = 0.0;
    double Mt = 0.0;
    double chiScale = 0.0;    // alpha^2 Zt: chi = beta^2 / chiScale
};
inline double enlost(const StragglingIon& ion, const StragglingTarget& target);

// StragglingIonAt of one ion at the many energies of a stepwise integration: what depends on Zp alone (the
// velocity scale of its effective charge, its row of the Lindhard-Sorensen table) is looked up once. At(E)
// is StragglingIonAt(Zp, E) bit for bit.
class StragglingIonOf {
public:
    explicit StragglingIonOf(int Zp);
    StragglingIon At(double E) const;
    // At(E) with the Lindhard-Sorensen table position of its gamma given (LsTablePosition(1 + E / kAmu_MeV),
    // read where gamma > 1), as the range tables keep it per integration point.
    StragglingIon AtPosition(double E, double lsPosition) const;

private:
    // At's ion without its Lindhard-Sorensen factor (1).
    StragglingIon withoutFactorAt(double E) const;

    int m_Zp = 0;
    double m_velocityScale = 0.0;
    const double* m_lindhardSorensenRow = nullptr;
};

inline StragglingIon StragglingIonOf::withoutFactorAt(double E) const
{
    StragglingIon ion;
    if (m_Zp < 1 || !InLibraryEnergySpan(E))
        return ion;
    ion.valid = true;
    ion.gamma = 1.0 + E / units::kAmu_MeV;
    ion.beta2 = 1.0 - 1.0 / (ion.gamma * ion.gamma);
    // The ion's charge: the effective charge of the fast-ion stopping formula, so that the variance belongs
    // to the same theory as the stopping it is integrated with in the range tables. Charge-exchange
    // straggling of partially stripped ions (the fluctuation of the charge along the path) is not included.
    ion.charge = PierceBlannChargeWithScale(m_Zp, m_velocityScale, std::sqrt(ion.beta2));
    return ion;
}

inline StragglingIon StragglingIonOf::At(double E) const
{
    StragglingIon ion = withoutFactorAt(E);
    if (ion.valid)
        ion.lindhardSorensen = lindhardSorensenStragglingOnRow(m_lindhardSorensenRow, ion.gamma);
    return ion;
}

inline StragglingIon StragglingIonOf::AtPosition(double E, double lsPosition) const
{
    StragglingIon ion = withoutFactorAt(E);
    if (ion.valid && ion.gamma > 1.0)
        ion.lindhardSorensen = interpolateLsTableRowAt(m_lindhardSorensenRow, lsPosition);
    return ion;
}

// Bohr's variance takes every target electron as free. An ion slower than the inner electrons of the
// target (v^2 < 3 Zt v0^2) straggles less: the Lindhard-Scharff factor L(chi) / 2, chi = v^2 / (Zt v0^2),
// never above Bohr's value (the formula reaches 1 at chi = 2.29 and would overshoot it up to chi = 3).
// Ref: K. Dan. Vidensk. Selsk. Mat.-Fys. Medd. 27 no. 15 (1953); L(chi) = 1.36 chi^1/2 - 0.016 chi^3/2 for chi <= 3.
// chiScale: alpha^2 Zt of the target element.
inline double StragglingBoundElectronFactor(double chiScale, double beta2)
{
    const double chi = beta2 / chiScale;
    if (chi >= 3.0)
        return 1.0;
    const double root = std::sqrt(chi);
    return std::min(1.0, (1.36 * root - 0.016 * chi * root) / 2.0);
}

// The energy (MeV/u) above which StragglingBoundElectronFactor is 1 for the target element, where the
// factor's slope jumps to 0: chi = 2.2905 (1.36 chi^1/2 - 0.016 chi^3/2 = 2).
double StragglingBoundElectronFactorEnd_MeVu(const StragglingTarget& target);
// The energy (MeV/u) below which the Lindhard-Sorensen factor is held at the table's first value
// (gamma - 1 = 0.005), where its slope jumps.
double StragglingLindhardSorensenTableStart_MeVu();

inline double enlost(const StragglingIon& ion, const StragglingTarget& target)
{
    if (!ion.valid || !target.valid)
        return 0.0;
    const double gamma = ion.gamma;
    const double beta2 = ion.beta2;
    const double charge = ion.charge;
    // 4 pi N_A r_e^2 (m_e c^2)^2 = K m_e c^2 per g/cm2; 1e-3 of it per mg/cm2.
    const double bohr =
        units::kBetheK_MeVcm2mol * units::kElectronMass_MeV * 1.0e-3 * charge * charge * target.Zt / target.Mt;
    return bohr * gamma * gamma * (1.0 - beta2 / 2.0) * ion.lindhardSorensen *
           StragglingBoundElectronFactor(target.chiScale, beta2);
}

inline double enlost(const StragglingIon& ion, int Zt, double Mt)
{
    return enlost(ion, StragglingTarget(Zt, Mt));
}

// Thickness (mg/cm2) of the layer for which omth gives its value when it is given none.
constexpr double kOmthReferenceThickness = 1000.0;

// Mean square of the space scattering angle per unit thickness, rad^2 per mg/cm2, of the ion after a layer
// of thickness t (mg/cm2) of element (Zt, Mt): twice the variance of the projected angle of Moliere's
// theory in the Gaussian approximation of Lynch and Dahl, divided by t. Multiple scattering does not grow
// exactly with the thickness (the number of collisions enters a logarithm), hence t; t <= 0 takes
// kOmthReferenceThickness. sqrt(value x t / 2) is the projected width (rad). 0 for E <= 0, Zp < 1, Zt < 1 or
// Mp, Mt <= 0.
double omth(int Zp, double Mp, int Zt, double Mt, double E, double t = 0.0);

} // namespace zefo
