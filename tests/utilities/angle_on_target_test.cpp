#include "utilities/angle_on_target.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zefo {
namespace {

TEST(AngleOnTarget, MagnetSettingsFromTheCalibrations)
{
    const AngleOnTarget r = AngleOnTargetFor(1.0, 10.0);
    EXPECT_NEAR(r.dp2_angle, 33.950, 5e-4);
    EXPECT_NEAR(r.dp2_field, 5.658, 5e-4);
    EXPECT_NEAR(r.dp2_current, 291.07, 5e-3);
    EXPECT_NEAR(r.m22_angle, 13.95, 5e-4);
    EXPECT_NEAR(r.m22_field, 6.308, 5e-4);
    EXPECT_NEAR(r.m22_current, 195.22, 5e-3);
}

TEST(AngleOnTarget, StraightOnAndSaturatedDipole)
{
    // Straight on the target DP2 sits at 30 degrees: half of its 60-degree sector, B = 5 Brho kG.
    const AngleOnTarget zero = AngleOnTargetFor(1.2, 0.0);
    EXPECT_DOUBLE_EQ(zero.dp2_angle, 30.0);
    EXPECT_NEAR(zero.dp2_field, 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(zero.m22_angle, 0.0);
    EXPECT_TRUE(std::isfinite(zero.m22_field));

    // 14.9 kG and above take the saturation formula (the linear one would give 799.58 A).
    const AngleOnTarget sat = AngleOnTargetFor(2.98, 0.0);
    EXPECT_NEAR(sat.dp2_field, 14.9, 1e-12);
    EXPECT_NEAR(sat.dp2_current, 800.4291, 1e-3);
    const AngleOnTarget below = AngleOnTargetFor(2.97, 0.0);
    EXPECT_NEAR(below.dp2_current, -0.057552 * 14.85 * 14.85 + 56.206913 * 14.85 - 25.124, 1e-6);
}

} // namespace
} // namespace zefo
