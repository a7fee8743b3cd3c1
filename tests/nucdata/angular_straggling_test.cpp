#include "nucdata/angular_straggling.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "nucdata/water_layer.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {
constexpr int kAnne = 0, kMoliere = 1, kHighland = 2, kNone = 3;
}

TEST(AngularStragglingInMaterial, NothingToScatterGivesZero)
{
    test::InstalledSession state;
    const Celement ion(18, 22, 18, 0);
    const Compound carbon(LayerDefaults{}, 6, 0.0, 1);
    for (int method : {kAnne, kMoliere, kHighland}) {
        EXPECT_GT(AngularStragglingInMaterial(ion, 100.0, carbon, 50.0, method), 0.0);
        EXPECT_EQ(AngularStragglingInMaterial(ion, 100.0, carbon, 0.0, method), 0.0);
        EXPECT_EQ(AngularStragglingInMaterial(ion, 100.0, carbon, -5.0, method), 0.0);
        EXPECT_EQ(AngularStragglingInMaterial(ion, 0.0, carbon, 50.0, method), 0.0);
        EXPECT_EQ(AngularStragglingInMaterial(Celement(0, 1, 0, 0), 100.0, carbon, 50.0, method), 0.0);
    }
    EXPECT_EQ(AngularStragglingInMaterial(ion, 100.0, carbon, 50.0, kNone), 0.0);
    state.state().options.option.Mechanism_AngularStraggling = kHighland;
    EXPECT_DOUBLE_EQ(AngularStragglingInMaterial(ion, 100.0, carbon, 50.0, -1),
                     AngularStragglingInMaterial(ion, 100.0, carbon, 50.0, kHighland));
}

TEST(AngularStragglingInMaterial, LayersBeyondTheRangeCountAsTheRangeAndAnglesAreCapped)
{
    test::InstalledSession state;
    const Celement ion(18, 22, 18, 0);
    const Compound carbon(LayerDefaults{}, 6, 0.0, 1);
    const double range = RangeInMaterial(ion, 50.0, carbon);
    for (int method : {kAnne, kMoliere, kHighland})
        EXPECT_DOUBLE_EQ(AngularStragglingInMaterial(ion, 50.0, carbon, 3.0 * range, method),
                         AngularStragglingInMaterial(ion, 50.0, carbon, range, method));
    // A slow uranium ion through a thick lead layer scatters beyond 174 mrad: cut there.
    const Celement uranium(92, 146, 92, 0);
    const Compound lead(LayerDefaults{}, 82, 0.0, 1);
    for (int method : {kAnne, kMoliere, kHighland})
        EXPECT_EQ(AngularStragglingInMaterial(uranium, 0.1, lead, 1000.0, method), kMaxStragglingAngle);
}

// The elements of a compound scatter independently: the variances add with the mass fractions (not the
// widths). Water against layers of hydrogen and oxygen of the same areal thickness.
TEST(AngularStragglingInMaterial, CompoundAddsTheElementVariances)
{
    test::InstalledSession state;
    const Celement ion(6, 6, 6, 0);
    const Compound water = test::WaterLayer();
    const Compound hydrogen(LayerDefaults{}, 1, 0.0, 1), oxygen(LayerDefaults{}, 8, 0.0, 1);
    const double wH = water.GetElementWeight(0), wO = water.GetElementWeight(1);
    for (int method : {kAnne, kMoliere}) {
        const double thetaH = AngularStragglingInMaterial(ion, 200.0, hydrogen, 100.0, method);
        const double thetaO = AngularStragglingInMaterial(ion, 200.0, oxygen, 100.0, method);
        const double theta = AngularStragglingInMaterial(ion, 200.0, water, 100.0, method);
        EXPECT_NEAR(theta * theta, wH * thetaH * thetaH + wO * thetaO * thetaO, 1e-12 * theta * theta)
            << method;
        EXPECT_GT(theta, wH * thetaH + wO * thetaO) << method;   // not the mean of the widths
    }
}

// For protons near the speed of light Moliere's width and Highland's formula agree within 10 %.
TEST(AngularStragglingInMaterial, MoliereAndHighlandAgreeForFastProtons)
{
    test::InstalledSession state;
    const Celement proton(1, 0, 1, 0);
    for (int Z : {4, 6, 29, 82}) {
        const Compound element(LayerDefaults{}, Z, 0.0, 1);
        for (double t : {100.0, 1000.0}) {
            const double highland = AngularStragglingInMaterial(proton, 1000.0, element, t, kHighland);
            EXPECT_NEAR(AngularStragglingInMaterial(proton, 1000.0, element, t, kMoliere), highland,
                        0.1 * highland)
                << Z << " " << t;
        }
    }
}

TEST(AnneAngularStraggling, ScalesWithReducedThicknessAndEnergy)
{
    const double base = AnneAngularStraggling(18, 39.95, 6, 12.011, 10.0, 44.0);
    EXPECT_GT(base, 0.0);
    EXPECT_NEAR(AnneAngularStraggling(18, 39.95, 6, 12.011, 20.0, 44.0), base * std::pow(2.0, 0.55),
                1e-12 * base);
    EXPECT_NEAR(AnneAngularStraggling(18, 39.95, 6, 12.011, 10.0, 22.0), 2.0 * base, 1e-12 * base);
    EXPECT_EQ(AnneAngularStraggling(18, 39.95, 6, 12.011, 0.0, 44.0), 0.0);
    EXPECT_EQ(AnneAngularStraggling(18, 39.95, 6, 12.011, 10.0, 0.0), 0.0);
}

TEST(EnergyForSommerfeldParameter, GivesTheVelocityOfTheParameter)
{
    const double E = EnergyForSommerfeldParameter(92, 6.0, 100);
    EXPECT_NEAR(92 * 6.0 / 137.035999084 / BetaFromEnergyPerNucleon(E), 100.0, 1e-6);
    EXPECT_DOUBLE_EQ(EnergyForSommerfeldParameter(92, 6.0, 0), EnergyForSommerfeldParameter(92, 6.0, 500));
    EXPECT_DOUBLE_EQ(MinimumScatteringEnergy(92, 238.0, 82.0, 207.2),
                     0.05 * 92 * 82 * std::pow(207.2, -0.55) / 238.0);
}

// A thin layer: the positions spread as x theta / sqrt 3 (Particle Data Group, Rev. Part. Phys., multiple
// scattering, y_plane rms), within 3 %.
TEST(LateralStragglingInMaterial, ThinLayerSpreadsAsTheAngleTimesThicknessOverRootThree)
{
    test::InstalledSession state;
    const Celement ion(18, 22, 18, 0);
    const Compound carbon(LayerDefaults{}, 6, 0.0, 1);
    for (int method : {kAnne, kMoliere, kHighland})
        for (double t : {10.0, 100.0}) {
            const double theta = AngularStragglingInMaterial(ion, 100.0, carbon, t, method) * 1e-3;
            const double expected = theta * t * 0.01 / carbon.GetDensity() / std::sqrt(3.0);
            EXPECT_NEAR(LateralStragglingInMaterial(ion, 100.0, carbon, t, method), expected, 0.03 * expected)
                << method << " " << t;
        }
}

// Protons of 215 MeV in water (1 g/cm3): 1.0, 2.5 and 6.6 mm behind 9.6, 17 and 29.4 cm (reference values
// of the catima library's tests, github.com/hrosiak/catima), within 10 %. A layer that stops the ion
// spreads as one of its range.
TEST(LateralStragglingInMaterial, ProtonsInWaterAndStoppingLayers)
{
    test::InstalledSession state;
    const Celement proton(1, 0, 1, 0);
    Compound water = test::WaterLayer();
    water.SetDensity(1.0);
    struct Case {
        double t, sigma;
    };
    for (const Case c : {Case{9600.0, 1.0}, Case{17000.0, 2.5}, Case{29400.0, 6.6}})
        for (int method : {kAnne, kMoliere, kHighland})
            EXPECT_NEAR(LateralStragglingInMaterial(proton, 215.0, water, c.t, method), c.sigma,
                        0.1 * c.sigma)
                << c.t << " " << method;
    const double range = RangeInMaterial(proton, 215.0, water);
    EXPECT_DOUBLE_EQ(LateralStragglingInMaterial(proton, 215.0, water, 2.0 * range, kMoliere),
                     LateralStragglingInMaterial(proton, 215.0, water, 1.01 * range, kMoliere));
    EXPECT_EQ(LateralStragglingInMaterial(proton, 215.0, water, 0.0, kMoliere), 0.0);
    EXPECT_EQ(LateralStragglingInMaterial(proton, 0.0, water, 100.0, kMoliere), 0.0);
    EXPECT_EQ(LateralStragglingInMaterial(proton, 215.0, water, 100.0, kNone), 0.0);
}
