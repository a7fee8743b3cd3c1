#include "numerics/NumericServices.h"

#include "base/installed.h"
#include "numerics/DistributionDebugLog.h"
#include "numerics/integration_state.h"
#include "numerics/random_numbers.h"

namespace zefo {

NumericServices::NumericServices() = default;
NumericServices::~NumericServices() = default;

} // namespace zefo
