// Shifts and tilts of the optical axis.
#include "beamline/BLOCK_Shift.h"

#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(BLOCK_Shift, KeepsTheUnitMatrixAndItsOffsets)
{
    ScopedSession state;
    auto* shift = static_cast<BLOCK_Shift*>(test::Append(blockkind::kShift));
    EXPECT_EQ(shift->GetCategory(), blockcategory::kOptic);
    EXPECT_FALSE(shift->IsElement());
    EXPECT_EQ(shift->ModeLetter(), 's');
    for (int plane = 0; plane < 2; ++plane) {
        EXPECT_FALSE(shift->Plane(plane).Slit().IsUsed());
        EXPECT_FALSE(shift->Plane(plane).Slit().IsApertureUsed());
        EXPECT_FALSE(shift->Plane(plane).IsAngularAcceptanceUsed());
    }
    // Four different values in the order x shift, x angle, y shift, y angle, so that a swapped
    // pair shows up in the getters.
    shift->SetShift(1.5, -2.0, 0.25, 3.0);
    EXPECT_EQ(shift->GetShiftX(), 1.5);
    EXPECT_EQ(shift->GetAngleX(), -2.0);
    EXPECT_EQ(shift->GetShiftY(), 0.25);
    EXPECT_EQ(shift->GetAngleY(), 3.0);
    // Even a request that is not remote reports no rebuild, unlike for a rotation.
    EXPECT_FALSE(shift->RecalculateMatrix(false));
    shift->SetMatrixMode(1);
    EXPECT_FALSE(shift->IsElement());
    shift->UpdateCumulativeMatrix();
    // The offsets set above are not zero, yet they stay out of the first-order matrix.
    EXPECT_EQ(shift->OwnMatrix(), OPTICAL_MATRIX());
}
