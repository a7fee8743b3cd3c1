#pragma once
// The fast line calculation of one fragment: its energy, spreads, positions and times at chosen blocks.
#include "beamline/s_physline_request.h"

namespace zefo {

// Carries the request's fragment from the stripper to the end of the line and fills the results at the
// chosen blocks.
void CalculatePhysLineForFragment(s_physline_request& request);

} // namespace zefo
