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

// For the fragment models of the context (transport/fragment_kinematics.h): the fusion residues' momentum
// width reads the compound nucleus's excitation from the table, which depends on the beam, the target and
// the options, not on the fragment. A table never filled is filled here; otherwise the first fragment of a
// fresh state (a worker's first nucleus) would read no excitation and every later one the excitation the
// first evaporation run left, so that results would depend on what was calculated before and on the
// thread. Filling takes milliseconds, so a filled table is kept: the evaporation run, the set-up panel and
// the calculators refill it for the line as it is now. Other mechanisms leave the table alone.
void PrepareCompoundExcitation(const CalculationContext& context);

// The same for the calculation given: its line, depth table, options and reaction partners.
void FissionExcitationPlotData(const CalculationContext& calc, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points);

} // namespace zefo
