// The optimal-target search with the program's own services on the separator line (48Ca at 140 MeV/u on
// Be, 42Si through a dipole - wedge - dipole line): the rate rises from the thinnest target and falls
// again before the useful thickness, the optimum lies inside, every point is a transport of the whole line,
// and the guard gives everything back, a frozen fission cache included.
#include "resultplots/optimal_target.h"
#include "resultplots/optimal_target_program.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "reactions/fission/FissionCompare.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(OptimalTargetProgram, SearchOnTheSeparatorFindsAnInnerOptimumAndGivesTheLineBack)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    Compound& target = s.lineSetup.line->TargetBlock()->Material();
    const double thicknessBefore = target.GetThicknessUnit3();
    const double d2Before = line.D2->GetRigidity();
    const double thresholdBefore = s.options.option.Display_threshold;
    ProgramCalculationSteps steps(s);
    OptimalTargetRequest request;
    request.points = 16;
    OptimalTargetResult r(0, 0.0, 1.0, 4);
    {
        OptimalTargetRestore kept(s);
        EXPECT_EQ(s.options.option.Display_threshold, 0.0);
        EXPECT_TRUE(s.calculation.transportFlags.TargetSearchInProgress);
        auto services = MakeProgramOptimalTargetServices(s, steps, kept);
        r = OptimalTargetSearch(request, *services, {});
        EXPECT_NEAR(target.GetThicknessUnit3(), r.optimum, 1e-6 * r.optimum);   // left at the optimum
        EXPECT_GE(CalculatedFragments().Top(), 0);                              // with its results
    }
    // The line is retuned at every thickness; from about 2.6 g/cm2 on, 42Si at the line's central momentum
    // stops in the 500 mg/cm2 wedge, D2 gets no rigidity and the scan ends there.
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.R_mgcm2, test::SeparatorFixture::kTarget_mgcm2);
    // A rate that rises and falls: the optimum inside the grid, above both ends, at the smooth maximum
    // (about 0.6 g/cm2), not where the fragments begin to stop in the target (beyond 2 g/cm2).
    EXPECT_GT(r.optimum, r.gridMin + (r.gridMax - r.gridMin) / 16);
    EXPECT_LT(r.optimum, r.gridMax - (r.gridMax - r.gridMin) / 16);
    EXPECT_LT(r.optimum, 1000.0);
    const distribution& rate = r.rates[kRateSetting];
    EXPECT_LT(rate.GetBin(0), 0.5);
    EXPECT_LT(rate.GetBin(16), 0.9);
    // The fragment leaves target and stripper at the thinnest target; the rigidity follows the thickness.
    EXPECT_GT(r.transmissions[kDead].GetBin(0), 99.0);
    EXPECT_GT(r.brho[0].GetBin(0), r.brho[0].GetBin(16));
    EXPECT_NE(r.text.find("Be "), std::string::npos) << r.text;

    EXPECT_DOUBLE_EQ(target.GetThicknessUnit3(), thicknessBefore);
    EXPECT_DOUBLE_EQ(line.D2->GetRigidity(), d2Before);
    EXPECT_EQ(s.options.option.Display_threshold, thresholdBefore);
    EXPECT_FALSE(s.calculation.transportFlags.TargetSearchInProgress);
    EXPECT_EQ(CalculatedFragments().Top(), -1);
}

TEST(OptimalTargetProgram, AFissionCacheFrozenDuringTheSearchIsArmedAgain)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    const FissionKeyInputs inputs = FissionKeyInputsOf(s.options, s.nuclear);
    FissionCompare* coulomb = FissionKeyOfMechanism(s.calculation, 3, inputs);
    FissionCompare* fusion = FissionKeyOfMechanism(s.calculation, 2, inputs);
    ASSERT_NE(coulomb, nullptr);
    ASSERT_NE(fusion, nullptr);
    fusion->SetCheckFlag(0);   // frozen by someone else before the search: stays so
    {
        OptimalTargetRestore kept(s);
        coulomb->SetCheckFlag(0);
        EXPECT_FALSE(coulomb->GetCheck());
    }
    EXPECT_TRUE(coulomb->GetCheck());
    EXPECT_FALSE(fusion->GetCheck());
}

TEST(OptimalTargetProgram, TiltSearchKeepsTheMicronThicknessAndTiltsTheStripperWhenAsked)
{
    for (const int together : {0, 1}) {
        SCOPED_TRACE(together);
        test::SeparatorFixture line;
        Session& s = line.state();
        s.options.option.Display_AngleTargetStripper = together;
        Compound& target = s.lineSetup.line->TargetBlock()->Material();
        Compound& stripper = s.lineSetup.line->StripperBlock()->Material();
        const double micron = target.ThicknessInUnit(0);
        ProgramCalculationSteps steps(s);
        OptimalTargetRequest request;
        request.variable = kOptimalAngle;
        request.points = 5;
        {
            OptimalTargetRestore kept(s);
            auto services = MakeProgramOptimalTargetServices(s, steps, kept);
            const OptimalTargetResult r = OptimalTargetSearch(request, *services, {});
            EXPECT_DOUBLE_EQ(r.gridMax, 75.0);
            // Left at the optimum tilt with the micron thickness of before; the path through it is longer.
            EXPECT_DOUBLE_EQ(target.GetAngle(), r.optimum);
            EXPECT_NEAR(target.ThicknessInUnit(0), micron, 1e-9 * micron);
            ASSERT_GT(r.optimum, 1.0);   // a tilt that shows whether the stripper follows
            EXPECT_DOUBLE_EQ(stripper.GetAngle(), together ? r.optimum : 0.0);
        }
        EXPECT_DOUBLE_EQ(target.GetAngle(), 0.0);
        EXPECT_DOUBLE_EQ(stripper.GetAngle(), 0.0);
        EXPECT_DOUBLE_EQ(target.ThicknessInUnit(0), micron);
    }
}
