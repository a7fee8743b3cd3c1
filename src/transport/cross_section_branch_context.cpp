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

namespace {

// The session's context with the caller's window seam (null: silent).
CrossSectionBranchContext currentWithWindow(const EvaporationRunControl* window)
{
    CrossSectionBranchContext c = CurrentCrossSectionBranchContext();
    c.hasWindow = window != nullptr;
    if (window)
        c.windowControl = *window;
    return c;
}

} // namespace

CrossSectionBranchContext CrossSectionBranchContextOf(const CalculationContext& calc)
{
    CalculationState& state = calc.state;
    Options& options = calc.options;
    BeamLine& line = calc.line();
    CrossSectionBranchContext c;
    c.options = &options;
    c.nuclear = &calc.nuclear;
    c.caches = &state.reactionCaches;
    const EvaporationReaction reaction = EvaporationReactionOf(calc, false);
    c.partners = reaction.partners;
    c.targetThickness_mgcm2 = reaction.targetThickness_mgcm2;
    c.prefragments = reaction.prefragments;
    c.fissileRegion = state.fissileRegion.get();
    c.crossSectionFile = calc.nuclear.crossSectionFile.get();
    c.massTableCode = calc.nuclear.mass ? calc.nuclear.mass->Code() : -1;
    c.windowControl = RunControlOf(state);
    c.hasWindow = true;
    FusionDepthTable* depths = &MadeOnFirstUse(state.fusionDepths);
    c.fusionDepths = depths;
    // Two references: small enough to be kept inside the function object, so a context costs no allocation.
    c.fillFusionDepths = [&line, depths](const Options& options) {
        CompoundEnergyOverTarget(line, *depths, options);
    };
    return c;
}

CrossSectionBranchContext CurrentCrossSectionBranchContext()
{
    return CrossSectionBranchContextOf(CurrentCalculationContext());
}

CrossSectionFlags CrossSectionFlagsOf(const CalculationContext& calc)
{
    CrossSectionFlags flags = CrossSectionFlagsOf(calc.state);
    flags.inputs = CrossSectionFlagsReading(calc.options, calc.nuclear).inputs;
    flags.branches = [calc](EPAX& model, int branchModel, int mechanism, int Z, int A) {
        return CrossSectionOfBranch(CrossSectionBranchContextOf(calc), model, branchModel, mechanism, Z, A);
    };
    return flags;
}

EPAX& CrossSectionModelOf(const CalculationContext& calc)
{
    std::unique_ptr<EPAX>& model = calc.state.crossSectionModel;
    if (!model)
        model = std::make_unique<EPAX>(CrossSectionFlagsOf(calc));
    return *model;
}

EPAX& GlobalCrossSectionModel() { return CrossSectionModelOf(CurrentCalculationContext()); }

double AbrasionAblationCrossSection(EPAX&, double A, double Z, double Ap, double Zp, double At, double Zt)
{
    return AbrasionAblationCrossSection(CurrentCrossSectionBranchContext(), A, Z, Ap, Zp, At, Zt);
}

double AnalyticalAbrasionCrossSection(double A, double Z, double Ap, double Zp, double At, double Zt)
{
    return AnalyticalAbrasionCrossSection(CurrentCrossSectionBranchContext(), A, Z, Ap, Zp, At, Zt);
}

double CoulombFissionCrossSection(EPAX&, double A, double Z, bool primary)
{
    return CoulombFissionCrossSection(CurrentCrossSectionBranchContext(), A, Z, primary);
}

double FusionFissionCrossSection(EPAX&, double A, double Z, bool primary)
{
    return FusionFissionCrossSection(CurrentCrossSectionBranchContext(), A, Z, primary);
}

double FissionFragmentCrossSectionForComponent(EPAX&, double A, double Z, int region, bool primary)
{
    return FissionFragmentCrossSectionForComponent(CurrentCrossSectionBranchContext(), A, Z, region, primary);
}

bool PrepareCoulombFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key,
                           double excitation_MeV, double crossSection_mb)
{
    return PrepareCoulombFission(currentWithWindow(window), cs, key, excitation_MeV, crossSection_mb);
}

bool PrepareFusionFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key)
{
    return PrepareFusionFission(currentWithWindow(window), cs, key);
}

bool PrepareAbrasionFission(const EvaporationRunControl* window, int region)
{
    return PrepareAbrasionFission(currentWithWindow(window), region);
}

void FreeFissionExcitationDistributions()
{
    FreeFissionExcitationDistributions(CurrentCalculationState().reactionCaches);
}

void FissionExcitationPlotData(const CalculationContext& calc, const EvaporationRunControl* window,
                               int engineArgument, int depth, distribution2* points)
{
    const ReactionPartners partners = ReactionPartnersOf(calc.nuclear);
    if (!partners.compoundNucleus)
        return;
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

void FissionExcitationPlotData(const EvaporationRunControl* window, int engineArgument, int depth,
                               distribution2* points)
{
    FissionExcitationPlotData(CurrentCalculationContext(), window, engineArgument, depth, points);
}

} // namespace zefo
