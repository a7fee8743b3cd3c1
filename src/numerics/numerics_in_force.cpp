// The numeric services and settings in force, for the named forms that take none: entry points and
// tests on an installed session may call these; calculation code passes the services it was given.
#include "base/installed.h"
#include "numerics/NumericServices.h"
#include "numerics/distributionR.h"
#include "numerics/integration_state.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "numerics/distribution.h"
#include "numerics/DistributionDebugLog.h"

namespace zefo {

// NumericServices
NumericServices& CurrentNumericServices() { return Installed<NumericServices>::get(); }

// distributionR
int distributionR::GroupSizeInForce() { return CurrentOptions().values.Plots_MCtransform; }

// integration_state
IntegrationState& Integration() { return Integration(CurrentNumericServices()); }

// random_numbers
RandomGenerator& GlobalRandom() { return GlobalRandom(CurrentNumericServices()); }

// distribution
int distribution::binCountInForce() { return CurrentOptions().CurrentDistributionPoints; }

std::FILE* distribution::debugLogInForce()
{
    return DistributionDebugLog::Current(CurrentNumericServices(), CurrentOptions());
}

} // namespace zefo
