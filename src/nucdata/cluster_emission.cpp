#include "nucdata/cluster_emission.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/barrier_penetration.h"
#include "nucdata/coulomb_barriers.h"
#include "options/s_option.h"

#include <cmath>

namespace zefo {

ClusterEmission ClusterEmissionHalfLife(const NuclearData& data, const s_option& option,
                                        const Celement& parent, const Celement& cluster, double Estar_MeV)
{
    ClusterEmission split;
    split.residueZ = parent.GetZ() - cluster.GetZ();
    split.residueN = parent.GetN() - cluster.GetN();
    split.valid = split.residueZ >= 1 && split.residueN >= 1;
    split.log10HalfLife_s = kMissingValue;
    if (!split.valid)
        return split;
    const Celement residue(split.residueZ, split.residueN, split.residueZ, 0);
    split.Q_MeV = parent.MassExcess(data) - cluster.MassExcess(data) - residue.MassExcess(data) + Estar_MeV;
    split.CB_MeV = CoulombBarrier(cluster, residue);
    split.state = DecayEnergyState(split.Q_MeV, split.Q_MeV - split.CB_MeV);
    if (split.state != DecayEnergy::Open)
        return split;
    // The cluster is the first body, the residue the second.
    split.widths = BarrierDecayWidths(option.ClusterEmission_Code, cluster.GetAValue(), cluster.GetZValue(),
                                      residue.GetAValue(), residue.GetZValue(), 0,
                                      option.ClusterEmission_Radius, split.Q_MeV);
    if (split.widths.valid)
        split.log10HalfLife_s = std::log10(kHbarLn2_MeVs / split.widths[0]);
    return split;
}

} // namespace zefo
