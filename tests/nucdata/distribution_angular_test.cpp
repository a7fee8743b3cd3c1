#include "nucdata/distribution_angular.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

TEST(KinematicFactor, GaussianInTheAngleWithItsScale)
{
    // At angle 0 the factor is sqrt(mass x 931.494061 x factor).
    EXPECT_DOUBLE_EQ(KinematicFactor(12.0, 0.5, 0.5, 2.0, 0.0), std::sqrt(12.0 * 931.494061 * 2.0));
    const double u = 4.0 * 931.494061 * 1e-3;
    const double angle = 0.3;
    const double c = 1.0 - std::cos(angle), s = std::sin(angle);
    EXPECT_NEAR(KinematicFactor(4.0, 2.0, 3.0, 1e-3, angle),
                std::sqrt(u) * std::exp(-u * (c * c / 2.0 + s * s / 3.0)), 1e-12);
    // Widths that are not positive count as 1.
    EXPECT_DOUBLE_EQ(KinematicFactor(4.0, 0.0, -1.0, 1e-3, angle),
                     KinematicFactor(4.0, 1.0, 1.0, 1e-3, angle));
}
