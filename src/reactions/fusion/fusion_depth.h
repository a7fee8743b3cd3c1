#pragma once
// The fusion reaction evaluated at three depths of the target (entrance, middle, exit), as the beam slows
// down on its way through it, and its averages over the excitation-energy interval the depths span.
namespace zefo {

class Compound;
class Cproj;
class Creglage;
struct FusionSettings;
struct NuclearData;
struct Options;

// Entries of one depth record.
enum FusionDepthEntry : int {
    kDepthEnergy = 0,            // projectile energy per nucleon at the depth, MeV/u
    kDepthEcm = 1,               // centre-of-mass energy, MeV
    kDepthEstar = 2,             // compound excitation energy, MeV
    kDepthFusion = 3,            // Bass fusion cross section of the chosen barrier shape, mb
    kDepthCompound = 4,          // fusion cross section times the compound-formation factor, mb
    kDepthResidueEnergy = 5,     // compound nucleus behind the rest of the target and the stripper, MeV/u
    kDepthMeanCharge = 6,        // its mean charge behind the charge-state material
    kDepthBreakup = 7,           // break-up cross section of the evaporation at this depth
    kDepthFission = 8,           // fission cross section of the evaporation at this depth
    kDepthLightParticles = 9,    // sum of the 1n, 1p and alpha channels of that evaporation
    kDepthFormation = 10,        // compound-formation factor
    kDepthEntries = 11,
};

// The three depth records (zero until the first fill; nothing clears them when the beam, target or
// fragment change) and the s-wave fusion barrier radius (fm) of the pair of the last fill.
struct FusionDepthTable {
    double records[3][kDepthEntries] = {};
    double barrierRadius = 0.0;
    bool filled = false;   // set by FillFusionDepths
};

// Fills the energies, cross sections and formation factors of the three depths (entries 0-6 and 10) and
// the barrier radius for the beam on the main element of the target material (thickness T, mg/cm2), with
// the fusion settings given; the
// compound nucleus is followed as residue through the rest of the target and the stripper (null: none),
// whose material (the target's when the stripper is absent or 0 thick) gives its mean charge. It leaves
// with residueVelocityRatio times the beam's velocity at the depth (the ratio the production mechanism
// gives a fusion residue, reactions/kinematics/fragment_velocity.h FusionResidueVelocityRatio). A target
// thinner than 2e-5 mg/cm2 is taken that thick for the depths. The energy losses and the charge states come
// from the options and nuclear data given, the charge states from those in force.
void FillFusionDepths(const Options& options, NuclearData& nuclear, const FusionSettings& fusion,
                      FusionDepthTable& table, const Cproj& beam, const Creglage& residue, Compound& target,
                      double T, const Compound* stripper, double stripperThickness,
                      double residueVelocityRatio);

// mode % 10 selects a column: 0 the compound cross section, 1 the fission and 2 the break-up cross section
// of the evaporation. mode < 10: the column averaged over the excitation-energy interval of the depths;
// mode >= 10: the mean excitation energy weighted by the column. 0 when the column sums to nothing or the
// mode selects no column.
double CompoundAverageOverTarget(const FusionDepthTable& table, int mode);

} // namespace zefo
