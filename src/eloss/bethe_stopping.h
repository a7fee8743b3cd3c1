#pragma once
// Electronic stopping of fast ions after Bethe: the relativistic stopping number with shell, Barkas and
// higher-order (Bloch or Lindhard-Sorensen) corrections and the density effect, and the effective charge of
// partially stripped ions. Stopping powers in MeV per mg/cm2, energies in MeV per u.

#include <cmath>

namespace zefo {

// The target as the Bethe formula sees it.
struct BetheTarget {
    int Z = 0;
    double mass_u = 0.0;
    double meanExcitation_eV = 0.0;
    double density_gcm3 = 0.0;
    bool gas = false;
};

// The element Zt with mass Mt: I and density (condensed or gas) from the element table; I of elements
// without a measured value from Sternheimer's systematics.
BetheTarget BetheTargetOf(int Zt, double Mt_u, bool gas);

enum class CloseCollisions {
    Bloch,              // Bloch correction (first Born approximation beyond)
    LindhardSorensen,   // exact Dirac treatment, including the finite nuclear size
};

// Effective charge of an ion of nuclear charge Zp at E MeV/u in the fast-ion stopping and straggling
// formulas, Zp (1 - exp(-0.95 v / (v0 Zp^2/3))), v0 = alpha c: fitted by its authors to heavy-ion stopping
// in gases (H2, He, N2, Ar, Kr) and shown to describe solids as well. 0 for Zp < 1 or E <= 0.
double pierceBlannEffectiveCharge(int Zp, double E_MeVu);
// The same at the velocity beta = v/c (> 0) of that energy, bit for bit: for callers that have beta already.
double pierceBlannEffectiveChargeAtBeta(int Zp, double beta);
// alpha Zp^2/3, the Thomas-Fermi velocity scale of the effective charge (in units of c), Zp >= 1.
double ThomasFermiVelocityScale(int Zp);
// pierceBlannEffectiveChargeAtBeta for Zp >= 1 with its velocity scale (ThomasFermiVelocityScale(Zp)) looked
// up by the caller once for many velocities.
inline double PierceBlannChargeWithScale(int Zp, double velocityScale, double beta)
{
    const double z = Zp;
    return z * -std::expm1(-0.95 * beta / velocityScale);
}

// Electronic stopping of an ion of nuclear charge Zp carrying the effective charge zEff.
double betheStopping_MeVmgcm2(int Zp, double zEff, const BetheTarget& target, double E_MeVu,
                              CloseCollisions closeCollisions);

// What the Bethe formula takes from the target at one energy, whatever the ion: the stopping number before
// the ion's corrections, L0 = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2 - C / Zt, and the density effect delta.
// Callers that evaluate many ions at the same energies (the range tables' integration points) keep them.
struct BetheTargetTerms {
    double L0 = 0.0;
    double delta = 0.0;
};
BetheTargetTerms BetheTargetTermsOf(const BetheTarget& target, double E_MeVu);
// betheStopping_MeVmgcm2 and betheStoppingScreenedIon_MeVmgcm2 with the target's terms at E_MeVu
// (BetheTargetTermsOf) given: the same values bit for bit.
double betheStopping_MeVmgcm2(int Zp, double zEff, const BetheTarget& target, double E_MeVu,
                              CloseCollisions closeCollisions, const BetheTargetTerms& terms);
// The same for the Lindhard-Sorensen close collisions with the ion's term given, lsDeltaL =
// lindhardSorensenDeltaL(Zp, 1 + E_MeVu / kAmu_MeV) (from the energy's position on its table, kept by callers
// that evaluate many ions at the same energies): bit for bit.
double betheStoppingLindhardSorensen_MeVmgcm2(int Zp, double zEff, const BetheTarget& target, double E_MeVu,
                                              const BetheTargetTerms& terms, double lsDeltaL);

// Electronic stopping of an ion that carries the charge q (its mean charge in the layer) after Bethe with the
// shell correction, Bloch's term for the charge q and the density effect, without the Barkas term: the
// fast-ion stopping of a heavy ion with its electrons (model 2 in gases). 0 where the stopping number is not
// positive (for heavy ions below about 2 MeV/u, where Bloch's term outweighs Bethe's logarithm).
double betheStoppingScreenedIon_MeVmgcm2(double q, const BetheTarget& target, double E_MeVu);
double betheStoppingScreenedIon_MeVmgcm2(double q, const BetheTarget& target, double E_MeVu,
                                         const BetheTargetTerms& terms);

// Shell correction C (the stopping number loses C / Zt) at beta gamma = eta >= 0.13.
double barkasBergerShellCorrection(double betaGamma, double I_eV);

// Factor of the Barkas (z^3) effect on the stopping number.
double barkasFactor(double zEff, double betaGamma, int Zt);

// Bloch correction to the stopping number for y = alpha z / beta.
double blochCorrection(double y);

// Density-effect correction delta (the stopping number loses delta / 2): Sternheimer's tabulated parameters
// for an element in its own state, the general Sternheimer-Peierls rule otherwise.
double densityEffectDelta(double betaGamma, const BetheTarget& target);

} // namespace zefo
