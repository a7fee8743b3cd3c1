#pragma once
// The fusion of the primary beam with the target's main element: the compound nucleus (this record), the
// two partners, the Q value of compound formation, the centre-of-mass and excitation energies, and the
// Bass-model barrier and cross sections at that energy. One instance lives in the global state and is re-set
// when the beam or the target changes.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"

namespace zefo {

class Compound;
class Cproj;
struct NuclearData;
struct Options;

class C_fusion_compound : public Celement {
public:
    // The masses come from data, the ion-mass option and the barrier shape of the Bass model from options;
    // the forms without them use those in force.
    C_fusion_compound(const Options& options, NuclearData& data, const Cproj& projectile,
                      const Compound& target);
    ZEFO_IN_FORCE C_fusion_compound(const Cproj& projectile, const Compound& target);
    C_fusion_compound(const C_fusion_compound& other);
    C_fusion_compound& operator=(const C_fusion_compound& other) { Assign(other); return *this; }

    void Assign(const C_fusion_compound& other);
    // New partners: the beam nucleus, the target's main element with its typical N; then the Q value and
    // the energies at the beam's energy.
    void SetPartners(const Options& options, NuclearData& data, const Cproj& projectile,
                     const Compound& target);
    ZEFO_IN_FORCE void SetPartners(const Cproj& projectile, const Compound& target);

    // Q = ME(projectile) + ME(target) - ME(compound nucleus), MeV.
    void ComputeQValue(const NuclearData& data);
    // Beam energy per nucleon (MeV/u): E_lab = m_p E, E_cm = E_lab M_target / M_CN (fully stripped ion
    // masses, the target's atomic mass), E* = Q + E_cm, then the Bass barrier and cross sections at E_cm.
    void SetEnergy(const Options& options, NuclearData& data, double energy_MeVu);
    ZEFO_IN_FORCE void SetEnergy(double energy_MeVu);

    double GetQValue() const { return m_QValue; }                // MeV
    double GetEcm() const { return m_Ecm; }                      // MeV
    double GetExcitationEnergy() const { return m_Ex; }          // MeV
    double GetProjectileMass(const Options& options, const NuclearData& data) const;   // u, fully stripped
    double GetTargetMass(const Options& options, const NuclearData& data) const;       // u, fully stripped
    const Celement& GetProjectile() const { return m_projectile; }
    const Celement& GetTarget() const { return m_target; }
    // The Bass results at E_cm: 0 barrier (MeV), 1 critical radius (fm), 2 barrier radius (fm), 3 fusion
    // cross section of the chosen barrier shape (mb).
    double GetBassResult(int i) const { return m_bass[i & 3]; }

private:
    void setNuclei(const Cproj& projectile, const Compound& target);

    double m_bass[4] = {};
    Celement m_projectile;
    Celement m_target;
    double m_QValue = 0.0;   // MeV: not the charge state Celement::m_Q
    double m_Ecm = 0.0;      // MeV
    double m_Ex = 0.0;       // MeV
};

} // namespace zefo
