#pragma once
// The stopping library: element-by-element stopping powers of an ion (nuclear charge Zp, mass Mp in u) in a
// target element (Zt, Mt in u) at kinetic energy E per u (MeV/u), the range-grid anchors and the element
// coefficient tables. The material code sums these over the elements of a compound.
//
// Models (the option values of the energy-loss model):
//   0  HubertStopping: heavy ions scaled from helium by the Hubert-Bimbot-Gauvin effective charge (valid
//      2.5-500 MeV/u; below 2.5 MeV/u the ZBL heavy-ion stopping joined continuously);
//   1  ZieglerStopping (electronic) + NuclearStopping: ZBL proton stopping scaled by the ZBL effective charge;
//   2  dedx with the Lindhard-Sorensen correction, 3 without it (Bloch's term instead): for every ion in every
//      target, solid or gas, the ZBL stopping up to 10 MeV/u and from 30 MeV/u the Bethe formula with
//      shell, Barkas, close-collision and density-effect corrections for the Pierce-Blann effective charge,
//      joined by a cubic step in E (no step, no kink); nuclear stopping added. Model 2 takes for ions from
//      lithium up, between 5 and 100 MeV/u, a form for ions that carry electrons: in solids the helium
//      stopping scaled by the square of the Hubert-Bimbot-Gauvin effective charge (from 1 MeV/u on in solids
//      up to aluminium, and for ions from krypton up in solids heavier than silicon), in gases the Bethe
//      formula for the ion's Schiwietz-Grande mean charge in the gas with Bloch's term for that charge;
//      joined to the ZBL stopping from 5 to 20 MeV/u (1 to 2.5 MeV/u in the solids just named) and to the
//      Bethe formula from 30 to 100 MeV/u.
// Every function returns 0 for E <= 0, Zp < 1 or Zt < 1, and for energies outside the library's span
// (InLibraryEnergySpan), so that no NaN or infinity reaches a range table or a transport.

#include "eloss/bethe_stopping.h"

namespace zefo {

// Highest energy the library evaluates, MeV/u: far above the range tables (50 GeV/u) and the tabulated
// Lindhard-Sorensen terms (94 GeV/u); beyond it gamma^2 and the logarithms of the fast-ion formulas would
// in the end overflow.
constexpr double kLibraryMaxEnergy_MeVu = 1.0e7;

// E > 0 and at most kLibraryMaxEnergy_MeVu; false for NaN.
constexpr bool InLibraryEnergySpan(double E_MeVu) { return E_MeVu > 0.0 && E_MeVu <= kLibraryMaxEnergy_MeVu; }

// Electronic plus nuclear stopping, MeV/(mg/cm2). gas: 1 for a gaseous layer (density effect), 0 for a solid.
double HubertStopping(int Zp, double Mp, int Zt, double Mt, double E, int gas);

// Electronic stopping cross section, eV/(1e15 atoms/cm2); times 0.6022 / Mt it is MeV/(mg/cm2).
double ZieglerStopping(int Zp, double E, int Zt, int gas);

// ZBL universal nuclear stopping, MeV/(mg/cm2).
double NuclearStopping(int Zp, double Mp, int Zt, double Mt, double E);
// Its derivative with respect to ln Mp at fixed E, MeV/(mg/cm2): every model's stopping depends on the ion's
// mass only through the nuclear stopping.
double NuclearStoppingMassSlope(int Zp, double Mp, int Zt, double Mt, double E);

// Electronic plus nuclear stopping, MeV/(mg/cm2), models 2 (lsOption 1) and 3 (lsOption 0).
// effectiveChargeOut (may be null) receives the ion charge used (that of the fast-ion formula, or where
// model 2 takes its form for ions with electrons that form's: the effective charge of the scaled helium
// stopping in a solid, the mean charge in a gas); chargeState > 0 replaces that charge by a fixed charge; factor multiplies the result (1 for the plain value).
double dedx(int Zp, int Zt, double Mp, double Mt, double* effectiveChargeOut, double chargeState, double factor,
            double E, int gas, unsigned char lsOption);

// The parts of dedx (models 2 and 3) that depend on the target element and the energy only, not on the ion:
// the Bethe formula's target terms (used above 10 MeV/u), ZBL's proton stopping at the energy (below
// 30 MeV/u) and, in a solid, the helium stopping per unit squared charge of the form for ions with
// electrons (1 to 100 MeV/u); 0 where they are not used. Callers that evaluate many ions at the same
// energies (the range tables' integration points) keep them.
struct DedxTargetTerms {
    BetheTargetTerms bethe;
    double zblProton_eV = 0.0;       // eV/(1e15 atoms/cm2)
    double heliumPerCharge2 = 0.0;   // MeV/(mg/cm2)
};
DedxTargetTerms DedxTargetTermsOf(int Zt, double Mt, double E, int gas);
// dedx(Zp, Zt, Mp, Mt, nullptr, 0.0, 1.0, E, gas, lsOption) with the target's terms at E
// (DedxTargetTermsOf(Zt, Mt, E, gas)) given: the same value bit for bit.
double dedx(int Zp, int Zt, double Mp, double Mt, double E, int gas, unsigned char lsOption,
            const DedxTargetTerms& terms);

// Mass number of the range tables of element Z (clamped to 1..200): the element's standard atomic weight
// rounded, or the beta-stability line beyond the element table.
int GetRangeBinMass(int Z);

// Range (mg/cm2) at 2.5 MeV/u of an ion Zp (clamped to 1..200) of mass GetRangeBinMass(Zp) in the solid
// element Zt (clamped to 1..92), from the model-0 stopping.
double GetRangeBinR(int Zp, int Zt);

// Element coefficients, Z = 1..100: column 1 Z, 2 mass number of the main isotope, 3 its mass (u),
// 4 atomic weight (u), 5 density of the solid (g/cm3), 6 atomic density (1e22/cm3), 7 Fermi velocity of
// the target electrons (Bohr velocities), 8 effective-charge screening factor, 9 heat of sublimation (eV).
// 0 outside the table.
double Get_SCOEF(int Z, int column);

// The gases of the library, gas = 1..8 (H, He, N, O, Ne, Ar, Kr, Xe): column 1 Z, column 2 density
// (g/cm3) at 760 Torr and 20 degC. 0 outside the table.
double Get_SCOEFGAS(int gas, int column);

// Hubert-Bimbot-Gauvin fractional effective charge of a heavy ion relative to helium, E >= 2.5 MeV/u.
double hubertEffectiveChargeFraction(int Zp, int Zt, double E_MeVu);

} // namespace zefo
