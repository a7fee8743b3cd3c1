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
    EXPECT_DOUBLE_EQ(ConeAngleFromSolidAngle(0.0), 0.0);
}
