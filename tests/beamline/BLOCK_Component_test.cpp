#include "beamline/BLOCK_Component.h"

#include "numerics/distribution.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(BLOCK_Component, NewPlaneDefaults)
{
    ScopedSession state;
    BLOCK_Component plane(16);
    EXPECT_EQ(plane.Slit(), s_slit_one());
    EXPECT_DOUBLE_EQ(plane.GetAngularAcceptance(), 1000.0);
    EXPECT_FALSE(plane.IsAngularAcceptanceUsed());
    EXPECT_DOUBLE_EQ(plane.GetSpaceTransmission(), 1.0);
    EXPECT_DOUBLE_EQ(plane.GetAngularTransmission(), 1.0);
    EXPECT_DOUBLE_EQ(plane.GetPositionSigma(), 0.0);
    EXPECT_EQ(plane.DispersionExtent(), DoublePair{});
}

TEST(BLOCK_Component, TransmissionIsSpaceTimesAngular)
{
    ScopedSession state;
    BLOCK_Component plane(16);
    plane.SetSpaceTransmission(0.5);
    plane.SetAngularTransmission(0.8);
    EXPECT_DOUBLE_EQ(plane.Transmission(), 0.4);
    plane.ResetTransmission();
    EXPECT_DOUBLE_EQ(plane.Transmission(), 1.0);
}

TEST(BLOCK_Component, DistributionsFollowSlitsAndAcceptanceWhenReset)
{
    ScopedSession state;
    BLOCK_Component plane(16);
    plane.Slit().SetEdges(-3.0, 7.0, 0, 0);
    plane.SetAngularAcceptance(12.0);
    // The old ranges and the count the plane was made with stay until the plane is reset.
    EXPECT_DOUBLE_EQ(plane.PositionBeforeSlits()->GetXMin(), -20.0);
    EXPECT_EQ(plane.AngleDistribution()->GetNumberOfBins(), 16);
    plane.ResetDistributions(32);
    for (distribution* position : {plane.PositionBeforeSlits(), plane.PositionAfterSlits()}) {
        EXPECT_DOUBLE_EQ(position->GetXMin(), -3.0);
        EXPECT_DOUBLE_EQ(position->GetXMax(), 7.0);
        EXPECT_EQ(position->GetNumberOfBins(), 32);
        EXPECT_STREQ(position->GetUnitText(), "mm");
    }
    EXPECT_STREQ(plane.PositionBeforeSlits()->GetDimensionText(), "ou_S");
    EXPECT_STREQ(plane.PositionAfterSlits()->GetDimensionText(), "oc_S");
    distribution* angle = plane.AngleDistribution();
    EXPECT_DOUBLE_EQ(angle->GetXMin(), -12.0);
    EXPECT_DOUBLE_EQ(angle->GetXMax(), 12.0);
    EXPECT_STREQ(angle->GetUnitText(), "mrad");
    EXPECT_STREQ(angle->GetDimensionText(), "o_A");

    plane.FreeDistributions();
    EXPECT_EQ(plane.PositionBeforeSlits(), nullptr);
    EXPECT_EQ(plane.AngleDistribution(), nullptr);
}
