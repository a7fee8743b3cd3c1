#pragma once
// The fusion reaction over the depth of the line's target: the depth table of the calculation state filled
// for the line's beam, target, stripper and setting fragment.
#include "reactions/fusion/fusion_depth.h"

namespace zefo {

class BeamLine;
class distribution2;
struct CalculationContext;
struct EvaporationRunControl;
struct Options;

// Fills the depth table of the context's state (made there when missing) for the line's projectile on the
// main element of the target block's material, the compound nucleus followed as the setting fragment, and
// returns it. The table is left as it was without a target block, a projectile or a setting fragment.
FusionDepthTable& CompoundEnergyOverTarget(const CalculationContext& context);
// The same for the line, the depth table, the options (fusion settings) and the production mechanism given.
void CompoundEnergyOverTarget(BeamLine& line, FusionDepthTable& depths, const Options& options,
                              int mechanism);

// The same for the calculation given: its line, depth table, options and reaction partners.
void FissionExcitationPlotData(const CalculationContext& calc, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points);

} // namespace zefo
