// The abrasion-fission region calculation (reactions/fission/abrasion_fission_regions.h) reads the
// calculation state, its line and options through the context made here.
#include "reactions/fission/abrasion_fission_regions.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "transport/CalculationState.h"
#include "transport/evaporation_reaction.h"

namespace zefo {

AbrasionFissionRunContext CurrentAbrasionFissionRunContext()
{
    CalculationState& state = CurrentCalculationState();
    Options& options = CurrentOptions();
    AbrasionFissionRunContext c;
    c.options = &options;
    const BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    c.reaction = EvaporationReactionOf(state, options, CurrentReactionPartners(),
                                       target ? target->GetThickness() : 0.0);
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    c.busyCount = &state.BusyCount;
    return c;
}

} // namespace zefo
