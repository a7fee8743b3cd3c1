#include "transport/evaporation_reaction.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "reactions/prefragment/Fireball.h"
#include "transport/CalculationState.h"
#include "transport/fusion_over_target.h"

#include <memory>

namespace zefo {

EvaporationReaction EvaporationReactionOf(CalculationState& state, const Options& options,
                                          const ReactionPartners& partners, double targetThickness_mgcm2)
{
    if (!state.fireballs[0])
        state.fireballs[0] = std::make_unique<Fireball>(FireballParametersFromOptions(options.values));
    EvaporationReaction reaction;
    reaction.partners = partners;
    reaction.prefragments = state.fireballs[0].get();
    reaction.targetThickness_mgcm2 = targetThickness_mgcm2;
    return reaction;
}

EvaporationReaction CurrentEvaporationReaction(bool fusion)
{
    BeamLine& line = CurrentBeamLine();
    const BLOCK_Cible* target = line.TargetBlock();
    EvaporationReaction reaction = EvaporationReactionOf(CurrentCalculationState(), CurrentOptions(),
                                                         CurrentReactionPartners(),
                                                         target ? target->GetThickness() : 0.0);
    if (fusion && target && line.Beam() && line.SettingFragment()) {
        CompoundEnergyOverTarget();
        reaction.fusionDepths = &CurrentFusionDepths();
    }
    return reaction;
}

} // namespace zefo
