// What the foil lifetime models get from the program's projectile and foil: masses, currents, the foil's
// thickness along the beam and the energy behind it from the range tables.
#include "nucdata/nuclear_data_in_force.h"
#include "utilities/foil_lifetime_calculation.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(FoilBeamInputs, ProjectileAndTiltedFoilAlongTheBeam)
{
    test::InstalledSession session;
    Session& s = session.state();
    const Cproj argon{18, 22, 18, 10.0, 1000.0, Cproj::kPnA};   // 40Ar at 10 MeV/u, 1 particle uA
    Compound carbon{LayerDefaults{}, 6, 0.2, 1};                 // 0.2 mg/cm2 normal to the foil
    carbon.SetAngle(60.0);                                       // 0.4 mg/cm2 along the beam

    const FoilBeamInputs in = MakeFoilBeamInputs(s.options, s.nuclear, argon, carbon, 2.0, 3.0);
    EXPECT_EQ(in.projectileZ, 18);
    EXPECT_NEAR(in.projectileMass_u, 39.95, 0.01);   // bare ion
    EXPECT_EQ(in.energy_MeVu, 10.0);
    EXPECT_NEAR(in.current_pnA, 1000.0, 1e-9);
    EXPECT_NEAR(in.power_kW, 0.4, 1e-3);           // 6.24e12 ions/s x 400 MeV
    EXPECT_NEAR(in.rate_pps, 6.2415e12, 1e9);
    EXPECT_EQ(in.foilZ, 6);
    EXPECT_NEAR(in.foilMass_u, 12.011, 0.01);
    EXPECT_NEAR(in.foilArealDensity_gcm2, 4e-4, 1e-9);
    EXPECT_NEAR(in.foilThickness_mm, 4e-4 / carbon.GetDensity() * 10.0, 1e-9);
    EXPECT_EQ(in.halfX_mm, 2.0);
    EXPECT_EQ(in.halfY_mm, 3.0);
    // The energy behind the foil is that of its thickness along the beam in mg/cm2 (not the normal 0.2, not
    // g/cm2): about 11 MeV/(mg/cm2) for 400 MeV 40Ar in carbon, 0.11 MeV/u over 0.4 mg/cm2.
    EXPECT_DOUBLE_EQ(in.energyAfterFoil_MeVu, EnergyAfterMaterial(s.options, s.nuclear, argon, 10.0, carbon, 0.4));
    EXPECT_LT(in.energyAfterFoil_MeVu, 9.9);
    EXPECT_GT(in.energyAfterFoil_MeVu, 9.85);
}

} // namespace
} // namespace zefo
