#pragma once
// The reaction an evaporation run starts from, taken from a calculation context: the beam and target of its
// reaction, the state's abrasion prefragment model and the target block's thickness; for a fusion run also
// the fusion quantities over the target depth, refilled for the line. Also what a run reports to (the
// state's quiet and evaporation abort flags) and everything else it reads, and the settings snapshot of a
// calculation.
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

namespace zefo {

struct AAcompare;
struct CalculationContext;
struct CalculationState;
struct NuclearData;
struct Options;

// The reaction with the given options, nuclear data, partners and target thickness (mg/cm2) and the first
// prefragment model of the state, made with the options' parameters when missing (as the start-up would).
EvaporationReaction EvaporationReactionOf(CalculationState& state, const Options& options,
                                          NuclearData& nuclear,
                                          const ReactionPartners& partners, double targetThickness_mgcm2);

// The same with the context's partners and target block. With fusion the depth table of the state is
// refilled for the line (CompoundEnergyOverTarget) and handed on, when the line has a target block, a beam
// and a setting fragment.
EvaporationReaction EvaporationReactionOf(const CalculationContext& context, bool fusion);

// The window seam of a run made by a window: the state's quiet flag and its evaporation abort flag.
EvaporationRunControl RunControlOf(CalculationState& state);

// What a run with the context reads: its settings, its reaction (with fusion, see EvaporationReactionOf)
// and the given window seam (null: none; not owned).
EvaporationDriverContext EvaporationDriverContextOf(const CalculationContext& context,
                                                    const EvaporationRunControl* window, bool fusion);

// The evaporation settings snapshot (AAcompare::Of) of the calculation: its options (the last-Z setting
// among them), the line's beam, the target block's material and thickness, and the mass table in use.
AAcompare EvaporationSnapshotOf(const CalculationContext& calc);

} // namespace zefo
