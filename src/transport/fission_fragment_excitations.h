#pragma once
// The two bodies of a fission decay seen by the kinematics matrix: from the final fragment F of a
// fissioning compound, the primary fragment at scission (before post-scission evaporation), its partner,
// their excitation energies and their energies per nucleon.
#include "nucdata/Celement.h"

namespace zefo {

class FissileNucleus;
class MatrixKinem;
struct KinematicsMatrixSetting;

struct FissionPairExcitations {
    // 1 when the pair was found; 0 when the split is impossible (the fields keep their defaults); the
    // Q-value (MeV, <= 0) of a pair that cannot separate.
    double result = 0.0;
    Celement primary;          // the fragment at scission
    Celement partner;          // the complementary fragment
    double E1 = 0.0;           // excitation energies at scission, MeV
    double E2 = 0.0;
    double e1 = 0.0;           // energies per nucleon of the two bodies from the decay, MeV/u
    double e2 = 0.0;
};

// F from the compound C decaying at E (MeV/u) with excitation Ex (MeV). With flag clear and the compound's
// own excitation within 2 % of Ex, the primary fragment comes from the compound's tables of nucleons lost
// per final fragment; otherwise from a new split of the compound at Ex, grown by neutrons while its
// post-scission evaporation (when switched on) ends nearer to F. The excitation of the pair is shared at
// equal temperature.
FissionPairExcitations FissionFragmentExcitations(const KinematicsMatrixSetting& setting, const Celement& F,
                                                  double E, double Ex, const FissileNucleus& C, bool flag);

} // namespace zefo
