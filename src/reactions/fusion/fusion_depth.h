#pragma once
// The fusion reaction evaluated at three depths of the target (entrance, middle, exit), as the beam slows
// down on its way through it, and its averages over the excitation-energy interval the depths span.
namespace zefo {

class Celement;
class Compound;
class Cproj;
class Creglage;
class distribution2;
struct EvaporationReaction;
struct EvaporationRunControl;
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
};

// Fills the energies, cross sections and formation factors of the three depths (entries 0-6 and 10) and
// the barrier radius for the beam on the main element of the target material (thickness T, mg/cm2); the
// compound nucleus is followed as residue through the rest of the target and the stripper (null: none),
// whose material (the target's when the stripper is absent or 0 thick) gives its mean charge. It leaves
// with the velocity the production mechanism gives a fusion residue (FusionResidueVelocityRatio). A target
// thinner than 2e-5 mg/cm2 is taken that thick for the depths.
void FillFusionDepths(FusionDepthTable& table, const Cproj& beam, const Creglage& residue, Compound& target,
                      double T, const Compound* stripper, double stripperThickness, int mechanism);

// mode % 10 selects a column: 0 the compound cross section, 1 the fission and 2 the break-up cross section
// of the evaporation. mode < 10: the column averaged over the excitation-energy interval of the depths;
// mode >= 10: the mean excitation energy weighted by the column. 0 when the column sums to nothing or the
// mode selects no column.
double CompoundAverageOverTarget(const FusionDepthTable& table, int mode);

// How the compound nucleus decays at the depths of a filled table: for depth 0, 1 or 2 (any other value:
// all three) a short evaporation run of the compound alone, excited around the depth's excitation energy
// with the depth's compound cross section, writes its break-up, fission and light-particle (1n + 1p +
// alpha) cross sections into entries 7, 8 and 9. The run's settings (fission and break-up on, 16 or 32
// points by the energy over the fission barrier) are forced in options for the call and restored after.
// engineArgument is the angular momentum (hbar) of the runs. points, when given (at least 3 points),
// receives the excitation energy and fission cross section of each treated depth as its point of the same
// index. window: the runs' progress parent; null runs silently.
void FissionExcitationPlotData(FusionDepthTable& table, const Celement& compound, Options& options,
                               const EvaporationReaction& reaction, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points);

} // namespace zefo
