// The abrasion-fission region calculation (reactions/fission/abrasion_fission_regions.h) reads the
// calculation state, its line and options through the context made here.
#include "reactions/fission/abrasion_fission_regions.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "reactions/prefragment/Fireball.h"
#include "transport/CalculationState.h"
#include "transport/evaporation_reaction.h"

#include <memory>

namespace zefo {

AbrasionFissionRunContext CurrentAbrasionFissionRunContext()
{
    CalculationState& state = CurrentCalculationState();
    Options& options = CurrentOptions();
    AbrasionFissionRunContext c;
    c.options = &options;
    c.reaction.partners = CurrentReactionPartners();
    const BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    c.reaction.targetThickness_mgcm2 = target ? target->GetThickness() : 0.0;
    if (!state.fireballs[0])
        state.fireballs[0] = std::make_unique<Fireball>(FireballParametersFromOptions(options.values));
    c.reaction.prefragments = state.fireballs[0].get();
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    c.busyCount = &state.BusyCount;
    return c;
}

} // namespace zefo
