#pragma once
// The context of the thick-target secondary-reaction calculation (reactions/secondary/secondary_reactions.h)
// made of a calculation's options, state, line, grids and cross sections, and the run on the session in
// force.
#include "reactions/secondary/secondary_reactions.h"

namespace zefo {

class Base_SR;
struct CalculationContext;

// The calculation's options and stores (store: the state's store without shrink check selects the second,
// anything else the first), the line's beam, target material and setting fragment, the status grid, the
// production cross sections, the stop and busy flags, the progress (window and not quiet) and the report.
// Refers to the contexts of calc, not to calc itself.
SecondaryReactionRunContext SecondaryReactionRunContextOf(const CalculationContext& calc, const Base_SR* store,
                                                          bool window);

} // namespace zefo
