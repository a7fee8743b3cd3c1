// The cross-section branches as the cross-section model meets them: the on-demand abrasion-ablation run and
// the range question before it, the analytical abrasion formula, and the fission caches of Coulomb fission
// and abrasion-fission with their keys.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/cross_section_branches.h"

#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/fission_fragment_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/ReactionCaches.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/fusion/fusion_depth.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr int kFissionCacheFilled = 26203;

// A beam on a one-element target as the reaction in force, with its own reaction caches, a window whose
// abort flag the test reads, and scripted user hooks.
struct Branches {
    Branches(int Zp, int Np, double energy_MeVu, const char* targetName)
        : beam(Zp, Np, Zp, energy_MeVu, 1.0, Cproj::kPnA), target(LayerDefaults{}, 4, 1000.0, 0),
          fireball(FireballParametersFromOptions(state.state().options.values)), installed(hooks)
    {
        target.SetIngredientName(0, targetName, true);
        Session& s = state.state();
        s.nuclear.reactionPartners = [this] {
            ReactionPartners partners;
            partners.beam = &beam;
            partners.target = &target;
            partners.targetNucleus = Celement(target.GetElementZ(0), target.IngredientN(0), target.GetElementZ(0), 0);
            return partners;
        };
        c.options = &s.options;
        c.range = &s.calculation.abrasionRange;
        c.nuclear = &s.nuclear;
        c.caches = &caches;
        c.partners = s.nuclear.reactionPartners();
        c.targetThickness_mgcm2 = 1000.0;
        c.prefragments = &fireball;
        c.crossSectionFile = &file;
        c.massTableCode = s.nuclear.mass ? s.nuclear.mass->Code() : -1;
        c.windowControl = EvaporationRunControl{false, &aborted};
        c.hasWindow = true;
    }
    Options& options() { return state.state().options; }
    s_abrasion_range& range() { return state.state().calculation.abrasionRange; }
    // The production mechanism of the calculation, which the options then hold too.
    void mechanism(int m)
    {
        options().option.Mechanism_Reaction = m;
        c.mechanism = m;
    }

    test::InstalledSession state;
    Cproj beam;
    Compound target;
    Fireball fireball;
    CSfile file;
    ReactionCaches caches;
    bool aborted = false;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed;
    CrossSectionBranchContext c;
};

// 48Ca on 9Be at 140 MeV/u, abrasion-ablation in the fast mode down to calcium.
struct CalciumAbrasion : Branches {
    CalciumAbrasion() : Branches(20, 28, 140.0, "9Be")
    {
        mechanism(0);
        options().values.AA_fast = 1;
        range().lastZ = 20;
    }
    double calcium(int A) { return AbrasionAblationCrossSection(c, A, 20, 48, 20, 9, 4); }
};

ScriptedUserHooks::RangeAnswer Ok(int lastZ) { return {IDOK, lastZ, false, false}; }
const ScriptedUserHooks::RangeAnswer kCancel{IDCANCEL, 0, true, false};

} // namespace

TEST(AbrasionAblationBranch, OnDemandModesAndTheRangeQuestion)
{
    struct Row {
        const char* what;
        int mode;
        std::vector<ScriptedUserHooks::RangeAnswer> answers;
        bool runs;
        int modeAfter;
        std::size_t questions;
    };
    const Row rows[] = {
        {"never calculate", 0, {}, false, 0, 0},
        {"ask every time, cancelled", 1, {kCancel}, false, 1, 1},
        {"ask once, cancelled", 2, {kCancel}, false, 0, 1},
        {"ask once, OK", 2, {Ok(19)}, true, 3, 1},
        {"ask every time, OK", 1, {Ok(19)}, true, 1, 1},
        {"calculate without asking", 3, {}, true, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalciumAbrasion f;
        f.range().callerMode = row.mode;
        f.hooks.rangeAnswers = row.answers;
        const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(f.options().values);
        const double value = f.calcium(47);
        EXPECT_EQ(f.hooks.rangeQuestions.size(), row.questions);
        EXPECT_EQ(f.range().callerMode, row.modeAfter);
        EXPECT_EQ(f.caches.evaporationManagers[0] != nullptr, row.runs);
        // The fast mode's 8 points and velocity option hold for the run only.
        EXPECT_EQ(EvaporationSettingsGroupOf(f.options().values), before);
        if (row.runs) {
            EXPECT_GT(value, 1.0);   // one-neutron removal: tens of mb
            EXPECT_FALSE(f.aborted);
            EXPECT_EQ(f.caches.evaporationManagers[0]->lowestZ, f.range().lastZ);
        } else {
            EXPECT_EQ(value, 0.0);
            // Cancel stops the calculation the question was asked for.
            EXPECT_EQ(f.aborted, !row.answers.empty());
        }
        if (!row.answers.empty()) {
            EXPECT_EQ(f.hooks.rangeQuestions[0].fragment.Z, 20);
            EXPECT_EQ(f.hooks.rangeQuestions[0].fragment.N, 27);
            EXPECT_EQ(f.hooks.rangeQuestions[0].kind, 0);
        }
    }
}

TEST(AbrasionAblationBranch, RunIsReusedUntilALowerZOrOtherSettings)
{
    CalciumAbrasion f;
    f.hooks.rangeAnswers = {Ok(19), kCancel, Ok(19)};
    const double ca47 = f.calcium(47);
    ASSERT_GT(ca47, 0.0);
    const ManagementAbrationAblation* run = f.caches.evaporationManagers[0].get();
    EXPECT_EQ(f.range().lastZ, 19);
    EXPECT_EQ(f.caches.evaporationSnapshots[0].lowestZ, 19);

    // Another fragment of the range: the same run, no question.
    EXPECT_GT(AbrasionAblationCrossSection(f.c, 45, 19, 48, 20, 9, 4), 0.0);
    EXPECT_EQ(f.caches.evaporationManagers[0].get(), run);
    EXPECT_EQ(f.hooks.rangeQuestions.size(), 1u);
    EXPECT_DOUBLE_EQ(f.calcium(47), ca47);

    // Below the run's range: the run goes and the question comes again; cancelled, nothing is left.
    EXPECT_EQ(AbrasionAblationCrossSection(f.c, 40, 18, 48, 20, 9, 4), 0.0);
    EXPECT_EQ(f.hooks.rangeQuestions.size(), 2u);
    EXPECT_EQ(f.caches.evaporationManagers[0], nullptr);

    // Other settings: a new run, and a new question.
    EXPECT_GT(f.calcium(47), 0.0);
    f.target.SetIngredientName(0, "12C", true);
    EXPECT_GT(AbrasionAblationCrossSection(f.c, 47, 20, 48, 20, 12, 6), 0.0);
    EXPECT_EQ(f.hooks.rangeQuestions.size(), 4u);
}

TEST(AbrasionAblationBranch, TypedValueBatchRangeAndEscape)
{
    {
        SCOPED_TRACE("a cross section typed in the question");
        CalciumAbrasion f;
        f.hooks.rangeAnswers = {{IDOK, 0, true, true}};
        f.file.AddOrUpdate(Celement(20, 27, 20, 0), 12.5, 0.0, 0);
        EXPECT_DOUBLE_EQ(f.calcium(47), 12.5);
        EXPECT_EQ(f.caches.evaporationManagers[0], nullptr);
    }
    {
        SCOPED_TRACE("a batch run takes its own last Z without asking");
        CalciumAbrasion f;
        f.caches.batchMode = true;
        f.caches.batchLastZ = 19;
        EXPECT_GT(f.calcium(47), 0.0);
        EXPECT_TRUE(f.hooks.rangeQuestions.empty());
        EXPECT_EQ(f.range().lastZ, 19);
    }
    {
        SCOPED_TRACE("ESC during the run");
        CalciumAbrasion f;
        f.range().lastZ = 18;
        f.hooks.escapeAtPoll = 2;
        EXPECT_EQ(f.calcium(47), 0.0);
        EXPECT_TRUE(f.aborted);
        // The partial run stays; neither the last Z nor the snapshot follow it.
        ASSERT_NE(f.caches.evaporationManagers[0], nullptr);
        EXPECT_EQ(f.range().lastZ, 18);
        EXPECT_EQ(f.caches.evaporationSnapshots[0], AAcompare{});
    }
}

TEST(AbrasionAblationBranch, AnalyticalFormulaWithoutAblation)
{
    CalciumAbrasion f;
    f.options().values.Evaporation_Calculate_ablation = 0;
    f.range().callerMode = 3;
    // A fragment beyond the projectile takes its extra neutron from the target in the removal probability;
    // the geometric abrasion of a prefragment heavier than the projectile is empty.
    struct Row { const char* what; int A, Z; bool made; };
    const Row rows[] = {{"one neutron removed", 47, 20, true}, {"one proton removed", 47, 19, true},
                        {"one neutron from the target", 49, 20, false}};
    ASSERT_TRUE(f.fireball.ensureCurrent(f.c.partners));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double above = 0.0, excitation = 0.0;
        const double expected = f.fireball.AbrasionCrossSection(row.A, above, excitation)
                                * static_cast<double>(AbrasionRemovalProbability(row.A, row.Z, 48, 20, 9, 4));
        EXPECT_EQ(expected > 0.0, row.made);
        EXPECT_DOUBLE_EQ(AbrasionAblationCrossSection(f.c, row.A, row.Z, 48, 20, 9, 4), expected);
    }
    EXPECT_EQ(f.caches.evaporationManagers[0], nullptr);
    EXPECT_TRUE(f.hooks.rangeQuestions.empty());
    // Only fragmentation and fusion-residues have an abrasion-ablation branch.
    f.mechanism(3);
    EXPECT_EQ(AbrasionAblationCrossSection(f.c, 47, 20, 48, 20, 9, 4), 0.0);
    f.mechanism(0);
    EXPECT_EQ(AbrasionAblationCrossSection(f.c, 1, 0, 48, 20, 9, 4), 0.0);
}

namespace {

// 238U at 1000 MeV/u on lead: Coulomb fission, fragments without post-scission evaporation.
struct UraniumFission : Branches {
    UraniumFission() : Branches(92, 146, 1000.0, "208Pb")
    {
        mechanism(3);
        options().option.Fission_FisPostScissionEvaporation = 0;
    }
    FissionKeyInputs inputs() { return {options(), &beam, &target, c.massTableCode}; }
    FissionCS* coulomb() { return dynamic_cast<FissionCS*>(caches.fissionCaches[kCoulombFissionCache].get()); }
    FissionCompare& coulombKey() { return *caches.fissionKeys[kCoulombFissionCache]; }
};

} // namespace

TEST(CoulombFissionBranch, FillsOnFirstUseAndRefillsOnlyWhenItsKeyFails)
{
    UraniumFission f;
    const double tin = CoulombFissionCrossSection(f.c, 132, 50, false);
    EXPECT_GT(tin, 0.0);
    FissionCS* cs = f.coulomb();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->GetZ(), 92);
    EXPECT_EQ(cs->GetN(), 146);
    EXPECT_EQ(f.hooks.mainWindowCommands, std::vector<int>{kFissionCacheFilled});
    // The fissioning uranium has the integral and the mean of its electromagnetic fission.
    ASSERT_NE(f.caches.coulombFissionExcitation, nullptr);
    EXPECT_NEAR(cs->GetCrossSection(), f.caches.coulombFissionExcitation->IntegralSimpson(), 1e-9);
    EXPECT_NEAR(cs->GetExcitationEnergy(), f.caches.coulombFissionExcitation->Mean(), 1e-9);
    EXPECT_TRUE(f.coulombKey().Matches(cs, false, f.inputs()));

    // Asked again: from the cache.
    EXPECT_DOUBLE_EQ(CoulombFissionCrossSection(f.c, 132, 50, false), tin);
    EXPECT_EQ(f.hooks.mainWindowCommands.size(), 1u);
    // Light fragments and other mechanisms get nothing.
    EXPECT_EQ(CoulombFissionCrossSection(f.c, 2, 1, false), 0.0);
    f.mechanism(2);
    EXPECT_EQ(CoulombFissionCrossSection(f.c, 132, 50, false), 0.0);
    f.mechanism(3);

    // De-excitation mode 3 keeps a filled cache whatever the settings.
    f.options().option.CoulombFission_FisDeexcitFunctionPoints = 3;
    f.options().option.Fission_FisOddEvenCorrections = 0;
    EXPECT_FALSE(f.coulombKey().Matches(cs, false, f.inputs()));
    EXPECT_DOUBLE_EQ(CoulombFissionCrossSection(f.c, 132, 50, false), tin);
    EXPECT_EQ(f.hooks.mainWindowCommands.size(), 1u);

    // The manual mode refills at its own excitation energy and cross section.
    f.options().option.CoulombFission_FisDeexcitFunctionPoints = 2;
    EXPECT_GT(CoulombFissionCrossSection(f.c, 132, 50, false), 0.0);
    EXPECT_EQ(f.hooks.mainWindowCommands.size(), 2u);
    EXPECT_EQ(f.coulomb(), cs);
    EXPECT_DOUBLE_EQ(cs->GetExcitationEnergy(), 20.0);
    EXPECT_DOUBLE_EQ(cs->GetCrossSection(), 1000.0);
    EXPECT_TRUE(f.coulombKey().Matches(cs, false, f.inputs()));

    FreeFissionExcitationDistributions(f.caches);
    EXPECT_EQ(f.caches.coulombFissionExcitation, nullptr);
}

TEST(CoulombFissionBranch, StoppedOrStandInCachesGiveNothing)
{
    {
        SCOPED_TRACE("ESC while the excitation is calculated");
        UraniumFission f;
        f.hooks.escapeAtPoll = 2;
        EXPECT_EQ(CoulombFissionCrossSection(f.c, 132, 50, false), 0.0);
        EXPECT_TRUE(f.aborted);
        ASSERT_NE(f.coulomb(), nullptr);
        EXPECT_FALSE(f.coulombKey().Matches(f.coulomb(), false, f.inputs()));
        EXPECT_TRUE(f.hooks.mainWindowCommands.empty());
        // The next call fills it.
        f.options().option.CoulombFission_FisDeexcitFunctionPoints = 2;
        EXPECT_GT(CoulombFissionCrossSection(f.c, 132, 50, false), 0.0);
        EXPECT_TRUE(f.coulombKey().Matches(f.coulomb(), false, f.inputs()));
    }
    {
        SCOPED_TRACE("a fissioning nucleus without fragment tables");
        UraniumFission f;
        f.caches.fissionCaches[kCoulombFissionCache] =
            std::make_unique<FissileNucleus>(Celement(92, 146, 92, 0), 12.0, 1000.0, false);
        EXPECT_EQ(CoulombFissionCrossSection(f.c, 132, 50, false), 0.0);
        EXPECT_TRUE(f.hooks.mainWindowCommands.empty());
    }
}

TEST(AbrasionFissionBranch, AnswersOnlyForTheMechanismOfItsRegion)
{
    UraniumFission f;
    AF_FissileRegion regions(f.c.partners);
    f.c.fissileRegion = &regions;
    struct Row { const char* what; int mechanism, region; double A, Z; };
    const Row rows[] = {
        {"region 2 under mechanism 4", 4, 2, 100, 40},
        {"region 0 under mechanism 5", 5, 0, 100, 40},
        {"fragmentation", 0, 0, 100, 40},
        {"a region beyond the three", 4, 3, 100, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        f.mechanism(row.mechanism);
        EXPECT_EQ(FissionFragmentCrossSectionForComponent(f.c, row.A, row.Z, row.region, false), 0.0);
    }
    for (const auto& cache : f.caches.fissionCaches)
        EXPECT_EQ(cache, nullptr);
    EXPECT_TRUE(f.hooks.mainWindowCommands.empty());

    // Fission makes no hydrogen, but asking for it prepares the region's source as any fragment of the
    // mechanism does: what a nucleus gets must not depend on whether a heavier one was asked before.
    f.mechanism(4);
    EXPECT_EQ(FissionFragmentCrossSectionForComponent(f.c, 2, 1, 0, false), 0.0);
    EXPECT_NE(f.caches.fissionCaches[kAbrasionFissionLowCache], nullptr);
    const double zirconium = FissionFragmentCrossSectionForComponent(f.c, 100, 40, 0, false);
    EXPECT_GT(zirconium, 0.0);

    // The region fissions across the width of its excitation; the width is part of the cache key.
    const auto* low = dynamic_cast<FissionCS*>(f.caches.fissionCaches[kAbrasionFissionLowCache].get());
    ASSERT_NE(low, nullptr);
    AF_FissileNucleus& region = *regions.Region(0);
    EXPECT_EQ(low->GetExcitationWidth(), region.GetRegionValue());
    region.SetValues(region.GetCrossSection(), region.GetExcitationEnergy(), 4.0 * region.GetRegionValue());
    const double wider = FissionFragmentCrossSectionForComponent(f.c, 100, 40, 0, false);
    EXPECT_EQ(low->GetExcitationWidth(), region.GetRegionValue());
    EXPECT_NE(wider, zirconium);
}

TEST(FusionFissionBranch, FissionsTheCompoundWithItsDecayAveragedOverTheDepths)
{
    Branches f(18, 22, 5.5, "160Gd");   // 40Ar + 160Gd -> 200Pb
    f.mechanism(2);
    f.options().option.Fission_FisPostScissionEvaporation = 0;
    EXPECT_EQ(FusionFissionCrossSection(f.c, 100, 41, false), 0.0);   // no compound nucleus yet
    const Celement lead(82, 118, 82, 0);
    FusionDepthTable depths;
    const double E[3] = {50.0, 55.0, 60.0}, sigma[3] = {500.0, 400.0, 300.0};
    for (int k = 0; k < 3; ++k) {
        depths.records[k][kDepthEstar] = E[k];
        depths.records[k][kDepthCompound] = sigma[k];
    }
    int refills = 0;
    std::vector<int> fillMechanisms;
    f.c.partners.compoundNucleus = &lead;
    f.c.fusionDepths = &depths;
    f.c.fillFusionDepths = [&refills, &fillMechanisms](const Options&, int mechanism) {
        ++refills;
        fillMechanisms.push_back(mechanism);
    };

    EXPECT_GT(FusionFissionCrossSection(f.c, 100, 41, false), 0.0);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(fillMechanisms, std::vector<int>{2});   // the depths are refilled for fusion-fission
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(depths.records[k][kDepthFission], 0.0);
    auto* cs = dynamic_cast<FissionCS*>(f.caches.fissionCaches[kFusionFissionCache].get());
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->GetZ(), 82);
    EXPECT_EQ(cs->GetN(), 118);
    EXPECT_DOUBLE_EQ(cs->GetCrossSection(), CompoundAverageOverTarget(depths, 1));
    EXPECT_DOUBLE_EQ(cs->GetExcitationEnergy(), CompoundAverageOverTarget(depths, 11));
    EXPECT_GT(cs->GetExcitationEnergy(), 50.0);
    EXPECT_LT(cs->GetExcitationEnergy(), 60.0);
    EXPECT_EQ(f.hooks.mainWindowCommands, std::vector<int>{kFissionCacheFilled});
    // The key holds: the next fragment comes from the cache.
    EXPECT_GT(FusionFissionCrossSection(f.c, 98, 40, false), 0.0);
    EXPECT_EQ(refills, 1);
}

TEST(FissionSources, MakeFragmentsTheStatusGridLacks)
{
    UraniumFission f;
    ASSERT_GT(CoulombFissionCrossSection(f.c, 132, 50, false), 0.0);
    const Celement tin(50, 82, 50, 0), heavy(90, 60, 90, 0);
    struct Row { const char* what; int mechanism, mask; const Celement& nucleus; bool made; };
    const Row rows[] = {
        {"Coulomb fission, 132Sn", 3, 1, tin, true},
        {"Coulomb fission, a nucleus it does not make", 3, 1, heavy, false},
        {"region mask without bit 0", 3, 6, tin, false},
        {"another mechanism", 0, 7, tin, false},
        {"abrasion-fission: its caches are empty", 4, 7, tin, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(MadeByFissionSources(f.caches, row.mechanism, row.mask, row.nucleus), row.made);
    }

    // A fragment the tables know only as an excited one that emits nucleons is made; one that only
    // received nucleons on the way to a final fragment is not.
    FissionCS* cs = f.coulomb();
    ASSERT_TRUE(cs->evaporatedMassMatrix && cs->meanMassLossMatrix);
    const Celement emitter(88, 60, 88, 0), receiver(87, 60, 87, 0);
    ASSERT_EQ(cs->FragmentCS(88, 60, false), 0.0);
    ASSERT_EQ(cs->FragmentCS(87, 60, false), 0.0);
    cs->evaporatedMassMatrix->Set(88, 60, 3.0f, true);
    cs->meanMassLossMatrix->Set(87, 60, 3.0f, true);
    EXPECT_TRUE(MadeByFissionSources(f.caches, 3, 1, emitter));
    EXPECT_FALSE(MadeByFissionSources(f.caches, 3, 1, receiver));
    cs->evaporatedMassMatrix->Set(88, 60, 0.0f, true);
    cs->meanMassLossMatrix->Set(87, 60, 0.0f, true);

    // Through the program's state: the status grid lacks 132Sn, the Coulomb-fission source makes it.
    Session& s = f.state.state();
    s.calculation.reactionCaches.fissionCaches[kCoulombFissionCache] =
        std::move(f.caches.fissionCaches[kCoulombFissionCache]);
    SetIsotopeStatus(tin, kStatusDoesntexist);
    s.options.option.Mechanism_Reaction = 3;
    s.options.option.AbrasionFission_HML = 1;
    EXPECT_EQ(IsFissionFragmentAvailable(tin), 1);
    s.options.option.AbrasionFission_HML = 2;
    EXPECT_EQ(IsFissionFragmentAvailable(tin), 0);
}

TEST(AbrasionAblationBranch, FastModeRunsWithEightPointsAndTheQualityVelocity)
{
    for (int fast : {1, 0}) {
        SCOPED_TRACE(fast);
        CalciumAbrasion f;
        f.options().values.AA_fast = fast;
        f.options().values.Evaporation_NPevaporation = 16;
        f.options().values.Evaporation_EvaporationVelocity = 1;
        f.range().callerMode = 3;
        EXPECT_GT(f.calcium(47), 0.0);
        // The run took its own settings; the user's stay as they are.
        ASSERT_NE(f.caches.evaporationManagers[0], nullptr);
        EXPECT_EQ(f.caches.evaporationManagers[0]->settings.decay.NP, fast ? 8 : 16);
        EXPECT_EQ(f.caches.evaporationManagers[0]->settings.evaporationVelocity, fast ? 0 : 1);
        EXPECT_EQ(f.options().values.Evaporation_NPevaporation, 16);
        EXPECT_EQ(f.options().values.Evaporation_EvaporationVelocity, 1);
    }
}
