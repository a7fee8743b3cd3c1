#pragma once
// Half-life of a parent nucleus against the emission of a cluster (the lighter product) at orbital angular
// momentum 0: the Q value of the split from the masses of the table in use, the Coulomb barrier between the
// two products and the barrier-penetration width Gamma_0 of the [ClusterEmission] code and radius.
#include "nucdata/decay_energy_state.h"
#include "nucdata/radioactivity_state.h"

namespace zefo {

class Celement;
struct NuclearData;
struct s_option;

struct ClusterEmission {
    bool valid = false;          // the residue (the heavier product) has Z >= 1 and N >= 1
    int residueZ = 0, residueN = 0;
    // MeV. An invalid split counts as Q = 2, CB = 1 (unbound), so that nothing is computed for it.
    double Q_MeV = 2.0;
    double CB_MeV = 1.0;
    DecayEnergy state = DecayEnergy::Unbound;
    DecayWidths widths;          // L = 0 only; computed for a valid split in the open state
    double log10HalfLife_s = 0;  // log10 of hbar ln 2 / Gamma_0; -777 when no width was computed
    bool hasHalfLife() const { return widths.valid; }
};

// The split of parent into cluster and residue with the excitation energy Estar (MeV) added to Q; the
// code and radius parameter are option's ClusterEmission_Code and ClusterEmission_Radius.
[[nodiscard]] ClusterEmission ClusterEmissionHalfLife(const NuclearData& data, const s_option& option,
                                                      const Celement& parent, const Celement& cluster,
                                                      double Estar_MeV);

} // namespace zefo
