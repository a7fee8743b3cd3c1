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

} // namespace zefo
