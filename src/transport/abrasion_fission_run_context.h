#pragma once
// The context of the abrasion-fission region calculation (reactions/fission/abrasion_fission_regions.h)
// made of a calculation's options, state and line.
#include "reactions/fission/abrasion_fission_regions.h"

namespace zefo {

struct CalculationContext;

// The calculation's options, beam, target material and thickness, first prefragment model (made when
// missing), the state's window seam and busy count.
AbrasionFissionRunContext AbrasionFissionRunContextOf(const CalculationContext& calc);

} // namespace zefo
