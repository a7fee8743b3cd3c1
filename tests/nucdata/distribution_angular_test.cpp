#include "nucdata/distribution_angular.h"

#include "numerics/distribution.h"
#include "numerics/distribution_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

TEST(DistributionAngles, MultiplyAndDivideBySinAngle)
{
    // Degrees over [0, 90]: every point times sin(theta).
    distribution degrees = test::SampleDistribution(0.0, 90.0, 9, [](double) { return 2.0; });
    MultiplyBySinAngle(degrees, true);
    for (int i = 0; i <= 9; ++i)
        EXPECT_NEAR(degrees.GetBin(i), 2.0 * std::sin(i * 10.0 * std::numbers::pi / 180.0), 1e-12) << i;
    // mrad, symmetric around 0: sin|theta|, never negative.
    distribution mrad = test::SampleDistribution(-100.0, 100.0, 4, [](double) { return 1.0; });
    MultiplyBySinAngle(mrad, false);
    EXPECT_NEAR(mrad.GetBin(0), std::sin(0.1), 1e-15);
    EXPECT_EQ(mrad.GetBin(2), 0.0);
    EXPECT_NEAR(mrad.GetBin(4), std::sin(0.1), 1e-15);

    // Division undoes the multiplication; the point at theta = 0 is filled from its neighbours' parabola.
    distribution around =
        test::SampleDistribution(-40.0, 80.0, 6, [](double x) { return 1.0 + 0.01 * x + x * x * 1e-4; });
    distribution weighted(around);
    MultiplyBySinAngle(weighted, false);
    ASSERT_EQ(weighted.GetBin(2), 0.0);
    DivideBySinAngle(weighted, false);
    for (int i : {0, 1, 3, 4, 5, 6})
        EXPECT_NEAR(weighted.GetBin(i), around.GetBin(i), 1e-12) << i;
    EXPECT_NEAR(weighted.GetBin(2), 1.0, 1e-12);   // the parabola through x = -20, 20, 40
}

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
