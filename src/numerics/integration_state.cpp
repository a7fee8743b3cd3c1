/*
 * Hands out the integrators' state held by the given services, through MadeOnFirstUse.
 */
#include "numerics/integration_state.h"

#include "numerics/NumericServices.h"
#include "base/made_on_first_use.h"

#include <memory>

namespace zefo {

IntegrationState& Integration(NumericServices& services) { return MadeOnFirstUse(services.integration); }

} // namespace zefo
