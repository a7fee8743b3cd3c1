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
#include "eloss/zbl_stopping.h"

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

// NuclearStopping and NuclearStoppingMassSlope of one ion in one element at many energies: the screening and
// mass factors taken once, the values bit for bit.
class NuclearStoppingOfIon {
public:
    NuclearStoppingOfIon() = default;
    NuclearStoppingOfIon(int Zp, double Mp, int Zt, double Mt);
    double At(double E) const;
    double MassSlopeAt(double E) const;

private:
    bool m_valid = false;
    double m_Mt = 0.0;
    ZblIonInElement m_zbl{0, 0, 0.0, 0.0};
};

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

// What the ion's side of dedx (DedxOfIonInElement) takes from the target element and the energy alone,
// beside DedxTargetTerms: kept with them at the range tables' integration points; 0 where not read.
struct DedxEnergyTerms {
    double lsPosition = 0.0;          // LsTablePosition(1 + E / kAmu_MeV) (0 unless 1 + E / kAmu_MeV > 1)
    double hubertEnergyPower = 0.0;   // E^x3 of the solid's fit of the scaled helium stopping's charge
    double scaledWeight = 0.0;        // model 2's weight of the form for ions with electrons (ions not bridged)
    ZblEnergyTerms zbl;               // at E x 1000 keV/u, where ZBL's stopping is read
};
DedxEnergyTerms DedxEnergyTermsOf(int Zt, double E, int gas);
// From this energy up DedxEnergyTermsOf gives lsPosition alone (the others 0): keepers store that one only.
constexpr double kDedxEnergyTermsPositionOnlyFrom_MeVu = 100.0;

// dedx of one ion in one target element (models 2 and 3) at many energies on the target's terms there (the
// range tables' integration points): what depends on the ion and the element alone (the Bethe target, the
// joins, the ion's terms of the Hubert-Bimbot-Gauvin charge, of ZBL's effective charge and of the nuclear
// stopping) is taken once. At(E, terms) is dedx(Zp, Zt, Mp, Mt, E, gas, lsOption, terms) bit for bit.
class DedxOfIonInElement {
public:
    DedxOfIonInElement() = default;
    DedxOfIonInElement(int Zp, int Zt, double Mp, double Mt, int gas, unsigned char lsOption);
    double At(double E, const DedxTargetTerms& terms) const { return at(E, terms, nullptr); }
    // The same with the element's energy terms at E (DedxEnergyTermsOf(Zt, E, gas)) given, and the ion's
    // Pierce-Blann charge at E (pierceBlannEffectiveCharge(Zp, E), which the straggling reads too).
    double At(double E, const DedxTargetTerms& terms, const DedxEnergyTerms& energy) const
    {
        return at(E, terms, &energy);
    }
    double At(double E, const DedxTargetTerms& terms, const DedxEnergyTerms& energy, double pierceBlannCharge) const
    {
        return at(E, terms, &energy, &pierceBlannCharge);
    }

    // The Hubert-Bimbot-Gauvin fraction's terms of one ion and target (hubertEffectiveChargeFraction).
    struct HubertFit {
        double x1 = 0.0, minusX2 = 0.0, x3 = 0.0, ionPower = 0.0;   // ionPower: Zp^-x4
        HubertFit() = default;
        HubertFit(int Zp, int Zt);
        double Fraction(double E_MeVu) const { return FractionOnPower(std::pow(E_MeVu, x3)); }
        // The fraction with E^x3 given.
        double FractionOnPower(double energyPower) const { return 1.0 - x1 * std::exp(minusX2 * energyPower * ionPower); }
    };

private:
    double at(double E, const DedxTargetTerms& terms, const DedxEnergyTerms* energy,
              const double* charge = nullptr) const;
    double electronic(double E, const DedxTargetTerms& terms, const DedxEnergyTerms* energy, const double* charge) const;
    double formulas(double E, const DedxTargetTerms& terms, const DedxEnergyTerms* energy, const double* charge) const;

    int m_Zp = 0, m_Zt = 0;
    double m_Mp = 0.0, m_Mt = 0.0;   // m_Mt: the element's mass as dedx takes it
    bool m_gas = false;
    bool m_valid = false;
    CloseCollisions m_closeCollisions = CloseCollisions::Bloch;
    bool m_scaledForm = false;       // model 2 takes the form for ions with electrons between the joins
    bool m_bridged = false;          // a heavy ion in a heavy solid (heavySolidBridge below its upper end)
    double m_joinFrom = 0.0, m_joinFull = 0.0;
    BetheTarget m_bethe;
    double m_velocityScale = 0.0;    // the Pierce-Blann charge's
    HubertFit m_hubert;              // the scaled helium stopping's charge in a solid
    ZblIonInElement m_zbl{0, 0, 0.0, 0.0};   // the ion's ZBL stopping
    NuclearStoppingOfIon m_nuclear;
};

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
