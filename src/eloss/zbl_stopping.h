#pragma once
// Low-energy stopping after Ziegler, Biersack and Littmark (ZBL 1985): the proton electronic stopping fit
// of each target element, its scaling to helium and heavier ions by the ZBL effective charge, and the
// universal nuclear stopping. Stopping cross sections are in eV per 1e15 atoms/cm2, energies in keV per u
// unless the name says otherwise.

namespace zefo {

// Target-atom data and proton stopping coefficients of one element, Z = 1..92.
struct ZblTarget {
    int Z;
    int A;                          // mass number of the most abundant isotope
    double isotopeMass_u;
    double weight_u;                // atomic weight
    double density_gcm3;
    double atomicDensity_1e22cm3;
    double fermiVelocity_v0;        // Fermi velocity of the target electrons, Bohr velocities
    double screeningFactor;         // factor on the screening length of the heavy-ion effective charge
    double sublimationHeat_eV;
    double coef[8];                 // A1..A8 of the proton stopping fit
};

constexpr int kZblMaxZ = 92;

// The row of element Zt, or null outside 1..92.
const ZblTarget* FindZblTarget(int Zt);

// Electronic stopping cross section of protons in element Zt (1..92; heavier targets scale the U row by
// Zt/92), eV/(1e15 atoms/cm2). Below 10 keV/u velocity-proportional.
double zblProtonStopping_eV(int Zt, double E_keVu);

// The ZBL scaling of proton stopping to an ion Zp >= 1 at energy E per u in element Zt: the ion's stopping
// is factor x (proton stopping at protonEnergy). protonEnergy is E itself except at the lowest velocities,
// where the ion's stopping is taken proportional to a power of the velocity below the lowest energy of the
// effective-charge formula; factor holds the squared effective charge (helium and heavier ions each with
// their own ZBL effective charge) and that power law.
struct ZblScaling {
    double factor;
    double protonEnergy_keVu;
};
ZblScaling zblIonScaling(int Zp, int Zt, double E_keVu);

// Electronic stopping cross section of an ion Zp at energy E per u in element Zt, eV/(1e15 atoms/cm2).
double zblIonStopping_eV(int Zp, int Zt, double E_keVu);
// zblIonStopping_eV with the proton stopping at E_keVu itself given (zblProtonStopping_eV(Zt, E_keVu), kept by
// callers that evaluate many ions at the same energies), taken where the ion's scaled proton energy is
// E_keVu: the same value bit for bit.
double zblIonStopping_eV(int Zp, int Zt, double E_keVu, double protonStoppingAtE_eV);

// Squared fractional effective charge (Zeff/Zp)^2 of an ion in element Zt after ZBL.
double zblEffectiveChargeSquaredFraction(int Zp, int Zt, double E_keVu);

// Universal nuclear stopping cross section, eV/(1e15 atoms/cm2); masses in u, energy per u of the ion.
double zblNuclearStopping_eV(int Zp, double Mp_u, int Zt, double Mt_u, double E_MeVu);

// The same with its derivative with respect to ln Mp at fixed energy per u (the only way the stopping of an
// ion depends on its mass), both in eV/(1e15 atoms/cm2).
struct NuclearStoppingAndMassSlope {
    double stopping = 0.0;
    double massSlope = 0.0;
};
NuclearStoppingAndMassSlope zblNuclearStoppingWithMassSlope_eV(int Zp, double Mp_u, int Zt, double Mt_u,
                                                               double E_MeVu);

// What ZBL's heavy-ion effective charge takes from the energy alone (E in keV/u): the velocity
// sqrt(E / 25 keV/u) in Bohr velocities before the target's Fermi velocity divides it, and the low-velocity
// term exp(-(7.6 - ln E)^2). Kept by callers that evaluate many ions at the same energies.
struct ZblEnergyTerms {
    double velocity = 0.0;
    double lowVelocity = 0.0;
};
ZblEnergyTerms ZblEnergyTermsOf(double E_keVu);

// The stopping of one ion in one element at many energies (the integration points of a range table): what
// depends on the ion and the element alone (the effective charge's ion terms and low end, the nuclear
// stopping's screening and mass factors) is taken once. Every value is that of the free function of the same
// arguments bit for bit (the same operations on the same operands, the constant ones computed beforehand).
class ZblIonInElement {
public:
    ZblIonInElement(int Zp, int Zt, double Mp_u, double Mt_u);
    // zblIonStopping_eV(Zp, Zt, E_keVu, protonStoppingAtE_eV).
    double IonStopping_eV(double E_keVu, double protonStoppingAtE_eV) const;
    // The same with the energy's terms at E_keVu (ZblEnergyTermsOf(E_keVu)) given.
    double IonStopping_eV(double E_keVu, double protonStoppingAtE_eV, const ZblEnergyTerms& energy) const;
    // zblNuclearStopping_eV(Zp, Mp_u, Zt, Mt_u, E_MeVu), with its mass slope.
    NuclearStoppingAndMassSlope NuclearWithMassSlope_eV(double E_MeVu) const;
    double Nuclear_eV(double E_MeVu) const;

private:
    int m_Zp, m_Zt;
    double m_Mp, m_Mt;
    bool m_nuclearValid;
    double m_epsFactor = 0.0, m_epsDivisor = 0.0, m_massSum = 0.0, m_snFactor = 0.0, m_snDivisor = 0.0;
    // Heavy ions (Zp >= 3): the effective charge's terms of the ion and the element.
    double m_vF = 1.0, m_lowEnd = 0.0, m_lowPower = 0.5;
    double m_z = 0.0, m_z13 = 0.0, m_z23 = 0.0, m_yrFloor = 0.0, m_b = 0.0, m_l0Factor = 0.0;
    double m_qLow = 0.0, m_qHigh = 0.0, m_rampDivisor = 0.0, m_topDivisor = 0.0, m_screening = 0.0;
    double m_twoVF2 = 0.0, m_lowVelocityFactor = 0.0, m_z2 = 0.0;
    double heavyIonZeta(const ZblEnergyTerms& energy) const;
    double ionStopping(double E_keVu, double protonStoppingAtE_eV, const ZblEnergyTerms* energy) const;
};

} // namespace zefo
