#pragma once
// A fragment is made anywhere along the target depth: the beam slows down before the reaction and the
// fragment after it. These steps turn that into the fragment's energy spectrum behind the target (one
// point per production depth, re-expressed on the exit energies) and behind the stripper, and record in
// the target and stripper blocks the share of production depths from which the fragment gets out (their
// "unstopped" factors). Energies per nucleon in MeV/u.
// Each production depth is weighted by the survival of the beam up to it and of the fragment after it
// (the layers' unreacted factors).
// A stripper that is not much thinner than the target adds the fragments made in it.
#include "nucdata/Compound.h"
#include "nucdata/ion_mass_stamp.h"
#include "numerics/change_of_variable_workspace.h"
#include "numerics/distribution2.h"
#include "numerics/fold_workspace.h"
#include "transport/energy_straggling_cache.h"

#include <optional>
#include <vector>

namespace zefo {

class BLOCK_Compound;
class Cproj;
class Creglage;
class Ccalc;
class distribution;
struct CalculationContext;
struct TransportStepEnergies;

// The energies a fragment can have behind the target (and with throughStripper behind the stripper) from
// its production anywhere in them: the lowest, the highest, the middle of the two (0 or less when it does
// not get through) and the energy of a fragment made in the middle of the target. A single energy is
// widened to -+5e-6 MeV/u. What TransportStep gives through the line transport.
TransportStepEnergies ProductionStepEnergies(const CalculationContext& context, const Creglage& fragment,
                                             bool throughStripper);

// Fills D (its bin count gives the number of depths) with the fragment's energy distribution behind the
// target, integral 1; mean_MeVu receives its mean over positive energies. Returns the target's unstopped
// factor (0..1), also stored in the target block; 0, with D untouched, when no depth lets it out.
double EnergyRectangleAfterTarget(const CalculationContext& context, const Ccalc& fragment, double& mean_MeVu,
                                  distribution& D);
// Carries the target's outgoing momentum distribution through the stripper into D (energy per nucleon,
// integral 1): meanAfter_MeVu and meanBefore_MeVu receive its means behind and in front of the stripper.
// Returns the stripper's unstopped factor, also stored in the stripper block with its unreacted factor.
// For fragmentation, a stripper with at least 1 % of the target's atoms adds the fragments it makes,
// weighted by the production cross sections in target and stripper (the fragment's entries 4 and 5).
double EnergyRectangleAfterStripper(const CalculationContext& context, const Ccalc& fragment,
                                    double& meanAfter_MeVu, distribution& D, double& meanBefore_MeVu);

// What the beam's energies, straggling and reaction cross sections in a layer read besides the layer: its
// nucleus, charge state and energy, the options of the energy loss and straggling, and what its masses read.
struct BeamReads {
    StragglingSettings settings;
    IonMassStamp masses;
    int Z = 0, N = 0, A = 0, Q = 0;
    double weight = 0.0;
    unsigned char flag = 0;
    double energy_MeVu = 0.0;
    bool operator==(const BeamReads&) const = default;
};
BeamReads BeamReadsOf(const CalculationContext& context, const Cproj& beam);

// The working storage of the two spectra above: the energy steps keep one, so that the spectra of
// thousands of fragments reuse it; the calls without it make their own. The results are the same.
struct EnergyRectangleWorkspace {
    std::vector<double> exitEnergy, survival, counts;   // per production depth
    // Per production depth of the target spectrum (empty for the beam itself): the fragment's energy where it
    // is made (MeV/u) and how far its exit energy moves per unit of it (dE_exit / dE_made, the layer behind
    // the depth widening or narrowing whatever spread the fragment is made with).
    std::vector<double> madeEnergy, exitPerMade;
    // The least energy a fragment made at that depth needs to leave the layer (its range is the thickness
    // behind the depth); the part of the production spread below it stops in the target.
    std::vector<double> leastMadeEnergy;
    // How far the production energy at that depth moves per unit of the beam's energy at the target's
    // entrance (dE_made / dE_beam): the beam's passage to the depth stretches the spread it enters with, the
    // more the deeper (a thick target's slowed beam widens it several times).
    std::vector<double> madePerBeam;
    std::vector<double> madeByDepth;                    // the production energy at the evenly spaced depths
    // The beam's energy at each of the evenly spaced depths of the target and its reaction cross section
    // (mb, at the mean of the entrance energy and that one), the same for every fragment: kept for the beam,
    // target material and point count they were computed for.
    struct BeamAtDepths {
        bool valid = false;
        BeamReads reads;
        std::optional<Compound> material;
        std::vector<double> energy, reaction;
    } beamAtDepths;
    std::vector<double> after;                          // the energies behind the stripper
    std::optional<distribution> before;                  // the spectrum in front of the stripper
    std::optional<distribution2> carried, made, sharp;   // through the stripper, made in it, before its fold
    FoldWorkspace fold;
    ChangeOfVariableWorkspace conversion;
};
double EnergyRectangleAfterTarget(const CalculationContext& context, const Ccalc& fragment, double& mean_MeVu,
                                  distribution& D, EnergyRectangleWorkspace& work);
double EnergyRectangleAfterStripper(const CalculationContext& context, const Ccalc& fragment,
                                    double& meanAfter_MeVu, distribution& D, double& meanBefore_MeVu,
                                    EnergyRectangleWorkspace& work);
// The production weight of a matter block: its atoms per area, as atoms per millibarn (a cross section in mb
// times it gives the share of the ions that react).
double BlockProductionWeight(const BLOCK_Compound& block);
// The thickest target (range-table unit, mg/cm2) out of which the fragment still reaches the end of the line
// with 1 keV/u after the layers between: the larger of the fragment's range from production at the entrance
// and the depth the beam may go while still making the fragment fast enough.
double MaximumTargetThicknessForFragment(const CalculationContext& context, const Creglage& fragment);

} // namespace zefo
