#include "reactions/cross_section_branches.h"

#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "options/s_abrasion_range.h"
#include "platform/user_hooks.h"
#include "reactions/epax/EPAX.h"
#include "reactions/ReactionCaches.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/fission/fusion_fission_depths.h"
#include "reactions/fusion/fusion_depth.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/electromagnetic_excitation.h"

#include <memory>

namespace zefo {

namespace {

// Evaporation kinds of the on-demand runs, and the two the range question can turn them into.
constexpr int kKindTypedCrossSection = -1;
constexpr int kKindCancelled = -2;
// On-demand modes of the evaporation runs.
constexpr int kNeverCalculate = 0;
constexpr int kAskEveryTime = 1;
constexpr int kAskOnce = 2;
constexpr int kCalculateWithoutAsking = 3;
// Coulomb-fission de-excitation modes: 2 takes the manual excitation and cross section, 3 never refills.
constexpr int kManualExcitation = 2;
constexpr int kFrozenCache = 3;
constexpr int kFastPoints = 8;
// Main-window command: a fission cache was filled.
constexpr int kFissionCacheFilled = 26203;
// The excitation-energy distributions of electromagnetic fission (MeV).
constexpr double kCoulombLow_MeV = 2.0, kCoulombHigh_MeV = 50.0;
constexpr int kCoulombBins = 12;
constexpr double kAbrasionLow_MeV = 10.0, kAbrasionHigh_MeV = 50.0;
constexpr int kAbrasionBins = 3;
constexpr double kManualUpper_MeV = 4.0, kFullUpper_MeV = 70.0;
constexpr double kAbrasionBeam_MeVu = 50.0, kAbrasionUpper_MeV = 32.0;

FissionKeyInputs keyInputsOf(const CrossSectionBranchContext& c)
{
    return {*c.options, c.partners.beam, c.partners.target, c.massTableCode, c.mechanism};
}

FissionCompare& keyOf(const CrossSectionBranchContext& c, int cache)
{
    std::unique_ptr<FissionCompare>& key = c.caches->fissionKeys[static_cast<std::size_t>(cache)];
    if (!key)
        key = std::make_unique<FissionCompare>(keyInputsOf(c));
    return *key;
}

// The fission calculation kept for a cache; null while there is none or the slot holds a stand-in
// nucleus without fragment tables.
FissionCS* fissionOf(const CrossSectionBranchContext& c, int cache)
{
    return dynamic_cast<FissionCS*>(c.caches->fissionCaches[static_cast<std::size_t>(cache)].get());
}

FissionCS& makeFission(const CrossSectionBranchContext& c, int cache, const Celement& nucleus, int mechanism)
{
    auto cs = std::make_unique<FissionCS>(*c.options, *c.nuclear, nucleus, mechanism);
    FissionCS& made = *cs;
    c.caches->fissionCaches[static_cast<std::size_t>(cache)] = std::move(cs);
    return made;
}

// A fragment's cross section from a filled calculation; a stopped one gives 0 and leaves its key stale,
// so that the next call fills it anew.
double fragmentOf(FissionCS& cs, FissionCompare& key, double A, double Z, bool primary)
{
    if (Z <= 1.0)   // fission makes no hydrogen; the source is prepared all the same (see the branches)
        return 0.0;
    const int z = static_cast<int>(Z);
    const double value = cs.FragmentCS(z, static_cast<int>(A) - z, primary);
    if (value < 0.0) {
        key.MarkStale();
        return 0.0;
    }
    return value;
}

Celement bareNucleus(const Celement& nucleus)
{
    return Celement(nucleus.GetZ(), nucleus.GetN(), nucleus.GetZ(), 0);
}

EvaporationReaction reactionOf(const CrossSectionBranchContext& c, bool fusion)
{
    EvaporationReaction reaction;
    reaction.partners = c.partners;
    reaction.prefragments = c.prefragments;
    reaction.targetThickness_mgcm2 = c.targetThickness_mgcm2;
    reaction.options = c.options;
    reaction.nuclear = c.nuclear;
    if (fusion)
        reaction.fusionDepths = c.fusionDepths;
    return reaction;
}

AAcompare snapshotNow(const CrossSectionBranchContext& c)
{
    return AAcompare::Of(*c.options, c.mechanism, c.range->lastZ,
                         SnapshotReactionOf(c.partners.beam, c.partners.target, c.targetThickness_mgcm2),
                         c.massTableCode < 0 ? 0 : c.massTableCode);
}

// Steps 6-8 of every preparation: the calculation takes the nucleus, its cross section and excitation
// energy and the fission switches, its key is renewed, and the fragment of half the nucleus's Z and N
// fills its tables.
bool fillFission(const CrossSectionBranchContext& c, FissionCS& cs, FissionCompare& key, const Celement& nucleus,
                 double excitation_MeV, double crossSection_mb, double width_MeV = 0.0)
{
    const Options& options = *c.options;
    cs.SetPropertySwitch(options.option.Fission_FisOddEvenCorrections != 0);
    cs.SetPostScissionEvaporation(options.option.Fission_FisPostScissionEvaporation != 0);
    cs.SetNucleus(nucleus);
    cs.SetCrossSection(crossSection_mb, false);
    cs.SetExcitationEnergy(excitation_MeV, true);
    cs.SetExcitationWidth(width_MeV);
    key.Take(&cs, true, keyInputsOf(c));
    cs.progressParent = c.window();
    cs.abortFlag = c.windowControl.abortFlag;
    const double probe = cs.FragmentCS(nucleus.GetZ() / 2, nucleus.GetN() / 2, false);
    if (probe < 0.0 || cs.stopped || !(cs.GetCrossSection() > 0.0)) {
        key.MarkStale();
        return false;
    }
    if (c.hasWindow)
        Hooks().notifyMainWindow(kFissionCacheFilled);
    return true;
}

// The on-demand run of an evaporation kind (0 the projectile's abrasion-ablation, 1 the fusion compound)
// down to the last-Z setting. False when stopped with ESC (the partial run is kept as the kind's run).
bool runEvaporation(const CrossSectionBranchContext& c, int kind)
{
    const Celement* nucleus = kind == 1 ? c.partners.compoundNucleus : c.partners.beam;
    if (!nucleus)
        return false;
    const std::size_t slot = static_cast<std::size_t>(kind);
    bool localAbort = false;
    bool& aborted = c.windowControl.abortFlag ? *c.windowControl.abortFlag : localAbort;
    aborted = false;
    {
        // The fast mode's run takes fewer points and no evaporation velocity: the run's own settings.
        Options run = *c.options;
        if (kind == 0 && run.values.AA_fast != 0) {
            run.values.Evaporation_NPevaporation = kFastPoints;
            run.values.Evaporation_EvaporationVelocity = 0;
        }
        // A projectile prefragment too hot to hold together is not lost from the fragments: the heaviest
        // piece of its break-up carries its Z and N on, so in this run it evaporates instead (the capped
        // temperature of the decay widths bounds its excitation). The switch still serves the evaporation
        // calculator, whose break-up channel shows how much of a nucleus breaks up.
        if (kind == 0)
            run.values.EvaporationChannelSwitches[kChannelBreakup] = 0;
        if (kind == 1 && c.fillFusionDepths)
            c.fillFusionDepths(run, c.mechanism);
        EvaporationDriverContext context;
        context.settings = EvaporationRunSettingsFrom(run);
        context.reaction = reactionOf(c, kind == 1);
        context.reaction.options = &run;
        // The partners' masses from the calculation's own tables, not from a session in force.
        context.settings.fusion.nuclear = context.reaction.nuclear;
        context.settings.fusion.masses = &run.option;
        context.driver = EvaporationDriverSettingsFrom(run);
        context.window = c.window();
        EvaporationRunRequest request;
        request.nucleus = bareNucleus(*nucleus);
        request.mode = kind;
        request.lowestZ = c.range->lastZ;
        request.initialCS = -1.0;
        c.caches->evaporationManagers[slot] = std::make_unique<ManagementAbrationAblation>(context, request);
    }
    if (aborted)
        return false;
    c.range->lastZ = c.caches->evaporationManagers[slot]->lowestZ;
    c.caches->evaporationSnapshots[slot] = snapshotNow(c);
    return true;
}

distribution& excitationDistribution(std::unique_ptr<distribution>& slot, double low, double high, int bins)
{
    if (!slot)
        slot = std::make_unique<distribution>(low, high, bins);
    return *slot;
}

} // namespace

double CrossSectionOfBranch(const CrossSectionBranchContext& c, EPAX& model, int branchModel, int mechanism, int Z,
                            int A)
{
    if (mechanism != c.mechanism) {   // the branches answer for the mechanism the model asks with
        CrossSectionBranchContext asked = c;
        asked.mechanism = mechanism;
        return CrossSectionOfBranch(asked, model, branchModel, mechanism, Z, A);
    }
    if (branchModel == EPAX::kAbrasionAblation)
        return AbrasionAblationCrossSection(c, A, Z, model.projectileA, model.projectileZ, model.componentA,
                                            model.componentZ);
    if (branchModel == EPAX::kProjectileFission) {
        if (mechanism == kMechanismCoulombFission)
            return CoulombFissionCrossSection(c, A, Z, false);
        if (mechanism == kMechanismFusionFission)
            return FusionFissionCrossSection(c, A, Z, false);
        const int region = mechanism - kMechanismFirstAbrasionFission;
        if (region >= 0 && region < AF_FissileRegion::kRegions)
            return FissionFragmentCrossSectionForComponent(c, A, Z, region, false);
        return 0.0;
    }
    if (branchModel == EPAX::kFusionFission && mechanism == kMechanismFusionFission)
        return FusionFissionCrossSection(c, A, Z, false);
    return 0.0;
}

double AbrasionAblationCrossSection(const CrossSectionBranchContext& c, double A, double Z, double Ap, double Zp,
                                    double At, double Zt)
{
    if (Z <= 0.0)
        return 0.0;
    const Options& options = *c.options;
    const int mechanism = c.mechanism;
    if (mechanism != kMechanismFragmentation && mechanism != kMechanismFusionResidue)
        return 0.0;
    int kind = mechanism == kMechanismFragmentation ? 0 : 1;
    if (options.values.Evaporation_Calculate_ablation == 0 && mechanism != kMechanismFusionResidue)
        return AnalyticalAbrasionCrossSection(c, A, Z, Ap, Zp, At, Zt);

    ReactionCaches& caches = *c.caches;
    const std::size_t slot = static_cast<std::size_t>(kind);
    std::unique_ptr<ManagementAbrationAblation>& manager = caches.evaporationManagers[slot];
    if (manager) {
        AAcompare& snapshot = caches.evaporationSnapshots[slot];
        if (!AAcompare::Matches(snapshot, snapshotNow(c), false) || snapshot.lowestZ > Z)
            manager.reset();
    }
    s_abrasion_range& range = *c.range;
    if (!manager && range.callerMode != kNeverCalculate) {
        const Celement fragment(static_cast<int>(Z), static_cast<int>(A - Z), static_cast<int>(Z), 0);
        if (range.callerMode == kAskEveryTime || range.callerMode == kAskOnce) {
            if (caches.batchMode) {
                range.lastZ = caches.batchLastZ;
            } else {
                int lastZ = range.lastZ;
                const int answer = Hooks().askEvaporationRange({fragment.GetZ(), fragment.GetN()}, kind, lastZ);
                if (answer == IDCANCEL) {
                    kind = kKindCancelled;
                    if (c.windowControl.abortFlag)
                        *c.windowControl.abortFlag = true;
                    if (range.callerMode == kAskOnce)
                        range.callerMode = kNeverCalculate;
                } else {
                    range.lastZ = lastZ;
                    if (range.callerMode == kAskOnce)
                        range.callerMode = kCalculateWithoutAsking;
                }
            }
        }
        if (kind >= 0) {
            if (!runEvaporation(c, kind))
                return 0.0;
        } else if (kind == kKindTypedCrossSection && c.crossSectionFile) {
            const double typed = c.crossSectionFile->CrossSectionOf(fragment, mechanism);
            if (typed >= 0.0)
                return typed;
        }
    }
    if (manager)
        return manager->CrossSection(static_cast<int>(A), static_cast<int>(Z));
    return 0.0;
}

double AnalyticalAbrasionCrossSection(const CrossSectionBranchContext& c, double A, double Z, double Ap, double Zp,
                                      double At, double Zt)
{
    if (!c.prefragments)
        return 0.0;
    c.prefragments->ensureCurrent(c.partners);
    double excitationAbove = 0.0, excitation = 0.0;
    const double abrasion = c.prefragments->AbrasionCrossSection(A, excitationAbove, excitation);
    return abrasion * static_cast<double>(AbrasionRemovalProbability(A, Z, Ap, Zp, At, Zt));
}

double CoulombFissionCrossSection(const CrossSectionBranchContext& c, double A, double Z, bool primary)
{
    const Options& options = *c.options;
    if (c.mechanism != kMechanismCoulombFission || !c.partners.beam)
        return 0.0;
    const int mode = options.option.CoulombFission_FisDeexcitFunctionPoints;
    const double E = mode == kManualExcitation ? options.option.CoulombFission_FisEXmanually : 0.0;
    const double S = mode == kManualExcitation ? options.option.CoulombFission_FisCSmanually : 0.0;
    FissionCompare& key = keyOf(c, kCoulombFissionCache);
    FissionCS* cs = fissionOf(c, kCoulombFissionCache);
    if (!cs) {
        if (c.caches->fissionCaches[kCoulombFissionCache])
            return 0.0;   // a stand-in nucleus: no fragment tables
        cs = &makeFission(c, kCoulombFissionCache, bareNucleus(*c.partners.beam), kMechanismCoulombFission);
        if (!PrepareCoulombFission(c, *cs, key, E, S))
            return 0.0;
    } else if (mode != kFrozenCache && !key.Matches(cs, false, keyInputsOf(c))) {
        if (!PrepareCoulombFission(c, *cs, key, E, S))
            return 0.0;
    }
    return fragmentOf(*cs, key, A, Z, primary);
}

double FusionFissionCrossSection(const CrossSectionBranchContext& c, double A, double Z, bool primary)
{
    const Options& options = *c.options;
    if (c.mechanism != kMechanismFusionFission || !c.partners.compoundNucleus)
        return 0.0;
    const int mode = options.option.CoulombFission_FisDeexcitFunctionPoints;
    FissionCompare& key = keyOf(c, kFusionFissionCache);
    FissionCS* cs = fissionOf(c, kFusionFissionCache);
    if (!cs) {
        if (c.caches->fissionCaches[kFusionFissionCache])
            return 0.0;
        cs = &makeFission(c, kFusionFissionCache, bareNucleus(*c.partners.compoundNucleus),
                          kMechanismFusionFission);
        if (!PrepareFusionFission(c, *cs, key))
            return 0.0;
    } else if (mode != kFrozenCache && !key.Matches(cs, false, keyInputsOf(c))) {
        if (!PrepareFusionFission(c, *cs, key))
            return 0.0;
    }
    return fragmentOf(*cs, key, A, Z, primary);
}

double FissionFragmentCrossSectionForComponent(const CrossSectionBranchContext& c, double A, double Z, int region,
                                               bool primary)
{
    if (region < 0 || region >= AF_FissileRegion::kRegions)
        return 0.0;
    // The branch answers only for the mechanism of its region.
    if (c.mechanism != kMechanismFirstAbrasionFission + region || !c.fissileRegion)
        return 0.0;
    const int cache = kAbrasionFissionLowCache + region;
    FissionCompare& key = keyOf(c, cache);
    FissionCS* cs = fissionOf(c, cache);
    if (!cs && c.caches->fissionCaches[static_cast<std::size_t>(cache)])
        return 0.0;
    const bool current = cs && key.Matches(c.fissileRegion->GetRegion(region), false, keyInputsOf(c));
    if (!current) {
        if (!PrepareAbrasionFission(c, region))
            return 0.0;
        cs = fissionOf(c, cache);
    }
    return cs ? fragmentOf(*cs, key, A, Z, primary) : 0.0;
}

bool PrepareCoulombFission(const CrossSectionBranchContext& c, FissionCS& cs, FissionCompare& key,
                           double excitation_MeV, double crossSection_mb)
{
    const Cproj* beam = c.partners.beam;
    const Compound* target = c.partners.target;
    if (!beam || !target) {
        key.MarkStale();
        return false;
    }
    distribution& d = excitationDistribution(c.caches->coulombFissionExcitation, kCoulombLow_MeV,
                                             kCoulombHigh_MeV, kCoulombBins);
    const double upper = excitation_MeV != 0.0 && crossSection_mb != 0.0 ? kManualUpper_MeV : kFullUpper_MeV;
    const double halfTarget = c.targetThickness_mgcm2 / 2.0;
    const double E0 = beam->GetEnergy();
    const double energy = EnergyAfterMaterial(*c.options, *c.nuclear, *beam, E0, *target, halfTarget);
    if (!FissionProbabilityVsExcitation(c.window(), d, energy, upper, *c.options, reactionOf(c, false))) {
        key.MarkStale();
        return false;
    }
    if (excitation_MeV == 0.0)
        excitation_MeV = d.Mean();
    if (crossSection_mb == 0.0)
        crossSection_mb = d.IntegralSimpson();
    return fillFission(c, cs, key, bareNucleus(*beam), excitation_MeV, crossSection_mb);
}

bool PrepareFusionFission(const CrossSectionBranchContext& c, FissionCS& cs, FissionCompare& key)
{
    const Celement* compound = c.partners.compoundNucleus;
    if (!compound || !c.fusionDepths) {
        key.MarkStale();
        return false;
    }
    if (c.fillFusionDepths)
        c.fillFusionDepths(*c.options, c.mechanism);
    const Celement nucleus = bareNucleus(*compound);
    FissionExcitationPlotData(*c.fusionDepths, nucleus, *c.options, reactionOf(c, true), c.window(), 0, 3,
                              nullptr);
    const double S = CompoundAverageOverTarget(*c.fusionDepths, 1);
    const double E = CompoundAverageOverTarget(*c.fusionDepths, 11);
    return fillFission(c, cs, key, nucleus, E, S);
}

bool PrepareAbrasionFission(const CrossSectionBranchContext& c, int region)
{
    if (region < 0 || region >= AF_FissileRegion::kRegions || !c.fissileRegion)
        return false;
    const int cache = kAbrasionFissionLowCache + region;
    FissionCompare& key = keyOf(c, cache);
    distribution& d = excitationDistribution(c.caches->abrasionFissionExcitation, kAbrasionLow_MeV,
                                             kAbrasionHigh_MeV, kAbrasionBins);
    if (!FissionProbabilityVsExcitation(c.window(), d, kAbrasionBeam_MeVu, kAbrasionUpper_MeV, *c.options,
                                        reactionOf(c, false))) {
        key.MarkStale();
        return false;
    }
    c.fissileRegion->Update(1, c.partners);
    const AF_FissileNucleus* fissile = c.fissileRegion->GetRegion(region);
    const Celement nucleus = bareNucleus(*fissile);
    FissionCS* cs = fissionOf(c, cache);
    if (cs)
        cs->SetNucleus(nucleus);
    else
        cs = &makeFission(c, cache, nucleus, kMechanismFirstAbrasionFission + region);
    // A region is a population of fissioning prefragments: it fissions across the width of its excitation.
    return fillFission(c, *cs, key, nucleus, fissile->GetExcitationEnergy(), fissile->GetCrossSection(),
                       fissile->GetRegionValue());
}

void FreeFissionExcitationDistributions(ReactionCaches& caches)
{
    caches.coulombFissionExcitation.reset();
    caches.abrasionFissionExcitation.reset();
}

} // namespace zefo
