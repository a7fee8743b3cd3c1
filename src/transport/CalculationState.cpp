/*
 * Gives access to parts of CalculationState that are built late or chosen by a flag. Radiation
 * chains, fission keys and fusion depths are made by the first call that asks for them, and later
 * calls get the same object. The secondary-reaction accessors pick one of two stores, and
 * CrossSectionFlagsOf lends out the addresses of the state's own flags.
 */
#include "transport/CalculationState.h"

#include "base/installed.h"
#include "base/made_on_first_use.h"
#include "nucdata/Celement.h"
#include "nucdata/Radiation.h"
#include "numerics/distribution.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/kinematics/forward_velocity_ratio.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/block_steps.h"
#include "transport/energy_after_target.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/FragmentTransport.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/s_gamma_detector.h"

namespace zefo {

// Defined here because the unique_ptr members need complete types for deletion, and the header
// only forward-declares them.
CalculationState::CalculationState() = default;
CalculationState::~CalculationState() = default;

RadiationChains& RadiationChainsOf(CalculationState& state)
{
    if (!state.radiationChains)
        state.radiationChains = std::make_unique<RadiationChains>();
    return *state.radiationChains;
}

CrossSectionFlags CrossSectionFlagsOf(CalculationState& state)
{
    CrossSectionFlags flags;
    // These are pointers into the state, not copies, so the state must outlive whatever holds the
    // flags.
    flags.busyCount = &state.BusyCount;
    flags.suppressed = &state.CrossSectionSuppressed;
    return flags;
}

Base_SR& SecondaryReactionCurves(CalculationState& state)
{
    return SecondaryReactionCurvesFor(state.secondaryReactions, false);
}

Base_SR& SecondaryReactionCurvesInUse(CalculationState& state)
{
    return SecondaryReactionCurvesFor(state.secondaryReactions, state.transportFlags.OptimisationInProgress);
}

FissionCompare* FissionKeyOfMechanism(CalculationState& state, int mechanism, const FissionKeyInputs& inputs)
{
    const int cache = FissionCacheOfMechanism(mechanism);
    // The test must come before the cast below, which would turn a negative index into a huge one.
    if (cache < 0)
        return nullptr;
    std::unique_ptr<FissionCompare>& key = state.reactionCaches.fissionKeys[static_cast<std::size_t>(cache)];
    if (!key)
        key = std::make_unique<FissionCompare>(inputs);
    return key.get();
}

void MakeFissionKeys(CalculationState& state, const FissionKeyInputs& inputs)
{
    for (int mechanism : {3, 2, 4, 5, 6})
        FissionKeyOfMechanism(state, mechanism, inputs);
}

FusionDepthTable& CurrentFusionDepths(CalculationState& state) { return MadeOnFirstUse(state.fusionDepths); }

} // namespace zefo
