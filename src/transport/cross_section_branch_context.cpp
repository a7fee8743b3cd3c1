// The cross-section branches (reactions/epax/cross_section_branches.h) read the calculation state, its line
// and options through the context made here.
#include "reactions/epax/cross_section_branches.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "reactions/ReactionCaches.h"
#include "transport/CalculationState.h"
#include "transport/evaporation_reaction.h"
#include "transport/fusion_over_target.h"

namespace zefo {

CrossSectionBranchContext CurrentCrossSectionBranchContext()
{
    CalculationState& state = CurrentCalculationState();
    Options& options = CurrentOptions();
    CrossSectionBranchContext c;
    c.options = &options;
    c.caches = &state.reactionCaches;
    const BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    const EvaporationReaction reaction = EvaporationReactionOf(state, options, CurrentReactionPartners(),
                                                               target ? target->GetThickness() : 0.0);
    c.partners = reaction.partners;
    c.targetThickness_mgcm2 = reaction.targetThickness_mgcm2;
    c.prefragments = reaction.prefragments;
    c.fissileRegion = state.fissileRegion.get();
    NuclearData& nuclear = CurrentNuclearData();
    c.crossSectionFile = nuclear.crossSectionFile.get();
    c.massTableCode = nuclear.mass ? nuclear.mass->Code() : -1;
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    c.fusionDepths = &CurrentFusionDepths();
    c.fillFusionDepths = [] { CompoundEnergyOverTarget(); };
    return c;
}

void FreeFissionExcitationDistributions() { FreeFissionExcitationDistributions(CurrentCalculationState().reactionCaches); }

void FissionExcitationPlotData(const EvaporationRunControl* window, int engineArgument, int depth,
                               distribution2* points)
{
    const ReactionPartners partners = CurrentReactionPartners();
    if (!partners.compoundNucleus)
        return;
    CompoundEnergyOverTarget();
    const CrossSectionBranchContext c = CurrentCrossSectionBranchContext();
    EvaporationReaction reaction;
    reaction.partners = partners;
    reaction.prefragments = c.prefragments;
    reaction.targetThickness_mgcm2 = c.targetThickness_mgcm2;
    reaction.fusionDepths = c.fusionDepths;
    const Celement compound(partners.compoundNucleus->GetZ(), partners.compoundNucleus->GetN(),
                            partners.compoundNucleus->GetZ(), 0);
    FissionExcitationPlotData(*c.fusionDepths, compound, CurrentOptions(), reaction, window, engineArgument, depth,
                              points);
}

} // namespace zefo
