#include "transport/evaporation_reaction.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/prefragment/Fireball.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/fragment_kinematics.h"
#include "transport/fusion_over_target.h"

#include <memory>

namespace zefo {

EvaporationReaction EvaporationReactionOf(CalculationState& state, const Options& options,
                                          NuclearData& nuclear,
                                          const ReactionPartners& partners, double targetThickness_mgcm2)
{
    if (!state.fireballs[0])
        state.fireballs[0] = std::make_unique<Fireball>(FireballParametersFromOptions(options.values), options.CurrentDistributionPoints);
    EvaporationReaction reaction;
    reaction.options = &options;
    reaction.nuclear = &nuclear;
    reaction.partners = partners;
    reaction.prefragments = state.fireballs[0].get();
    reaction.targetThickness_mgcm2 = targetThickness_mgcm2;
    return reaction;
}

EvaporationReaction EvaporationReactionOf(const CalculationContext& context, bool fusion)
{
    BeamLine& line = context.line();
    const BLOCK_Cible* target = line.TargetBlock();
    EvaporationReaction reaction =
        EvaporationReactionOf(context.state, context.options, context.nuclear,
                              ReactionPartnersOf(context.nuclear),
                              target ? target->GetThickness() : 0.0);
    if (fusion && target && line.Beam() && line.SettingFragment())
        reaction.fusionDepths = &CompoundEnergyOverTarget(context);
    return reaction;
}

EvaporationRunControl RunControlOf(CalculationState& state)
{
    EvaporationRunControl control;
    control.quiet = state.QuietFlag;
    control.abortFlag = &state.EvaporationAbortFlag;
    return control;
}

EvaporationDriverContext EvaporationDriverContextOf(const CalculationContext& context,
                                                    const EvaporationRunControl* window, bool fusion)
{
    EvaporationDriverContext run;
    run.settings = EvaporationRunSettingsFrom(context.options);
    run.reaction = EvaporationReactionOf(context, fusion);
    // The partners' masses from the calculation's own tables, not from a session in force.
    run.settings.fusion.nuclear = &context.nuclear;
    run.settings.fusion.masses = &context.options.option;
    run.driver = EvaporationDriverSettingsFrom(context.options);
    run.window = window;
    return run;
}

AAcompare EvaporationSnapshotOf(const CalculationContext& calc)
{
    BLOCK_Cible* target = calc.line().TargetBlock();
    const s_mass* masses = calc.nuclear.mass.get();
    return AAcompare::Of(calc.options, calc.mechanism, calc.state.abrasionRange.lastZ,
                         SnapshotReactionOf(calc.line().Beam(), target ? &target->Material() : nullptr,
                                            target ? target->GetThickness() : 0.0),
                         masses ? s_mass::Value(*masses) : 0);
}

} // namespace zefo
