#include "reactions/fission/AF_FissileRegion.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

Cproj& Beam() { return *Global().lineSetup.projectile; }
Compound& TargetMaterial() { return CurrentBeamLine().TargetBlock()->Material(); }

} // namespace

TEST(AF_FissileRegion, CapturedBeamStateMatchesTheCurrentBeam)
{
    ScopedSession state;
    Beam().SetZNQ(92, 146, 92);   // 238U at 1000 MeV/u on carbon
    Beam().SetEnergy(1000.0);
    TargetMaterial().SetIngredientZ(0, 6, true);

    AF_FissileRegion region;
    region.CaptureBeamState();
    const BeamState& beam = region.CurrentBeam();
    EXPECT_TRUE(beam.IsCurrent());
    EXPECT_TRUE(beam.GetProjectile().HasZA(238, 92));
    EXPECT_DOUBLE_EQ(beam.GetEnergy(), 1000.0);
    EXPECT_EQ(beam.GetTargetZ(), 6);

    // The copy is independent of later changes of the projectile.
    Beam().SetZNQ(82, 126, 82);
    EXPECT_TRUE(beam.GetProjectile().HasZA(238, 92));
    EXPECT_FALSE(beam.IsCurrent());
}

TEST(AF_FissileRegion, BeamStateToleratesTenPercentInEnergy)
{
    ScopedSession state;
    struct Row { const char* what; double captured_MeVu, current_MeVu; bool current; };
    const Row rows[] = {
        {"5 % more", 500.0, 525.0, true},
        {"stored at 0.9 times the beam", 450.0, 500.0, true},
        {"stored at 1.1 times the beam", 550.0, 500.0, true},
        {"12 % more", 500.0, 560.0, false},
        {"12 % less", 500.0, 440.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Beam().SetEnergy(row.captured_MeVu);
        AF_FissileRegion region;
        region.CaptureBeamState();
        Beam().SetEnergy(row.current_MeVu);
        EXPECT_EQ(region.CurrentBeam().IsCurrent(), row.current);
    }
}

TEST(AF_FissileRegion, AnotherTargetElementIsAnotherBeamState)
{
    ScopedSession state;
    AF_FissileRegion region;   // captures on construction
    ASSERT_TRUE(region.CurrentBeam().IsCurrent());
    TargetMaterial().SetIngredientZ(0, 82, true);
    EXPECT_FALSE(region.CurrentBeam().IsCurrent());
    region.CaptureBeamState();
    EXPECT_TRUE(region.CurrentBeam().IsCurrent());
    EXPECT_EQ(region.CurrentBeam().GetTargetZ(), 82);
}

TEST(AF_FissileRegion, LoadKeepsThePreviousBeamAndTakesTheSettings)
{
    ScopedSession state;
    Beam().SetEnergy(345.0);
    AF_FissileRegion region;

    // A settings file is read: the beam state before it is kept, the new one captured after it.
    Beam().SetEnergy(600.0);
    region.Load(nullptr);
    region.CaptureBeamState();
    EXPECT_DOUBLE_EQ(region.SavedBeam().GetEnergy(), 345.0);
    EXPECT_DOUBLE_EQ(region.CurrentBeam().GetEnergy(), 600.0);
    EXPECT_EQ(region.GetRegionMask(), 7);   // without an option record nothing else changes

    struct Row { int mechanism; int subMechanism; };
    const Row rows[] = {{4, 0}, {5, 1}, {6, 2}, {0, 0}, {11, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        s_option options;
        options.Mechanism_Reaction = row.mechanism;
        options.AbrasionFission_HML = 5;
        region.Load(&options);
        EXPECT_EQ(region.GetSubMechanism(), row.subMechanism);
        EXPECT_EQ(region.GetRegionMask(), 5);
    }
}
