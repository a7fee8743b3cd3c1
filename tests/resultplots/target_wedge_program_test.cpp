// The target-and-wedge optimisation on the separator with the program's own services: real transports of
// the rectangle around 42Si at each point, and the guard that gives the line back.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/target_wedge_program.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "nucdata/Creglage.h"
#include "nucdata/range_energy.h"
#include "resultplots/target_wedge_settings.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

using Fixture = test::SeparatorFixture;

TargetWedgeRequest twoByTwo()
{
    s_datatw_options s;
    s.Tmin = 500.0, s.Tmax = 1500.0, s.T_N = 2;
    s.Wmin = 300.0, s.Wmax = 700.0, s.W_N = 2;
    TargetWedgeRequest r;
    r.grid = TargetWedgeGridOf(s, true, false);
    r.wedge1 = true;
    r.primaryBeam = true;
    r.threshold = 1e-30;
    return r;
}

} // namespace

TEST(ProgramTargetWedgeServices, ThickerWedgesCleanTheSeparatorAtTheCostOfRate)
{
    Fixture line;
    Session& s = line.state();
    // The rectangle around 42Si: Z 13..15, N 27..29.
    s.windows.previousArea = {WindowFlags::AreaCorner{15, 29}, WindowFlags::AreaCorner{13, 27}};
    ProgramCalculationSteps steps(s);
    int waits = 0;
    TargetWedgeWindowSteps window;
    window.wait = [&waits](int) { ++waits; };
    TargetWedgeResult r;
    {
        TargetWedgeRestore restore(s, line.wedge, nullptr, [] { ClearCalculatedFragments(); });
        ProgramTargetWedgeServices services(s, steps, window, nullptr, {line.wedge, Fixture::kWedge_mgcm2, 0.0},
                                            {}, 1, false);
        r = TargetWedgeScan(twoByTwo(), services, ScanHooks{});
    }
    EXPECT_EQ(waits, 4);
    ASSERT_TRUE(r.valid);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(r.rate[k], 0.0);
        EXPECT_GT(r.purity[k], 0.0);
        EXPECT_LE(r.purity[k], 1.0);
        EXPECT_GE(r.total[k], r.rate[k]);
    }
    // Points k = ix * 2 + iy: at either target the thicker wedge gives a purer, weaker 42Si.
    for (std::size_t thin : {0u, 2u}) {
        SCOPED_TRACE(thin);
        EXPECT_GT(r.purity[thin + 1], r.purity[thin]);
        EXPECT_LT(r.rate[thin + 1], r.rate[thin]);
    }
    // The guard gave the thicknesses back and emptied the store.
    EXPECT_DOUBLE_EQ(line.wedge->Material().GetThicknessUnit3(), Fixture::kWedge_mgcm2);
    EXPECT_DOUBLE_EQ(CurrentBeamLine().TargetBlock()->Material().GetThicknessUnit3(), Fixture::kTarget_mgcm2);
    EXPECT_EQ(CalculatedFragments().Top(), -1);
}

TEST(TargetWedgeRestore, GivesBackExactlyWhatItSaved)
{
    Fixture line;
    Session& s = line.state();
    // A dipole behind the Faraday cup with its own rigidity and an older saved one.
    auto* behind = dynamic_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, "Behind", CurrentBeamLine().tail()));
    ASSERT_NE(behind, nullptr);
    behind->SetRigidity(2.5);
    behind->SaveSetting();
    behind->SetRigidity(4.75);
    line.wedge->SetWedgeAngle(3.0);
    const double d1 = line.D1->GetRigidity(), d2 = line.D2->GetRigidity();
    const int zq = line.D2->GetChargeState();
    const std::string setting = s.lineSetup.settingFragment->Name(4, 0, -1);
    s.options.values.SecReactions_SecondaryReactions = 0;
    s.options.values.SecReactions_NPsecondary_reactions = 16;
    int afterwards = 0;
    {
        TargetWedgeRestore restore(s, line.wedge, nullptr, [&] { ++afterwards; });
        EXPECT_DOUBLE_EQ(restore.InitialThickness(0), Fixture::kWedge_mgcm2);
        EXPECT_DOUBLE_EQ(restore.InitialAngle(0), 3.0);
        CurrentBeamLine().TargetBlock()->SetThickness(123.0, 3);
        line.wedge->SetThickness(45.0, 3);
        line.wedge->SetWedgeAngle(9.0);
        line.D1->SetRigidity(1.0);
        line.D2->SetRigidity(1.1);
        line.D2->SetChargeState(zq + 2);
        s.lineSetup.settingFragment->SetNucleusFullyStripped(12, 20, 12);
        s.options.values.SecReactions_SecondaryReactions = 1;
        s.options.values.SecReactions_NPsecondary_reactions = 64;
        s.calculation.transportFlags.OptimisationInProgress = true;
    }
    EXPECT_EQ(afterwards, 1);
    EXPECT_DOUBLE_EQ(CurrentBeamLine().TargetBlock()->Material().GetThicknessUnit3(), Fixture::kTarget_mgcm2);
    EXPECT_DOUBLE_EQ(line.wedge->Material().GetThicknessUnit3(), Fixture::kWedge_mgcm2);
    EXPECT_DOUBLE_EQ(line.wedge->GetWedgeAngle(), 3.0);
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), d1);
    EXPECT_DOUBLE_EQ(line.D2->GetRigidity(), d2);
    EXPECT_EQ(line.D2->GetChargeState(), zq);
    EXPECT_EQ(s.lineSetup.settingFragment->Name(4, 0, -1), setting);
    EXPECT_EQ(s.options.values.SecReactions_SecondaryReactions, 0);
    EXPECT_EQ(s.options.values.SecReactions_NPsecondary_reactions, 16);
    EXPECT_FALSE(s.calculation.transportFlags.OptimisationInProgress);
    // Behind the cup nothing was saved, so nothing is brought back.
    EXPECT_DOUBLE_EQ(behind->GetRigidity(), 4.75);
}

TEST(ProgramTargetWedgeServices, TheBestChargeStatesOfAPointBecomeTheLines)
{
    Fixture line;
    Session& s = line.state();
    TurnChargeStatesOn(s);
    line.TuneTo(Fixture::kFragmentZ, Fixture::kFragmentN);
    s.windows.previousArea = {WindowFlags::AreaCorner{14, 28}, WindowFlags::AreaCorner{14, 28}};
    ProgramCalculationSteps steps(s);
    int synchronised = 0;
    TargetWedgeWindowSteps window;
    window.synchronise = [&synchronised] { ++synchronised; };
    TargetWedgeRequest request = twoByTwo();
    request.chargeStateOptimisation = true;
    TargetWedgeResult r;
    const double d1 = line.D1->GetRigidity(), d2 = line.D2->GetRigidity();
    {
        TargetWedgeRestore restore(s, line.wedge, nullptr, [] { ClearCalculatedFragments(); });
        ProgramTargetWedgeServices services(s, steps, window, nullptr, {line.wedge, Fixture::kWedge_mgcm2, 0.0},
                                            {}, 1, false);
        r = TargetWedgeScan(request, services, ScanHooks{});
    }
    // 42Si at about 100 MeV/u leaves the carbon stripper and the aluminium wedge mostly bare: every point
    // finds a combination, is synchronised and gets a rate.
    EXPECT_EQ(synchronised, 4);
    // The charge-state search of every point saves and restores the rigidities on its own; the line still
    // gets back the rigidities it had before the scan.
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), d1);
    EXPECT_DOUBLE_EQ(line.D2->GetRigidity(), d2);
    ASSERT_TRUE(r.valid);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(r.rate[k], 0.0);
    }
}

TEST(ProgramTargetWedgeServices, WedgeAnglesFollowTheThicknessOrAreCalculated)
{
    Fixture line;
    Session& s = line.state();
    s.windows.previousArea = {WindowFlags::AreaCorner{14, 28}, WindowFlags::AreaCorner{14, 28}};
    line.wedge->SetShapeKind(BLOCK_Wedge::kWedgeShape);
    line.wedge->SetAngleMode(BLOCK_Wedge::kAchromatic);
    ASSERT_EQ(line.wedge->SetReferenceBlock(line.focalSlits), 1);
    ProgramCalculationSteps steps(s);
    const ProgramTargetWedgeServices::Wedge start{line.wedge, Fixture::kWedge_mgcm2, 4.0};
    struct Row {
        const char* what;
        int angleOption;
    };
    for (const Row& row : {Row{"scaled", 1}, Row{"calculated", 0}}) {
        SCOPED_TRACE(row.what);
        TargetWedgeResult r;
        {
            TargetWedgeRestore restore(s, line.wedge, nullptr, [] { ClearCalculatedFragments(); });
            ProgramTargetWedgeServices services(s, steps, {}, nullptr, start, {}, row.angleOption, false);
            r = TargetWedgeScan(twoByTwo(), services, ScanHooks{});
        }
        // Points k = ix * 2 + iy: the wedge is 300 and 700 mg/cm2 at iy = 0 and 1.
        if (row.angleOption == 1) {
            EXPECT_DOUBLE_EQ(r.angle[0], 4.0 * 300.0 / Fixture::kWedge_mgcm2);
            EXPECT_DOUBLE_EQ(r.angle[1], 4.0 * 700.0 / Fixture::kWedge_mgcm2);
        } else {
            // The achromatic wedge's slope grows with its thickness (about k t, t the thickness).
            EXPECT_NE(r.angle[0], 0.0);
            EXPECT_GT(std::fabs(r.angle[1]), 1.8 * std::fabs(r.angle[0]));
            EXPECT_LT(std::fabs(r.angle[1]), 3.0 * std::fabs(r.angle[0]));
        }
        EXPECT_DOUBLE_EQ(line.wedge->GetWedgeAngle(), 0.0);   // given back
    }
}

TEST(MaxTargetThickness, LeavesTheIonEnoughEnergyForTheMatterBehindTheTarget)
{
    Fixture line;
    BeamLine& l = CurrentBeamLine();
    const Compound& be = l.TargetBlock()->Material();
    const Celement si42(Fixture::kFragmentZ, Fixture::kFragmentN, Fixture::kFragmentZ, 0);
    const double E = Fixture::kBeamEnergy_MeVu;
    const double t = MaxTargetThickness(l, si42, E, be);
    const double range = RangeInMaterial(si42, E, be);
    ASSERT_GT(t, 0.0);
    ASSERT_LT(t, range);
    // Behind exactly that much beryllium the ion crosses the stripper and the wedge with (almost) nothing
    // left; 5 % less target leaves it a clear energy after them.
    const auto afterLayers = [&](double target_mgcm2) {
        double energy = EnergyAfterMaterial(si42, E, be, target_mgcm2);
        energy = EnergyAfterCompound(si42, energy, l.StripperBlock()->Material());
        return EnergyAfterCompound(si42, energy, line.wedge->Material());
    };
    EXPECT_LT(afterLayers(t), 1.0);
    EXPECT_GT(afterLayers(0.95 * t), 5.0);
    // Without the matter behind the target the whole range is usable.
    line.wedge->SetEnabled(false);
    l.StripperBlock()->SetEnabled(false);
    EXPECT_NEAR(MaxTargetThickness(l, si42, E, be), range, 1e-9 * range);
}
