#include "beamline/line_acceptance.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using test::BuildLine;

namespace {

BLOCK_Optic& optic(BLOCK* block) { return *static_cast<BLOCK_Optic*>(block); }

// No block of the line limits anything until a test says so.
void openEverything(const std::vector<BLOCK*>& blocks)
{
    for (BLOCK* block : blocks)
        for (int plane = 0; plane < 2; ++plane) {
            block->Plane(plane).Slit().Disable();
            block->Plane(plane).SetAngularAcceptanceUsed(false);
        }
}

void useSlits(BLOCK* block, int plane, double halfWidth_mm)
{
    block->Plane(plane).Slit().Enable();
    block->Plane(plane).Slit().SetSymmetricWidth(halfWidth_mm, 0);
}

void useAcceptance(BLOCK* block, int plane, double halfWidth_mrad)
{
    block->Plane(plane).SetAngularAcceptanceUsed(true);
    block->Plane(plane).SetAngularAcceptance(halfWidth_mrad);
}

} // namespace

TEST(MomentumAcceptance, SlitWidthOverDispersion)
{
    ScopedSession state;
    const BeamLine& line = CurrentBeamLine();
    const auto b = BuildLine("MDS");   // T R M D S
    openEverything(b);
    EXPECT_DOUBLE_EQ(MomentumAcceptance(line), 100.0);

    // The dipole's dispersion, carried unchanged through a drift of no length.
    optic(b[3]).CumulativeMatrix()(kCoordX, kCoordD) = 20.0;
    optic(b[4]).CumulativeMatrix()(kCoordX, kCoordD) = 20.0;
    useSlits(b[4], 0, 5.0);
    EXPECT_DOUBLE_EQ(MomentumAcceptance(line), 0.5);
    b[4]->Plane(0).Slit().Disable();
    EXPECT_DOUBLE_EQ(MomentumAcceptance(line), 100.0);

    // Before the first optical block there is no dispersion to limit anything.
    useSlits(b[2], 0, 0.1);
    EXPECT_DOUBLE_EQ(MomentumAcceptance(line), 100.0);
    // Behind it a matter block's slits see the dipole's dispersion; the smallest limit wins.
    BLOCK* foil = CreateBlock(blockkind::kMaterial, nullptr, b[3]);
    openEverything({foil});
    useSlits(foil, 0, 2.0);
    useSlits(b[4], 0, 5.0);
    EXPECT_DOUBLE_EQ(MomentumAcceptance(line), 0.2);
}

TEST(MomentumAcceptance, PlanesAndAngularAcceptances)
{
    ScopedSession state;
    const auto b = BuildLine("D");
    openEverything(b);
    OPTICAL_MATRIX& matrix = optic(b[2]).CumulativeMatrix();
    matrix(kCoordY, kCoordD) = -8.0;   // the sign of a dispersion does not matter
    matrix(kCoordA, kCoordD) = 4.0;
    matrix(kCoordB, kCoordD) = -50.0;
    struct Row { const char* what; bool ySlit; double xAngle, yAngle; double expected; };
    const Row rows[] = {
        {"Y slits +-10 mm over 8 mm/%", true, 0, 0, 2.5},
        {"X angle +-10 mrad over 4 mrad/%", false, 10, 0, 5.0},
        {"Y angle +-10 mrad over 50 mrad/%", false, 0, 10, 0.4},
        {"all three: the smallest", true, 10, 10, 0.4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        openEverything(b);
        if (row.ySlit)
            useSlits(b[2], 1, 10.0);
        if (row.xAngle > 0)
            useAcceptance(b[2], 0, row.xAngle);
        if (row.yAngle > 0)
            useAcceptance(b[2], 1, row.yAngle);
        EXPECT_DOUBLE_EQ(MomentumAcceptance(CurrentBeamLine()), row.expected);
    }
}

TEST(MomentumAcceptance, IgnoresBlocksBehindACupAndRfSeparators)
{
    ScopedSession state;
    const auto b = BuildLine("DKAS");   // T R D K A S
    openEverything(b);
    for (int i : {2, 3, 5})
        optic(b[static_cast<std::size_t>(i)]).CumulativeMatrix()(kCoordX, kCoordD) = 20.0;
    useSlits(b[2], 0, 20.0);   // 2 %
    useSlits(b[3], 0, 1.0);    // an RF separator: not counted
    useSlits(b[5], 0, 1.0);    // behind the cup
    EXPECT_DOUBLE_EQ(MomentumAcceptance(CurrentBeamLine()), 2.0);
    b[4]->SetEnabled(false);   // a disabled cup lets the beam through
    EXPECT_DOUBLE_EQ(MomentumAcceptance(CurrentBeamLine()), 0.1);
}

TEST(AngularAcceptanceAtTarget, NothingLimitsWithoutUsedAcceptances)
{
    ScopedSession state;
    const TargetAngularAcceptance none = AngularAcceptanceAtTarget(CurrentBeamLine());
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.limit_mrad[0], 1e50);
    EXPECT_EQ(none.limit_mrad[1], 1e50);

    const auto b = BuildLine("SD");
    openEverything(b);
    useAcceptance(b[2], 0, 3.0);   // an optical block before the first rigidity block is not looked at
    EXPECT_FALSE(AngularAcceptanceAtTarget(CurrentBeamLine()).found);
}

TEST(AngularAcceptanceAtTarget, ReferredBackThroughThePreviousBlocksAngleImage)
{
    ScopedSession state;
    const auto b = BuildLine("DMSAS");   // T R D M S A S
    openEverything(b);
    useAcceptance(b[2], 0, 30.0);   // the first rigidity block sees the target's angles directly
    optic(b[2]).CumulativeMatrix()(kCoordA, kCoordA) = -0.25;
    optic(b[2]).CumulativeMatrix()(kCoordB, kCoordB) = 1e-6;
    TargetAngularAcceptance acceptance = AngularAcceptanceAtTarget(CurrentBeamLine());
    EXPECT_TRUE(acceptance.found);
    EXPECT_DOUBLE_EQ(acceptance.limit_mrad[0], 30.0);
    EXPECT_DOUBLE_EQ(acceptance.element[0], 1.0);
    EXPECT_EQ(acceptance.limit_mrad[1], 1e50);

    // At the drift the target's angles arrive scaled by |(a|a)| = 0.25: its 5 mrad take 20 at the target.
    useAcceptance(b[4], 0, 5.0);
    useAcceptance(b[4], 1, 1.0);   // (b|b) below 1e-5 refers nothing back
    acceptance = AngularAcceptanceAtTarget(CurrentBeamLine());
    EXPECT_DOUBLE_EQ(acceptance.limit_mrad[0], 20.0);
    EXPECT_DOUBLE_EQ(acceptance.element[0], 0.25);
    EXPECT_EQ(acceptance.limit_mrad[1], 1e50);

    // Behind the cup nothing counts.
    useAcceptance(b[6], 0, 0.1);
    EXPECT_DOUBLE_EQ(AngularAcceptanceAtTarget(CurrentBeamLine()).limit_mrad[0], 20.0);
}
