#include "nucdata/brho_calibration.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

Compound Beryllium(double thickness_mgcm2)
{
    Compound be(LayerDefaults{}, 4, thickness_mgcm2, 3);
    be.SetFlag16(false);
    return be;
}

} // namespace

TEST(BrhoCalibration, EnergyBeforeTargetLeavesItWithTheMagnetsRigidity)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    const Compound target = Beryllium(500.0);
    struct Row { int q; double brho1; };
    const Row rows[] = {{18, 3.5}, {17, 3.5}, {18, 5.0}};
    for (const Row& row : rows) {
        Cproj argon(18, 22, 18, 100.0, 1.0, 0);
        const double before = BeamEnergyBeforeTargetFromBrho(s.options, s.nuclear, argon, target, row.brho1, row.q);
        Cproj atQ(argon);
        atQ.SetQ(row.q);
        const double after = EnergyAfterMaterial(s.options, s.nuclear, atQ, before, target, 500.0);
        const double mass = atQ.GetIonMass(s.nuclear, s.options.option);
        EXPECT_NEAR(BrhoFromEnergy(after, mass, row.q), row.brho1, 1e-6) << row.q << " " << row.brho1;
        EXPECT_GT(before, after);
    }
}

TEST(BrhoCalibration, ThicknessSlowsTheBeamToTheMagnetsRigidity)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    const Compound target = Beryllium(1.0);
    Cproj argon(18, 22, 18, 100.0, 1.0, 0);
    const double mass = argon.GetIonMass(s.nuclear, s.options.option);
    const double brho1 = BrhoFromEnergy(80.0, mass, 18);
    const double t = TargetThicknessFromBrho(s.options, s.nuclear, argon, target, brho1, 18);
    ASSERT_GT(t, 0.0);
    EXPECT_NEAR(EnergyAfterMaterial(s.options, s.nuclear, argon, 100.0, target, t), 80.0, 1e-3);

    // A rigidity above the beam's reach: -1. The beam's own rigidity: no material at all.
    EXPECT_DOUBLE_EQ(TargetThicknessFromBrho(s.options, s.nuclear, argon, target, 2.0 * brho1, 18), -1.0);
    const double own_brho = BrhoFromEnergy(100.0, mass, 18);
    EXPECT_NEAR(TargetThicknessFromBrho(s.options, s.nuclear, argon, target, own_brho, 18), 0.0, 1e-6);
}

// A calibration asks about charge states; the beam it asks about keeps its own, whatever was asked.
TEST(BrhoCalibration, TheBeamKeepsItsChargeState)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    const Compound target = Beryllium(500.0);
    Cproj argon(18, 22, 16, 100.0, 1.0, 0);
    const double mass16 = argon.GetIonMass(s.nuclear, s.options.option);
    for (const int q : {18, 12}) {
        SCOPED_TRACE(q);
        (void)BeamEnergyBeforeTargetFromBrho(s.options, s.nuclear, argon, target, 3.5, q);
        (void)TargetThicknessFromBrho(s.options, s.nuclear, argon, target, 3.5, q);
        EXPECT_EQ(argon.GetQ(), 16);
        EXPECT_EQ(argon.GetIonMass(s.nuclear, s.options.option), mass16);
    }
}
