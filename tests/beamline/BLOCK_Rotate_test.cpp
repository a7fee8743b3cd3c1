// Rotations of the beam about the optical axis.
#include "beamline/BLOCK_Rotate.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;

namespace {
constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB;

BLOCK_Rotate* appendRotation(double angle_deg)
{
    // The cast is unchecked, so the kind passed to Append must remain the one that yields a
    // BLOCK_Rotate.
    auto* rotation = static_cast<BLOCK_Rotate*>(Append(blockkind::kRotate));
    rotation->SetAngle(angle_deg);
    return rotation;
}

// Kept at namespace scope because the beam line is given a plain function pointer, which cannot
// capture a local value.
double g_momentum_MeVc = 0.0;
double referenceMomentum() { return g_momentum_MeVc; }
} // namespace

TEST(BLOCK_Rotate, NewRotationIsTheUnitMatrixAndStaysAnElement)
{
    ScopedSession state;
    BLOCK_Rotate* rotation = appendRotation(0.0);
    EXPECT_EQ(rotation->OwnMatrix(), OPTICAL_MATRIX());
    rotation->SetMatrixMode(0);   // changes through the angle only
    EXPECT_TRUE(rotation->IsElement());
}

TEST(BLOCK_Rotate, QuarterTurnsAreExact)
{
    ScopedSession state;
    struct Row {
        double angle, c, s;
    };
    // Exact comparison is deliberate: in double precision the cosine of pi / 2 comes out near
    // 6e-17, so a matrix filled straight from the library cosine would fail the 90 degree rows.
    const Row rows[] = {{90.0, 0.0, 1.0}, {-90.0, 0.0, -1.0}, {180.0, -1.0, 0.0}, {0.0, 1.0, 0.0}};
    BLOCK_Rotate* rotation = appendRotation(0.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        rotation->SetAngle(row.angle);
        const OPTICAL_MATRIX& R = rotation->OwnMatrix();
        for (int u : {x, a, y, b})
            EXPECT_EQ(R(u, u), row.c);
        EXPECT_EQ(R(x, y), row.s);
        EXPECT_EQ(R(a, b), row.s);
        // The sign fixes the sense of rotation: at 90 degrees the new x is the old y, and the new
        // y is minus the old x.
        EXPECT_EQ(R(y, x), -row.s);
        EXPECT_EQ(R(b, a), -row.s);
        EXPECT_EQ(R(x, a), 0.0);
        EXPECT_EQ(R(kCoordL, kCoordL), 1.0);
        EXPECT_EQ(R(kCoordD, kCoordD), 1.0);
    }
}

TEST(BLOCK_Rotate, GeneralAngle)
{
    ScopedSession state;
    BLOCK_Rotate* rotation = appendRotation(45.0);
    const OPTICAL_MATRIX& R = rotation->OwnMatrix();
    for (int i : {x, a, y, b})
        for (int j : {x, a, y, b}) {
            // Equal parity pairs x with y and a with b, the elements a rotation fills. The
            // absolute value is taken because one of each off-diagonal pair is negative.
            if (i % 2 == j % 2) {
                EXPECT_NEAR(std::fabs(R(i, j)), 0.70710678118655, 1e-13) << i << j;
            }
        }
    // Turning back undoes the turn for any angle.
    OPTICAL_MATRIX back;
    SetRotationMatrix(back, -37.5);
    rotation->SetAngle(37.5);
    const MATRIX product = MATRIX::Multiply(back, rotation->OwnMatrix());
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, 1e-15) << i << j;
}

TEST(BLOCK_Rotate, RemoteRequestsLeaveTheMatrix)
{
    ScopedSession state;
    BLOCK_Rotate* rotation = appendRotation(30.0);
    // No cosine can be 5, so this marker shows whether a later call rebuilt the matrix or left it
    // alone.
    rotation->OwnMatrix()(x, x) = 5.0;
    EXPECT_FALSE(rotation->RecalculateMatrix(true));
    EXPECT_EQ(rotation->OwnMatrix()(x, x), 5.0);
    EXPECT_TRUE(rotation->RecalculateMatrix(false));
    EXPECT_NEAR(rotation->OwnMatrix()(x, x), std::sqrt(3.0) / 2.0, 1e-14);
}

// A quadrupole between a turn by 90 degrees and a turn back acts in the other plane: the same as the
// quadrupole with its field reversed.
TEST(BLOCK_Rotate, TurnedQuadrupoleFocusesTheOtherPlane)
{
    ScopedSession state;
    BLOCK_Rotate* in = appendRotation(90.0);
    auto* quad = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    quad->SetLength(0.5, true);
    quad->SetKind(BLOCK_Drift::kMultipole);
    BLOCK_Rotate* out = appendRotation(-90.0);
    quad->BuildMultipoleMatrix(0.5, 6.0, 5.0, 0.0, 5.0, 2.0, false);
    for (BLOCK_Optic* block : {static_cast<BLOCK_Optic*>(in), static_cast<BLOCK_Optic*>(quad),
                               static_cast<BLOCK_Optic*>(out)})
        block->UpdateCumulativeMatrix();
    // Taken as a copy, so rebuilding the quadrupole below cannot alter the result it is compared
    // with.
    const OPTICAL_MATRIX turned = out->CumulativeMatrix();

    quad->BuildMultipoleMatrix(0.5, -6.0, 5.0, 0.0, 5.0, 2.0, false);
    // The comparison is in millimetres; elements linking a length to an angle would differ by a
    // factor of ten if one side were in centimetres.
    quad->ConvertUnits(kUnitsMillimetre);
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            EXPECT_NEAR(turned(i, j), quad->OwnMatrix()(i, j), 1e-14) << i << j;
}

TEST(BLOCK_Rotate, RigidityAtTheBlocksOwnChargeState)
{
    ScopedSession state;
    CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
    g_momentum_MeVc = 5000.0;
    BLOCK_Rotate* rotation = appendRotation(10.0);
    // The argument counts the electrons left on the ion, not its charge: with Z = 20, 3 gives Q =
    // 17 and a rigidity of about 0.981 Tm.
    rotation->SetChargeState(3);
    // The program's rigidity factor m_u / c agrees with 1 / c to 1e-7.
    const double expected = 5000.0 / 299.792458 / 17.0;
    EXPECT_NEAR(rotation->GetRigidity(), expected, 1e-7 * expected);
    // The block's charge state also reaches the session's shared setting fragment, so code reading
    // that fragment afterwards sees 17.
    EXPECT_EQ(Global().lineSetup.settingFragment->GetQ(), 17);
}
