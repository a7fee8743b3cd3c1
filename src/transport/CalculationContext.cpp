#include "transport/CalculationContext.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "transport/CalculationState.h"

namespace zefo {

BeamLine& CalculationContext::line() const { return CurrentBeamLine(setup); }

const Celement* CalculationContext::beam() const { return setup.projectile.get(); }

} // namespace zefo
