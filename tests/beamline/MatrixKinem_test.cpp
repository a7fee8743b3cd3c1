#include "beamline/MatrixKinem.h"

#include "numerics/distribution.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(MatrixKinem, AllocatesOnlyWhenTheBinCountChanges)
{
    MatrixKinem m;
    EXPECT_EQ(m.GetNumberOfBins(), 0);
    EXPECT_EQ(m.GetDistribution(), nullptr);
    EXPECT_TRUE(m.Layer(0).empty());

    m.Allocate(8);
    ASSERT_EQ(m.GetNumberOfBins(), 8);
    for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
        EXPECT_EQ(m.Layer(layer).size(), 81u);
    for (const distribution* d : {m.EnergySpread(), m.BeamAngle(0), m.BeamAngle(1), m.GetDistribution(),
                                  m.AngleAxis(0), m.AngleAxis(1)}) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetNumberOfBins(), 8);
        EXPECT_EQ(d->GetXMax(), 1.0);
    }
    EXPECT_EQ(m.CellIndex(2, 3), 2 + 3 * 9);

    // The same count keeps what was filled; another count starts afresh.
    m.Layer(2)[5] = 4.5;
    const distribution* energy = m.GetDistribution();
    m.Allocate(8);
    EXPECT_EQ(m.Layer(2)[5], 4.5);
    EXPECT_EQ(m.GetDistribution(), energy);
    m.Allocate(4);
    EXPECT_EQ(m.Layer(2).size(), 25u);
    EXPECT_EQ(m.GetDistribution()->GetNumberOfBins(), 4);

    m.Free();
    EXPECT_EQ(m.GetNumberOfBins(), 0);
    EXPECT_EQ(m.AngleAxis(1), nullptr);
    EXPECT_TRUE(m.Layer(3).empty());
}

} // namespace
} // namespace zefo
