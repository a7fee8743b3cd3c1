#include "transport/CalculationState.h"

#include "base/installed.h"
#include "reactions/Base_SR.h"
#include "reactions/EPAX.h"
#include "reactions/fusion_depth.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/FragmentTransport.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/s_gamma_detector.h"

namespace zefo {

CalculationState::CalculationState() = default;
CalculationState::~CalculationState() = default;

CalculationState& CurrentCalculationState() { return Installed<CalculationState>::get(); }

} // namespace zefo
