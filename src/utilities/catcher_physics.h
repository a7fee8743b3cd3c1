#pragma once
// The program's reaction models for the catcher Monte Carlo (utilities/MonteCarloIsolPlot.h): the
// production cross section of the cross-section model, the fusion cross section that absorbs particles in
// matter, the fragment velocity and the momentum width, asked for the catcher's projectile, target material
// and reaction. The models are called in their explicit forms on a copy of the options with the catcher's
// mechanism and models (velocity model 5, width model 1) and on copies of the catcher's projectile and
// material: the session's options, line and reaction partners stay as they are, whatever the models do.
#include "utilities/MonteCarloIsolPlot.h"

namespace zefo {

struct CalculationContext;

// The models of the context's calculation for the set-up of model. The context must outlive the result.
CatcherPhysics CatcherPhysicsOf(const CalculationContext& context, const o_isol_catcher& model);

} // namespace zefo
