#pragma once
// What the cluster radioactivity calculator shows for a parent nucleus and a cluster (the lighter
// product): the residue (the heavier product, "wrong" when there is none), the Q value of the split with the
// excitation energy added, Q minus the Coulomb barrier, and log10 of the half-life at L = 0 (the
// [ClusterEmission] code and radius) while the split has to tunnel through the barrier.
#include "nucdata/cluster_emission.h"
#include "radioactivity/DecayCells.h"

namespace zefo {

class Celement;
struct NuclearData;
struct s_option;

namespace clustercell {
constexpr int kCluster = 7950, kResidue = 7951;     // names
constexpr int kQ = 7270, kQminusCB = 7271;          // MeV, "%.2f"
constexpr int kLogHalfLife = 7310;                  // log10(T1/2 / s), "%.2f"
} // namespace clustercell

class ClusterDecayCells : public DecayCells {
public:
    void Recalculate(const s_option& option, const NuclearData& data, const Celement& parent,
                     const Celement& cluster, double Estar_MeV);
    const ClusterEmission& Split() const { return m_split; }

private:
    ClusterEmission m_split;
};

} // namespace zefo
