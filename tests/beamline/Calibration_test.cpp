#include "beamline/Calibration.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(Calibration, BothPairsDescribeTheSameLine)
{
    Calibration c("MeV");
    EXPECT_STREQ(c.GetName(), "MeV");
    EXPECT_EQ(c.GetMode(), 1);
    EXPECT_EQ(c.ChannelOf(12.5), 12.5);   // a new calibration is the identity

    // value = 0.25 channel + 3  <=>  channel = 4 value - 12
    c.SetChannelCoefficients(0.25, 3.0);
    EXPECT_EQ(c.GetMode(), 1);
    EXPECT_DOUBLE_EQ(c.GetAv(), 4.0);
    EXPECT_DOUBLE_EQ(c.GetBv(), -12.0);
    EXPECT_DOUBLE_EQ(c.ChannelOf(0.25 * 100 + 3.0), 100.0);

    c.SetValueCoefficients(4.0, -12.0);
    EXPECT_EQ(c.GetMode(), 0);
    EXPECT_DOUBLE_EQ(c.GetAch(), 0.25);
    EXPECT_DOUBLE_EQ(c.GetBch(), 3.0);

    // A zero slope could not be inverted: it becomes 1e-20.
    c.SetChannelCoefficients(0.0, 1.0);
    EXPECT_EQ(c.GetAch(), 1e-20);
    EXPECT_DOUBLE_EQ(c.GetAv(), 1e20);
    c.SetValueCoefficients(0.0, 2.0);
    EXPECT_EQ(c.GetAv(), 1e-20);

    Calibration copy;
    EXPECT_STREQ(copy.GetName(), "PhysValue");
    copy.Assign(c);
    EXPECT_EQ(copy, c);
}

} // namespace
} // namespace zefo
