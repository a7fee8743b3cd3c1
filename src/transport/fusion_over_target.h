#pragma once
// The fusion reaction over the depth of the line's target: the depth table of the calculation state filled
// for the line's beam, target, stripper and setting fragment.
#include "reactions/fusion/fusion_depth.h"

namespace zefo {

// Fills the depth table (transport/CalculationState.h) for the current projectile on the main element of
// the target block's material, the compound nucleus followed as the setting fragment. Nothing without a
// target block, a projectile or a setting fragment.
void CompoundEnergyOverTarget();

// CompoundAverageOverTarget of the depth table in force.
double CompoundAverageOverTarget(int mode);

} // namespace zefo
