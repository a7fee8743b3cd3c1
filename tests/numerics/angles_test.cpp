#include "numerics/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zefo;

TEST(NormalizeAngle, FoldsOntoTheHalfTurnAndReturnsTheSign)
{
    struct Row { double theta; double folded; int sign; };
    const Row rows[] = {
        {370.0, 10.0, 1},   {-190.0, 170.0, -1}, {190.0, 170.0, 1}, {-10.0, 10.0, -1},
        {0.0, 0.0, 1},      {180.0, 180.0, 1},   {360.0, 0.0, 1},   {720.5, 0.5, 1},
        {-540.0, 180.0, -1}, {179.999, 179.999, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.theta);
        double theta = row.theta;
        EXPECT_EQ(NormalizeAngle(theta), row.sign);
        EXPECT_NEAR(theta, row.folded, 1e-12);
    }
}

TEST(NormalizeAngle, HugeAndNonFiniteAnglesReturn)
{
    // Subtracting whole turns one by one would never end for these.
    double huge = 1e300;
    NormalizeAngle(huge);
    EXPECT_GE(huge, 0.0);
    EXPECT_LE(huge, 180.0);
    double infinite = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(NormalizeAngle(infinite), -1);
    EXPECT_TRUE(std::isnan(infinite));
}
