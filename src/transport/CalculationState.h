#pragma once
// The state of the fragment calculations: the store of calculated fragments, the secondary-target lists,
// the cross-section model, the transport, the secondary-reaction curves, the fragments the charge-state
// transmission works on, the state of each production mechanism in a run, the optimisation report, the
// fusion quantities over the target depth, the gamma detector and the flags that long calculations read.
// One per session; a calculation on another thread would get its own. The windows' own flags are the
// session's (session/window_flags.h).
#include "nucdata/Ccross.h"
#include "options/s_abrasion_range.h"
#include "reactions/ReactionCaches.h"
#include "reactions/kinematics/convolution_momentum.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "transport/TransportFlags.h"

#include <array>
#include <memory>
#include <vector>

namespace zefo {

class AF_FissileRegion;
struct BlockStepWorkspace;
struct EnergyStepWorkspace;
class Base_SR;
class Fireball;
class ForwardVelocityRatio;
class distribution;
class CalculatedFragmentStore;
class Ccalc;
class Celement;
class ChargeStateOptimization;
class EPAX;
struct CrossSectionFlags;
struct FissionKeyInputs;
struct FusionDepthTable;
struct RadiationChains;
class FragmentTransport;
struct SecondaryTargetLists;
struct s_gamma_detector;

struct CalculationState {
    static constexpr const char* kContextName = "calculation-state context";

    CalculationState();
    ~CalculationState();
    CalculationState(const CalculationState&) = delete;
    CalculationState& operator=(const CalculationState&) = delete;

    bool StopFlag = false;                 // the user pressed ESC during a calculation
    // Set by an evaporation run the user stopped with ESC; read and cleared by the code that started it.
    bool EvaporationAbortFlag = false;
    bool QuietFlag = false;                // no progress window while set
    bool KeepListsFlag = false;            // ClearCalculatedFragments clears only the main table
    bool EnvelopeCalculationFlag = false;
    // Set while the search for the best combination of charge states runs (selection/
    // charge_state_optimisation.h); the transport reads it.
    bool ChargeStateSearchRunning = false;
    // Raised while a cross section or a secondary-reaction run is being calculated, once more by each
    // nested call; the set-up panel does not refresh while it is positive.
    int BusyCount = 0;
    // Set while a fragment is carried through the line. A question to the user inside the transport (the
    // range of an on-demand evaporation run) waits in a nested event loop; a calculation started from
    // there would work on the same target, stripper and working distributions, so the transport refuses
    // it (transport/FragmentTransport.h).
    bool TransportRunning = false;
    // While raised, the cross-section model answers 1 mb at once for every mechanism but fragmentation. No
    // window raises it: a line's cross section also fills the fission caches that its kinematics read.
    bool CrossSectionSuppressed = false;
    // The production mechanism from which the Monte Carlo run of a chosen nucleus takes its reaction
    // (mechanism index 0..11), as last chosen in the nucleus dialog's reaction list; -1 until the dialog
    // first opens, which starts it at the current mechanism. Kept for the whole run of the program.
    int ReactionChoice = -1;
    // The lowest Z of the on-demand evaporation runs and the mode of the range question that the
    // calculations of many nuclei ask and set (options/s_abrasion_range.h); kept for the program's life,
    // not stored in any file.
    s_abrasion_range abrasionRange;

    // The store of calculated fragments with the Monte Carlo list and the isomer states
    // (transport/CalculatedFragmentStore.h); made on first use.
    std::unique_ptr<CalculatedFragmentStore> fragmentStore;
    // The arrival and production lists of the three secondary targets (transport/SecondaryTargetLists.h);
    // made on first use.
    std::unique_ptr<SecondaryTargetLists> secondaryTargetLists;
    // The program's cross-section model (reactions/epax/EPAX.h), bound to the busy count and the
    // suppression flag above; made on first use.
    std::unique_ptr<EPAX> crossSectionModel;
    // The transport of fragments through the line (transport/FragmentTransport.h); made on first use.
    std::unique_ptr<FragmentTransport> transport;
    // The two stores of secondary-reaction curves and the two sets of five depth profiles of the thick-
    // target calculation (reactions/secondary/SecondaryReactionStores.h; stage 8 of the start-up, the
    // first store also on first use).
    SecondaryReactionStores secondaryReactions;
    // The contributions of the nuclei of the last report-mode thick-target calculation into its fragment
    // (reactions/secondary/secondary_reactions.h), one item per list entry with the contribution as its
    // value; the contribution plot reads them. Replaced by each such calculation.
    std::vector<Ccross> secondaryContributions;
    // The two prefragment models (the first with the options' parameters, the second with fixed ones) and
    // the working distribution of the convolution momentum model (stage 7 of the start-up).
    std::array<std::unique_ptr<Fireball>, 2> fireballs;
    std::unique_ptr<distribution> convolutionDistribution;
    // The two-body limit of the fragment velocity, its kinematics kept from one production energy to the
    // next (reactions/kinematics/forward_velocity_ratio.h).
    std::unique_ptr<ForwardVelocityRatio> forwardVelocityRatio;
    // The characteristic numbers of the distribution the last convolution call left in it
    // (reactions/kinematics/convolution_momentum.h).
    ConvolutionResult convolutionResult;
    // The abrasion-fission regions (stage 6 of the start-up).
    std::unique_ptr<AF_FissileRegion> fissileRegion;
    // The charge-state transmission (transport/charge_states_transmission.h): the fragment it works on, the
    // copy kept while the abrasion-fission variants are calculated in turn, the state of each production
    // mechanism in that run, and the counters of the last run made with the optimisation debugging switch
    // on, which the statistics window shows and then clears.
    std::unique_ptr<Ccalc> workFragment;
    std::unique_ptr<Ccalc> savedWorkFragment;
    std::array<int, 12> MechanismStatus{};
    std::unique_ptr<ChargeStateOptimization> chargeStateOptimizationReport;
    // The fusion reaction at the entrance, middle and exit of the target (reactions/fusion_depth.h); made
    // on first use.
    std::unique_ptr<FusionDepthTable> fusionDepths;
    // The evaporation runs kept between calculations with their settings snapshots, and the keys of the
    // fission caches (reactions/ReactionCaches.h).
    ReactionCaches reactionCaches;
    // The gamma detector at the end of the line (transport/s_gamma_detector.h); made on first use.
    std::unique_ptr<s_gamma_detector> gammaDetector;
    // The nucleus a two-dimensional plot window picked for the next isomeric gamma plot, which shows its
    // rays only and then clears it; null for all nuclei.
    std::unique_ptr<Celement> isomerFilter;
    // The flags that the fragment transport's driver and block steps share while a fragment is carried.
    TransportFlags transportFlags;
    // The fragment's energy width behind the target (MeV/u, at least 0.001): the reaction's and the beam's
    // momentum spreads, the straggling and the kinematic spreads, without the spread of the production
    // depths. The target's energy step keeps it for the spectrum of the fragments made in the stripper.
    double EnergyWidthAfterTarget = 0.001;
    // The working distributions of the energy steps behind target and stripper
    // (transport/energy_after_target.h); made on first use.
    std::unique_ptr<EnergyStepWorkspace> energyStepWorkspace;
    // The chart and residue chains of the radiation-residue calculator and its list file
    // (nucdata/Radiation.h); made on first use, the chart chain by the calculator's first run.
    std::unique_ptr<RadiationChains> radiationChains;
    // The working distributions of the block steps (transport/block_steps.h), kept so that the steps of
    // thousands of fragments allocate nothing; made on first use.
    std::unique_ptr<BlockStepWorkspace> blockStepWorkspace;
};

// The busy count and suppression flag of the state, for a cross-section model made elsewhere (a
// short-lived one of a dialog or calculator) that must raise and read the program's.
CrossSectionFlags CrossSectionFlagsOf(CalculationState& state);
Base_SR& SecondaryReactionCurves(CalculationState& state);
// The curves the transport reads: the optimisations' own store while one runs, else the one above.
Base_SR& SecondaryReactionCurvesInUse(CalculationState& state);
// The key of the fission cache of a production mechanism, made (taken from inputs) on first use; null for a
// mechanism without fission. An existing key is returned as it is.
FissionCompare* FissionKeyOfMechanism(CalculationState& state, int mechanism, const FissionKeyInputs& inputs);
// Makes the five fission cache keys that do not exist yet, taken from inputs (the main window's set-up, with
// the cross-section model).
void MakeFissionKeys(CalculationState& state, const FissionKeyInputs& inputs);
FusionDepthTable& CurrentFusionDepths(CalculationState& state);
// The radiation calculator's chains and list file, made (empty) on first use.
RadiationChains& RadiationChainsOf(CalculationState& state);

} // namespace zefo
