// Efficiency of the gamma detector: the energy fit, the geometry of the detector face and their product.
#include "transport/s_gamma_detector.h"

#include "session/Session.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

TEST(GammaDetectorEfficiency, FactorsSwitchedOnAndOff)
{
    s_gamma_detector d;   // defaults: [B] only
    // 100 x a (E - c + d exp(-e E))^-b at 1330 keV, about 0.939 %.
    const double energyPart = 100.0 * 1.39905 * std::pow(1330.0 + 5.9211988 + std::exp(-0.269 * 1330.0), -0.69523);
    EXPECT_NEAR(energyPart, 0.939, 5e-4);
    EXPECT_NEAR(GammaDetectorEfficiency(d, 1330.0), energyPart, 1e-12);
    EXPECT_EQ(GammaDetectorEfficiency(d, 99.9), 0.0);   // below the threshold
    EXPECT_GT(GammaDetectorEfficiency(d, 100.0), 0.0);

    d.UseGeom = 1;
    const double geometric = GammaDetectorGeometricEfficiency(d);
    EXPECT_NEAR(GammaDetectorEfficiency(d, 1330.0), geometric * energyPart / 100.0, 1e-12);

    d.UseEnergy = 0;
    EXPECT_NEAR(GammaDetectorEfficiency(d, 1330.0), geometric, 1e-12);
    d.UseGeom = 0;
    for (const double energy : {1.0, 50.0, 1330.0, 4000.0})
        EXPECT_EQ(GammaDetectorEfficiency(d, energy), 100.0);
}

TEST(GammaDetectorEfficiency, UndefinedFitGivesNoEfficiency)
{
    s_gamma_detector d;
    d.coef2 = 2000.0;   // x - c < 0 below 2000 keV
    EXPECT_EQ(GammaDetectorEnergyEfficiency(d, 1000.0), 0.0);
    EXPECT_GT(GammaDetectorEnergyEfficiency(d, 2500.0), 0.0);
}

TEST(GammaDetectorGeometry, EachModeComputesTheThirdQuantity)
{
    s_gamma_detector d;   // mode 2: 38.81 cm2 at 20.4 cm
    const double r = std::sqrt(38.81 / std::numbers::pi);
    EXPECT_NEAR(r, 3.515, 5e-4);
    const double expected = 50.0 * (1.0 - std::cos(std::atan(r / 20.4)));
    EXPECT_NEAR(expected, 0.726, 5e-4);
    EXPECT_NEAR(GammaDetectorGeometry(d), expected, 1e-10);
    EXPECT_NEAR(d.geom_eff, expected, 1e-10);

    // The other modes invert it.
    s_gamma_detector byArea = d;
    byArea.mode = 0;
    byArea.area = 0.0;
    EXPECT_NEAR(GammaDetectorGeometry(byArea), 38.81, 1e-6);
    s_gamma_detector byDistance = d;
    byDistance.mode = 1;
    byDistance.distance = 0.0;
    EXPECT_NEAR(GammaDetectorGeometry(byDistance), 20.4, 1e-6);
    // Modes 0 and 1 report the stored efficiency without computing.
    EXPECT_EQ(GammaDetectorGeometricEfficiency(byArea), byArea.geom_eff);
}

TEST(GammaDetectorGeometry, ClampsToAHalfSphere)
{
    s_gamma_detector d;
    d.mode = 0;
    d.geom_eff = 60.0;
    const double area = GammaDetectorGeometry(d);
    EXPECT_EQ(d.geom_eff, 50.0);
    EXPECT_GT(area, 1e20);   // a half sphere: the face must be infinite

    d.mode = 2;
    d.area = -1.0;
    d.distance = 0.0;
    GammaDetectorGeometry(d);
    EXPECT_EQ(d.area, 1e-10);
    EXPECT_EQ(d.distance, 1e-10);
    EXPECT_NEAR(d.geom_eff, 50.0 * (1.0 - std::cos(std::atan(std::sqrt(1.0 / std::numbers::pi) * 1e5))), 1e-9);

    d.mode = 7;   // no such mode: nothing computed
    d.geom_eff = 3.0;
    EXPECT_EQ(GammaDetectorGeometry(d), 3.0);
    EXPECT_EQ(d.area, 1e-10);
}

TEST(GammaDetector, StateHoldsOneDetectorWithDefaults)
{
    ScopedSession state;
    s_gamma_detector& d = GlobalGammaDetector();
    EXPECT_EQ(d, s_gamma_detector{});
    EXPECT_EQ(d.gate, 20.0);
    EXPECT_EQ(d.start, 0.0);
    EXPECT_EQ(d.GammaPerFragment, 1.0);
    d.gate = 5.0;
    EXPECT_EQ(&GlobalGammaDetector(), &d);
    s_gamma_detector copy;
    CopyGammaDetector(copy, d);
    EXPECT_EQ(copy, d);
}
