#pragma once
// The collision of a projectile with one target nucleus at one beam energy, as the fusion models read it:
// the energy-independent quantities of the pair (Q value, radii, Coulomb energies, fissility, fission
// kinetic energies, fusion hindrance) and, each time the energy is set, the centre-of-mass and excitation
// energies and, unless built in quick mode, the Bass fusion barrier and cross sections with the
// compound-formation factor. Callers read the public fields.
//
// Not computed yet (their fields are not part of the record so far): the grazing angles and angular
// momenta, the Sommerfeld parameter, wave numbers and the Kox and grazing cross sections, and the barrier
// and angular-momentum limits of the chosen nuclear potential.
//
// Units: MeV, MeV/u, fm, mb; masses are fully stripped ion masses in u.
#include "nucdata/Celement.h"

namespace zefo {

struct ReactionPartners;

// One partner of the collision with the radii that the fusion quantities use.
class Participant : public Celement {
public:
    explicit Participant(const Celement& nucleus);
    void LookUpMassExcess() { massExcess = MassExcess(); }

    double massExcess = 0.0;   // MeV, from the mass table in use
    double A13 = 0.0;          // A^(1/3)
    double Rs = 0.0;           // equivalent sharp radius 1.28 A13 - 0.76 + 0.8 / A13
    double C = 0.0;            // central radius Rs - 1 / Rs
    double Ra = 0.0;           // Bass radius 1.12 A13 - 0.94 / A13
};

class ReactionNew {
public:
    // Projectile on one target nucleus at the energy per nucleon (MeV/u).
    ReactionNew(const Celement& projectile, const Celement& target, double energy_MeVu, bool quick);
    // The beam on component `component` of the target material, at the beam's energy (48Ca on 9Be when a
    // partner is missing).
    ReactionNew(const ReactionPartners& partners, int component);
    explicit ReactionNew(int component);   // with the partners of the session in force

    // Energy per nucleon (values up to 1e-4 MeV/u become 1e-4) or centre-of-mass energy (at least 1e-4
    // MeV); the energy-dependent fields follow.
    void SetEnergy(double energy_MeVu);
    void SetCmEnergy(double Ecm_MeV);

    // Probability that the touching pair forms a compound nucleus at angular momentum L (units of hbar).
    double CompoundFormationProbability(int L) const;
    // L (L + 1) hbar^2 / (2 mu r^2) in MeV; L < 0 counts as 0, r below 0.1 fm as 0.1 fm.
    double CentrifugalPotential(double r_fm, double L) const;

    Participant projectile;
    Participant target;
    Participant compound;              // Z1 + Z2, N1 + N2
    bool singleElementTarget = true;   // the target material has no further ingredients
    bool quick = false;                // no Bass fusion and no compound-formation factor

    double Q = 0.0;           // ME1 + ME2 - MEc
    double S = 0.0;           // A13_1 + A13_2
    double Rsum = 0.0;        // Rs1 + Rs2
    double Csum = 0.0;        // C1 + C2
    double Rint = 0.0;        // interaction radius (Wilcke)
    double S168 = 0.0;        // 1.68 S
    double Rint2 = 0.0;       // Csum + 3.2 (Hodgson)
    double Rbar = 0.0;        // s-wave fusion barrier radius
    double Rc = 0.0;          // Coulomb radius 1.36 S + 0.5
    double r0 = 0.0;          // Rint / S
    double Cbar = 0.0;        // C1 C2 / Csum
    double Rsbar = 0.0;       // Rs1 Rs2 / Rsum
    double mu = 0.0;          // reduced mass, u
    double VCint = 0.0;       // Coulomb energy at Rint
    double VCc = 0.0;         // Coulomb energy at Rc
    double VCbar = 0.0;       // Coulomb energy at Rbar
    double fissility = 0.0;   // of the compound nucleus
    double TKE66 = 0.0;       // fission kinetic energy, Viola 1966 form
    double TKE85 = 0.0;       // Viola 1985 form
    double RintB = 0.0;       // Bass interaction radius Ra1 + Ra2 + 3.2
    double Bint = 0.0;        // Bass interaction barrier
    double Pcn0 = 0.0;        // fusion hindrance
    double Pcn = 1.0;         // compound-formation factor

    double EperA = 0.0;       // projectile energy per nucleon, MeV/u
    double Elab = 0.0;        // projectile kinetic energy
    double Ecm = 0.0;         // centre-of-mass energy
    double Estar = 0.0;       // compound excitation energy Ecm + Q; -777 when Q is unknown (-777)
    double VBass = 0.0;       // Bass barrier height
    double RcritBass = 0.0;   // radius where the chosen Bass cross section is smallest
    double sigmaBass[3] = {0.0, 0.0, 0.0};   // Bass fusion: chosen shape, sharp cut-off, Wong
    double sigmaIntB = 0.0;   // geometric cross section at the Bass interaction barrier
    double RBass = 0.0;       // Bass barrier position

private:
    void computeGeometry();
    void computeEnergyQuantities();
};

// 0 above x = 100, 1 below x = -25, else 1 / (1 + e^x).
double FermiFunction(double x);

} // namespace zefo
