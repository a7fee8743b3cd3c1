#include "numerics/solid_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

TEST(SolidAngles, ConeAndItsAngleAreInverse)
{
    // 2 pi (1 - cos 0.1) sr = 0.031389... sr.
    EXPECT_NEAR(SolidAngleCone(0.1), 31.3897, 1e-4);
    for (const double angle : {1e-3, 0.1, 1.0, 2.5, std::numbers::pi}) {
        SCOPED_TRACE(angle);
        EXPECT_NEAR(ConeAngleFromSolidAngle(SolidAngleCone(angle)), angle, 1e-6);
    }
    EXPECT_NEAR(SolidAngleCone(std::numbers::pi / 2), 2000.0 * std::numbers::pi, 1e-9);   // half sphere
}

TEST(SolidAngles, FullSphereOrMoreGivesPi)
{
    EXPECT_NEAR(ConeAngleFromSolidAngle(4000.0 * std::numbers::pi), std::numbers::pi, 1e-6);
    EXPECT_DOUBLE_EQ(ConeAngleFromSolidAngle(20000.0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(ConeAngleFromSolidAngle(12566.4), std::numbers::pi);   // just above 4 pi sr, as typed
    EXPECT_DOUBLE_EQ(ConeAngleFromSolidAngle(0.0), 0.0);
}

TEST(SolidAngles, EllipticalConeAndBand)
{
    // A circular cone is the elliptical one with equal axes (mrad in, radians for the cone).
    for (const double a : {1.0, 50.0, 1000.0, 3000.0}) {
        SCOPED_TRACE(a);
        EXPECT_NEAR(SolidAngleEllipticalCone(a, a), SolidAngleCone(a * 1e-3), 1e-9 * SolidAngleCone(a * 1e-3));
    }
    struct Row { const char* what; double a_mrad, b_mrad, expected_msr; };
    const Row rows[] = {
        {"50 x 50 mrad: 2 pi (1 - cos 0.05)", 50.0, 50.0, 7.85235},
        {"a negative angle counts as 0", -10.0, 50.0, 0.0},
        {"beyond pi the angle is pi: full sphere", 4000.0, 5000.0, 4000.0 * std::numbers::pi},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(SolidAngleEllipticalCone(row.a_mrad, row.b_mrad), row.expected_msr, 1e-4);
    }
    // The band 0..pi over the whole azimuth is the sphere; pi/2 +- pi/2 over 2c = pi is half of it.
    EXPECT_NEAR(SolidAngleBand(std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi),
                4000.0 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(SolidAngleBand(std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2),
                2000.0 * std::numbers::pi, 1e-6);
    EXPECT_DOUBLE_EQ(SolidAngleBand(1.0, 0.0, 1.0), 0.0);   // no polar width
    // A detector of 1 cm x 2 cm at 100 cm and 5 degrees: polar half width atan(0.5/100), azimuthal half
    // width atan((1/100) / sin 5deg). The band against the integral of sin(theta) dtheta dphi (midpoints).
    const double theta = 5.0 * std::numbers::pi / 180.0;
    const double b = std::atan(0.005), c = std::atan(0.01 / std::sin(theta));
    const double band = SolidAngleBand(theta, b, c);
    double integral = 0.0;
    constexpr int kSteps = 2000;
    for (int i = 0; i < kSteps; ++i)
        integral += std::sin(theta - b + (i + 0.5) * 2.0 * b / kSteps) * (2.0 * b / kSteps) * 2.0 * c;
    EXPECT_NEAR(band / (integral * 1000.0), 1.0, 1e-7);
    // Mirrored backwards it is the same band.
    EXPECT_NEAR(SolidAngleBand(std::numbers::pi - theta, b, c), band, 1e-12);
}

TEST(SolidAngles, SlitSliderStepAtItsThresholds)
{
    struct Row { double h_mm; int step; };
    const Row rows[] = {{0.0, 1},   {9.99, 1},   {10.0, 2},   {19.9, 2},   {20.0, 5},    {49.9, 5},
                        {50.0, 10}, {99.9, 10},  {100.0, 20}, {199.9, 20}, {200.0, 50}, {499.0, 50},
                        {500.0, 100}, {1e6, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.h_mm);
        EXPECT_EQ(SlitSliderStep(row.h_mm), row.step);
    }
}
