#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/evaporation_reaction.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/stored_path.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/fragment_kinematics.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

constexpr int kMgCm2 = 1;

// 48Ca at 5 MeV/u on 2 mg/cm2 of 208Pb, the line set for 256No.
void HotFusion(Session& session)
{
    session.lineSetup.projectile->SetZNQ(20, 28, 20);
    session.lineSetup.projectile->SetEnergy(5.0);
    BLOCK_Cible& target = *CurrentBeamLine(session.lineSetup).TargetBlock();
    target.Material().SetIngredientName(0, "208Pb", true);
    target.SetThickness(2.0, kMgCm2);
    session.lineSetup.settingFragment->SetNucleusFullyStripped(102, 154, 102);
}

} // namespace

TEST(EvaporationReaction, TakesTheStateAndTheLine)
{
    test::InstalledSession state;
    HotFusion(state.state());
    const CalculationContext context = CalculationContextOf(state.state());
    CalculationState& calculation = context.state;
    calculation.fireballs[0].reset();
    const EvaporationReaction plain = EvaporationReactionOf(context, false);
    ASSERT_TRUE(calculation.fireballs[0]);   // made as the start-up would
    EXPECT_EQ(plain.prefragments, calculation.fireballs[0].get());
    const ReactionPartners partners = ReactionPartnersOf(context.nuclear);
    EXPECT_EQ(plain.partners.beam, partners.beam);
    EXPECT_EQ(plain.partners.target, partners.target);
    EXPECT_NEAR(plain.targetThickness_mgcm2, context.line().TargetBlock()->GetThickness(), 1e-12);
    EXPECT_EQ(plain.fusionDepths, nullptr);

    // A fusion run refills the depth table for the line and hands it on.
    FusionDepthTable& depths = CurrentFusionDepths();
    depths.records[0][kDepthEstar] = -1.0;
    const EvaporationReaction fusion = EvaporationReactionOf(context, true);
    ASSERT_EQ(fusion.fusionDepths, &depths);
    EXPECT_GT(depths.records[0][kDepthEstar], depths.records[2][kDepthEstar]);
    EXPECT_GT(depths.records[2][kDepthEstar], 0.0);

    // The compound nucleus takes its window from the table.
    EvaporationRunSettings settings = EvaporationRunSettingsFrom(state.state().options);
    struct OneNucleus : EvaporationRun {
        using EvaporationRun::EvaporationRun;
        AbraAbla* FindOrAdd(int, int, bool) override { return nullptr; }
    } run(settings, fusion, 1, 0);
    const AbraAbla compound(&run, 102, 154, 0, nullptr, 0.0, 0.0, AbraAbla::kFusionCompoundCS, 0);
    EXPECT_EQ(compound.excitationHigh, depths.records[0][kDepthEstar]);
    EXPECT_EQ(compound.excitationLow, depths.records[2][kDepthEstar]);
    EXPECT_GT(compound.initialCS, 0.0);
}

// The snapshot of a calculation follows the line, the options and the last-Z setting; a run of the
// session reports to the state's flags.
TEST(EvaporationReaction, SnapshotAndRunOfTheSession)
{
    test::InstalledSession state;
    HotFusion(state.state());
    Options& options = state.state().options;
    options.option.Mechanism_Reaction = 1;
    CalculationState& calculation = CurrentCalculationState();
    calculation.abrasionRange.lastZ = 90;

    AAcompare& snapshot = calculation.reactionCaches.evaporationSnapshots[1];
    const CalculationContext calc = CalculationContextOf(state.state());
    const auto now = [&calc] { return EvaporationSnapshotOf(calc); };
    snapshot = now();
    EXPECT_EQ(snapshot.projectileA, 48);
    EXPECT_EQ(snapshot.targetA, 208);
    EXPECT_EQ(snapshot.beamEnergy, 5.0);
    EXPECT_EQ(snapshot.lowestZ, 90);
    EXPECT_EQ(snapshot.mechanism, 1);
    EXPECT_NE(snapshot.massTableCode, 0);
    EXPECT_TRUE(AAcompare::Matches(snapshot, now(), true));

    Global().lineSetup.projectile->SetEnergy(5.09);       // within 2 %
    EXPECT_TRUE(AAcompare::Matches(snapshot, now(), true));
    options.values.Evaporation_NPevaporation = 8;          // refreshable
    EXPECT_FALSE(AAcompare::Matches(snapshot, now(), true));
    EXPECT_EQ(snapshot.points, 8);
    EXPECT_TRUE(AAcompare::Matches(snapshot, now(), false));
    calculation.abrasionRange.lastZ = 80;                  // a lower Z needs a new run
    EXPECT_FALSE(AAcompare::Matches(snapshot, now(), false));

    calculation.QuietFlag = true;
    const EvaporationRunControl window = RunControlOf(calculation);
    EXPECT_TRUE(window.quiet);
    EXPECT_EQ(window.abortFlag, &calculation.EvaporationAbortFlag);
    const EvaporationDriverContext context =
        EvaporationDriverContextOf(CalculationContextOf(state.state()), &window, false);
    EXPECT_EQ(context.window, &window);
    EXPECT_EQ(context.settings.NP(), 8);
    EXPECT_EQ(context.driver.crossSectionsFolder, ResolveStoredPath(options.paths.folderCrossSections));
    EXPECT_EQ(context.reaction.partners.beam, CurrentReactionPartners().beam);
}

// A session that is not installed: the reaction, the run and the snapshot come from its own line and
// options, whatever the installed session holds.
TEST(EvaporationReaction, ReadsTheContextItIsGiven)
{
    test::InstalledSession installed;
    test::OwnSession session;
    Session& own = session.state();
    HotFusion(own);
    own.calculation.abrasionRange.lastZ = 77;
    const CalculationContext context = CalculationContextOf(own);
    ASSERT_NE(&context.state, &CurrentCalculationState());

    const EvaporationReaction fusion = EvaporationReactionOf(context, true);
    EXPECT_EQ(fusion.partners.beam, own.lineSetup.projectile.get());
    EXPECT_EQ(fusion.prefragments, own.calculation.fireballs[0].get());
    EXPECT_NEAR(fusion.targetThickness_mgcm2, 2.0, 1e-12);
    ASSERT_EQ(fusion.fusionDepths, own.calculation.fusionDepths.get());
    EXPECT_GT(fusion.fusionDepths->records[2][kDepthEstar], 0.0);

    const AAcompare snapshot = EvaporationSnapshotOf(context);
    EXPECT_EQ(snapshot.projectileA, 48);
    EXPECT_EQ(snapshot.targetA, 208);
    EXPECT_EQ(snapshot.lowestZ, 77);
    const AAcompare installedSnapshot = EvaporationSnapshotOf(CurrentCalculationContext());
    EXPECT_NE(installedSnapshot.targetA, 208);
}
