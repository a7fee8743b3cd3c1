// Lengths and positions along the enabled line.
#include "beamline/line_in_force.h"
#include "beamline/line_positions.h"

#include "beamline/BeamLine.h"
#include "line_sweeps_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;
using test::Append;
using test::AppendDrift;
using test::FixedOpticBlock;

namespace {

// A 2 m dipole, a material, two 1 m drifts, a disabled 5 m drift, a fitting constraint and a 3 m drift.
struct PositionLine {
    FixedOpticBlock* dipole = new FixedOpticBlock(2.0);
    BLOCK* foil = Append(blockkind::kMaterial);
    BLOCK* d1 = AppendDrift(1.0);
    BLOCK* d2 = AppendDrift(1.0);
    BLOCK* disabled = AppendDrift(5.0);
    BLOCK* fit = Append(blockkind::kFit);
    BLOCK* d3 = AppendDrift(3.0);
    PositionLine() { disabled->SetEnabled(false); }
};

} // namespace

TEST(BlockDistance, SumsTheSpanWithASignForItsDirection)
{
    ScopedSession state;
    PositionLine line;
    EXPECT_EQ(BlockDistance(line.dipole, line.dipole), 0.0);
    EXPECT_DOUBLE_EQ(BlockDistance(line.dipole, line.d2), 4.0);   // the dipole's own 2 m included
    EXPECT_DOUBLE_EQ(BlockDistance(line.d2, line.dipole), -4.0);
    EXPECT_DOUBLE_EQ(BlockDistance(line.foil, line.d1), 1.0);
    EXPECT_DOUBLE_EQ(BlockDistance(line.d1, line.d3), 5.0);       // the disabled drift is not in the line
    EXPECT_EQ(BlockDistance(line.d1, line.disabled), -1.0);
    EXPECT_EQ(BlockDistance(line.disabled, line.d1), -1.0);
    EXPECT_EQ(BlockDistance(nullptr, line.d1), -1.0);
}

TEST(LineLengths, BeforeAndToTheEndOfABlock)
{
    ScopedSession state;
    PositionLine line;
    EXPECT_EQ(LengthBeforeBlock(line.dipole), 0.0);
    EXPECT_DOUBLE_EQ(LengthToBlockEnd(line.dipole), 2.0);
    EXPECT_DOUBLE_EQ(LengthBeforeBlock(line.d2), 3.0);
    EXPECT_DOUBLE_EQ(LengthToBlockEnd(line.d2), 4.0);
    EXPECT_DOUBLE_EQ(LengthBeforeBlock(line.d3), 4.0);
    EXPECT_DOUBLE_EQ(LengthToBlockEnd(line.d3), 7.0);
}

TEST(FindBlockAtPosition, TheOpticalBlockWhoseSpanHoldsThePosition)
{
    ScopedSession state;
    PositionLine line;
    struct Row {
        double position_m;
        BLOCK* block;
        double offset_m;
    };
    const Row rows[] = {
        {0.0, line.dipole, 0.0},   // the first optical block, at its entrance
        {2.0, line.dipole, 2.0},   // a shared end belongs to the earlier block
        {2.5, line.d1, 0.5},
        {3.25, line.d2, 0.25},
        {5.5, line.d3, 1.5},       // past the disabled drift and the constraint
        {7.0, line.d3, 3.0},
        {7.001, nullptr, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position_m);
        double offset = -1.0;
        EXPECT_EQ(FindBlockAtPosition(row.position_m, offset), row.block);
        if (row.block) {
            EXPECT_NEAR(offset, row.offset_m, 1e-12);
        }
    }
}
