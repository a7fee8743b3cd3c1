#include "transport/CalculationContext.h"

#include "beamline/BeamLine.h"

namespace zefo {

BeamLine& CalculationContext::line() const { return CurrentBeamLine(setup); }

} // namespace zefo
