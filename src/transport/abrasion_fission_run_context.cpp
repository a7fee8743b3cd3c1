#include "transport/abrasion_fission_run_context.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/NuclearData.h"
#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/evaporation_reaction.h"

namespace zefo {

AbrasionFissionRunContext AbrasionFissionRunContextOf(const CalculationContext& calc)
{
    CalculationState& state = calc.state;
    AbrasionFissionRunContext c;
    c.options = &calc.options;
    const BLOCK_Cible* target = calc.line().TargetBlock();
    const NuclearData& nuclear = calc.nuclear;
    c.reaction = EvaporationReactionOf(state, calc.options,
                                       nuclear.reactionPartners ? nuclear.reactionPartners() : ReactionPartners{},
                                       target ? target->GetThickness() : 0.0);
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    c.busyCount = &state.BusyCount;
    return c;
}

AbrasionFissionRunContext CurrentAbrasionFissionRunContext()
{
    return AbrasionFissionRunContextOf({CurrentOptions(), CurrentNumericServices(), CurrentNuclearData(),
                                        CurrentLineSetup(), CurrentCalculationState()});
}

} // namespace zefo
