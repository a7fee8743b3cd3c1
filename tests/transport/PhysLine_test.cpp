#include "transport/PhysLine.h"

#include "base/installed.h"
#include "options/Options.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// The fragment's charge-state table follows the options, so each test installs its own.
class PhysLineTest : public ::testing::Test {
protected:
    Options options;
    ScopedInstall<Options> installed{options};
    const Creglage kFragment{50, 82, 50};   // 132Sn
};

} // namespace

TEST_F(PhysLineTest, TracesStartAroundTheCentreEnergy)
{
    const PhysLine line(kFragment, 2.5, 1.5, 100.0, 4.0);
    // Edge traces at E -+ W and E -+ 3W; the size trace carries no extra energy spread at first.
    const double expected[PhysLine::kTraces] = {96.0, 104.0, 88.0, 112.0, 0.0};
    for (int i = 0; i < PhysLine::kTraces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(line.TraceEnergy(i), expected[i]);
    }
    // The two inner traces sit symmetrically about the axis: the centroids are exactly 0.
    EXPECT_EQ(line.MeanX(), 0.0);
    EXPECT_EQ(line.MeanY(), 0.0);
    EXPECT_DOUBLE_EQ(line.SizeX(), 2.5);
    EXPECT_DOUBLE_EQ(line.SizeY(), 1.5);
    EXPECT_TRUE(line.Ion().SameIon(kFragment));
}

TEST_F(PhysLineTest, CentroidsFollowOnlyTheInnerTraces)
{
    PhysLine line(kFragment, 2.5, 1.5, 100.0, 4.0);
    line.SetX(0, 3.0);
    line.SetX(1, 5.0);
    line.SetY(0, -2.0);
    line.SetY(1, -1.0);
    EXPECT_DOUBLE_EQ(line.MeanX(), 4.0);
    EXPECT_DOUBLE_EQ(line.MeanY(), -1.5);

    // The outer traces and the size trace spread the envelope but do not move its centre.
    for (int i : {2, 3, 4}) {
        line.SetX(i, 40.0 * i);
        line.SetY(i, -25.0 * i);
    }
    EXPECT_DOUBLE_EQ(line.MeanX(), 4.0);
    EXPECT_DOUBLE_EQ(line.MeanY(), -1.5);
}

TEST_F(PhysLineTest, EnergiesAreNeverNegative)
{
    // A width larger than a third of the centre energy would put trace 2 below zero: it has stopped.
    PhysLine line(kFragment, 1.0, 1.0, 10.0, 4.0);
    EXPECT_EQ(line.TraceEnergy(2), 0.0);
    EXPECT_DOUBLE_EQ(line.TraceEnergy(0), 6.0);

    // Slowed down past zero in a material.
    line.SetEnergy(0, -0.5);
    EXPECT_EQ(line.TraceEnergy(0), 0.0);
    line.SetEnergy(1, 7.25);
    EXPECT_DOUBLE_EQ(line.TraceEnergy(1), 7.25);
}

TEST_F(PhysLineTest, EnergyWidthAddsTheExtraSpreadInQuadrature)
{
    PhysLine line(kFragment, 0.0, 0.0, 100.0, 2.356);
    EXPECT_DOUBLE_EQ(line.MeanEnergy(), 100.0);
    EXPECT_NEAR(line.TraceEnergyWidth(), 2.0, 1e-12);   // |E0 - E1| / 2.356
    EXPECT_NEAR(line.EnergyWidth(), 2.0, 1e-12);
    line.SetEnergy(4, 1.5);
    EXPECT_NEAR(line.EnergyWidth(), 2.5, 1e-12);
    EXPECT_NEAR(line.LowEnergy(), 97.5, 1e-12);
    EXPECT_NEAR(line.HighEnergy(), 102.5, 1e-12);

    // A width beyond the energy: the low edge stays at 0, as do the traces.
    line.SetEnergies(1.0, 3.0);
    const double expected[PhysLine::kTraces] = {0.0, 4.0, 0.0, 10.0, 3.0};
    for (int i = 0; i < PhysLine::kTraces; ++i)
        EXPECT_DOUBLE_EQ(line.TraceEnergy(i), expected[i]) << i;
    EXPECT_EQ(line.LowEnergy(), 0.0);
}
