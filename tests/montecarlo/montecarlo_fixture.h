#pragma once
// Small helpers of the Monte Carlo tests.
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"

namespace zefo::test {

// A block of the kind at the end of the set-up's line.
inline BLOCK* AddBlock(LineSetup& setup, int kind) { return CreateBlock(kind, nullptr, setup.line->tail()); }

} // namespace zefo::test
