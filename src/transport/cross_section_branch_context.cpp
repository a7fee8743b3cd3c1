/*
 * Assembles a calculation's options, state, line and nuclear data into the context that the
 * cross-section branches work on, and gives access to the one cross-section model kept in the
 * state. The model's branch callback builds a new context at each call, so partners and target
 * thickness are looked up then, not when the model was made. The fission excitation plot bypasses
 * the model and uses such a context directly.
 */
#include "transport/cross_section_branch_context.h"

#include "base/made_on_first_use.h"
#include "beamline/BeamLine.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "reactions/ReactionCaches.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/fusion_fission_depths.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/evaporation_reaction.h"
#include "transport/fusion_over_target.h"

#include <memory>
#include <utility>

namespace zefo {

CrossSectionBranchContext CrossSectionBranchContextOf(const CalculationContext& calc)
{
    CalculationState& state = calc.state;
    BeamLine& line = calc.line();
    CrossSectionBranchContext c;
    c.options = &calc.options;
    c.mechanism = calc.mechanism;
    c.range = &state.abrasionRange;
    c.nuclear = &calc.nuclear;
    c.caches = &state.reactionCaches;
    const EvaporationReaction reaction = EvaporationReactionOf(calc, false);
    c.partners = reaction.partners;
    c.targetThickness_mgcm2 = reaction.targetThickness_mgcm2;
    c.prefragments = reaction.prefragments;
    // Borrowed pointers, null while their owner is empty; the context must not be used after
    // either object is replaced.
    c.fissileRegion = state.fissileRegion.get();
    c.crossSectionFile = calc.nuclear.crossSectionFile.get();
    c.massTableCode = calc.nuclear.mass ? calc.nuclear.mass->Code() : -1;
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    // The table must exist before the fill below captures its address, so that fill and readers
    // share one object.
    FusionDepthTable* depths = &MadeOnFirstUse(state.fusionDepths);
    c.fusionDepths = depths;
    // Two references: small enough to be kept inside the function object, so a context costs no allocation.
    c.fillFusionDepths = [&line, depths](const Options& options, int mechanism) {
        CompoundEnergyOverTarget(line, *depths, options, mechanism);
    };
    return c;
}

CrossSectionFlags CrossSectionFlagsOf(const CalculationContext& calc)
{
    CrossSectionFlags flags = CrossSectionFlagsOf(calc.state);
    flags.inputs = CrossSectionFlagsReading(calc.options, calc.nuclear).inputs;
    // Captures calc by value because the model outlives this call; a reference to the caller's
    // object could dangle.
    flags.branches = [calc](EPAX& model, int branchModel, int mechanism, int Z, int A) {
        return CrossSectionOfBranch(CrossSectionBranchContextOf(calc), model, branchModel, mechanism, Z, A);
    };
    return flags;
}

EPAX& CrossSectionModelOf(const CalculationContext& calc)
{
    // A reference, so that the new model is stored in the state. Later calls get this same model
    // even if their calc carries another mechanism.
    std::unique_ptr<EPAX>& model = calc.state.crossSectionModel;
    if (!model)
        model = std::make_unique<EPAX>(CrossSectionFlagsOf(calc));
    return *model;
}

double ModelCrossSection(const CalculationContext& calc, int Z, int A, int model)
{
    EPAX& crossSections = CrossSectionModelOf(calc);
    // For example, a model whose inputs report mechanism 4, asked by a calc with 5, takes the
    // second path, which passes 5 explicitly.
    if (crossSections.ModelInputs().mechanism == calc.mechanism)   // the model's own inputs
        return crossSections.CrossSection(Z, A, model, true);
    return crossSections.CrossSectionForMechanism(Z, A, model, calc.mechanism);
}

void FissionExcitationPlotData(const CalculationContext& calc, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points)
{
    const ReactionPartners partners = ReactionPartnersOf(calc.nuclear);
    // Without a compound nucleus, points stays untouched and no depths are computed.
    if (!partners.compoundNucleus)
        return;
    // Has to precede the plot call, which works from the state's depth table.
    CompoundEnergyOverTarget(calc);
    const CrossSectionBranchContext c = CrossSectionBranchContextOf(calc);
    EvaporationReaction reaction;
    reaction.partners = partners;
    reaction.prefragments = c.prefragments;
    reaction.targetThickness_mgcm2 = c.targetThickness_mgcm2;
    reaction.fusionDepths = c.fusionDepths;
    reaction.options = &calc.options;
    reaction.nuclear = &calc.nuclear;
    const Celement compound(partners.compoundNucleus->GetZ(), partners.compoundNucleus->GetN(),
                            partners.compoundNucleus->GetZ(), 0);
    FissionExcitationPlotData(*c.fusionDepths, compound, calc.options, reaction, window, engineArgument,
                              depth, points);
}

} // namespace zefo
