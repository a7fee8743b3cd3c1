// The reference ray inside a block, fitted between the rays at the exits of the block and of the one
// before it.
#include "beamline/block_trajectory.h"

#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "line_sweeps_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;
using test::AppendDrift;
using test::FixedOpticBlock;

namespace {

void setRay(BLOCK* block, double x, double a, double y, double b) { block->GetReferenceRay() = {x, a, y, b}; }

} // namespace

TEST(BlockTrajectory, CubicMeetsBothRaysWithTheirSlopes)
{
    ScopedSession state;
    BLOCK* d1 = AppendDrift(1.0);
    BLOCK* fit = Append(blockkind::kFit);   // passed over: the ray comes from the drift
    auto* quad = new FixedOpticBlock(0.5, blockcategory::kOptic);
    setRay(d1, 2.0, 3.0, -1.0, 0.5);
    setRay(fit, 99.0, 99.0, 99.0, 99.0);
    setRay(quad, 4.0, -6.0, 1.5, 2.0);

    struct Row {
        double s_m;
        int plane;
        double value_mm;
        double angle_mrad;
    };
    const Row rows[] = {{0.0, 0, 2.0, 3.0}, {0.5, 0, 4.0, -6.0}, {0.0, 1, -1.0, 0.5}, {0.5, 1, 1.5, 2.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.s_m);
        SCOPED_TRACE(row.plane);
        EXPECT_NEAR(quad->ValueAtPosition(row.s_m, row.plane), row.value_mm, 1e-9);
        EXPECT_NEAR(quad->AngleAtPosition(row.s_m, row.plane), row.angle_mrad, 1e-9);
    }
    // Inside: the cubic of the two end conditions; at the middle x = (x0 + x1) / 2 + L (g - f) / 8.
    const double L = 500.0;
    const double g = std::tan(0.003);
    const double f = std::tan(-0.006);
    EXPECT_NEAR(quad->ValueAtPosition(0.25, 0), 3.0 + L * (g - f) / 8.0, 1e-9);
    // Outside the block, and the exit within its tolerance.
    EXPECT_EQ(quad->ValueAtPosition(-0.001, 0), -777.0);
    EXPECT_EQ(quad->AngleAtPosition(0.501, 1), -777.0);
    EXPECT_NEAR(quad->ValueAtPosition(0.5 * 1.000000005, 0), 4.0, 1e-6);
}

TEST(BlockTrajectory, BlockThatTurnsTheRayOverDrawsTurnedSlopes)
{
    ScopedSession state;
    BLOCK* d1 = AppendDrift(1.0);
    auto* dipole = new FixedOpticBlock(1.0);
    dipole->OwnMatrix()(kCoordX, kCoordA) = -1.0;
    setRay(d1, 0.0, 2.0, 0.0, 1.0);
    setRay(dipole, 0.0, 2.0, 0.0, 1.0);
    EXPECT_NEAR(dipole->AngleAtPosition(0.0, 0), -2.0, 1e-9);
    EXPECT_NEAR(dipole->AngleAtPosition(1.0, 0), -2.0, 1e-9);
    EXPECT_NEAR(dipole->AngleAtPosition(0.0, 1), 1.0, 1e-9);   // (y|b) is positive
}

TEST(BlockTrajectory, NoCubicWithoutTheRaysOrTheLength)
{
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK* d1 = AppendDrift(1.0);
    BLOCK* d2 = AppendDrift(1.0);
    BLOCK* foil = Append(blockkind::kMaterial);
    BLOCK* rotation = Append(blockkind::kRotate);
    for (BLOCK* b : {line.head(), line.StripperAsBlock(), d1, foil, rotation})
        setRay(b, 1.0, 1.0, 1.0, 1.0);

    EXPECT_EQ(d2->ValueAtPosition(0.5, 0), -777.0);        // its own ray is missing
    setRay(d2, 2.0, 0.0, 2.0, 0.0);
    d1->GetReferenceRay().x_mm = -777.0;
    EXPECT_EQ(d2->ValueAtPosition(0.5, 0), -777.0);        // the previous block's ray is missing
    EXPECT_EQ(foil->ValueAtPosition(0.0, 0), -777.0);      // matter
    EXPECT_EQ(rotation->ValueAtPosition(0.0, 0), -777.0);  // no length
    EXPECT_EQ(line.StripperAsBlock()->ValueAtPosition(0.0, 0), -777.0);

    setRay(d1, 1.0, 0.0, 1.0, 0.0);
    EXPECT_NEAR(d2->ValueAtPosition(1.0, 0), 2.0, 1e-9);
    // A fitted block keeps its cubic until the markers are reset for the next run.
    setRay(d2, 5.0, 0.0, 5.0, 0.0);
    EXPECT_NEAR(d2->ValueAtPosition(1.0, 0), 2.0, 1e-9);
    ResetBlockMarkers();
    EXPECT_EQ(d2->ValueAtPosition(1.0, 0), -777.0);
    for (BLOCK* b = line.head(); b; b = b->GetNext()) {
        EXPECT_FALSE(b->GetReferenceRay().IsSet()) << b->GetName();
        EXPECT_EQ(b->Trajectory(1).c[0], -777.0) << b->GetName();
    }
    setRay(d1, 1.0, 0.0, 1.0, 0.0);
    setRay(d2, 5.0, 0.0, 5.0, 0.0);
    EXPECT_NEAR(d2->ValueAtPosition(1.0, 1), 5.0, 1e-9);
}
