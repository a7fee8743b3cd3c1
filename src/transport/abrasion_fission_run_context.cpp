#include "transport/abrasion_fission_run_context.h"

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
    c.reaction = EvaporationReactionOf(calc, false);
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    c.busyCount = &state.BusyCount;
    return c;
}

} // namespace zefo
