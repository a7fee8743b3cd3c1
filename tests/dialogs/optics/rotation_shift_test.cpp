// What the rotation and axis-shift dialogs show of their blocks.
#include "dialogs/optics/rotation_shift.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(RotationAngleIndex, AStoredAngleOutsideTheListOpensOnNoRotation)
{
    // The angle must equal a listed one exactly. The same turns written otherwise, -180 and 270,
    // fall to index 0, and so does 90.0001.
    const std::pair<double, int> rows[] = {{0.0, 0},  {-90.0, 1},  {90.0, 2},  {180.0, 3},
                                           {45.0, 0}, {-180.0, 0}, {270.0, 0}, {90.0001, 0}};
    for (const auto& [angle, index] : rows) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(RotationAngleIndex(angle), index);
    }
}

TEST(ShiftAngleDegreesText, MilliradiansShownInDegreesWithTwoDecimals)
{
    // 1000 mrad is 57.296 degrees, rounded to 57.30 and shown as "57.3": trailing zeros are
    // dropped, so 17.4533 mrad gives "1".
    const std::pair<double, const char*> rows[] = {
        {1000.0, "57.3"}, {-500.0, "-28.65"}, {0.0, "0"}, {17.4533, "1"}};
    for (const auto& [mrad, text] : rows) {
        SCOPED_TRACE(mrad);
        EXPECT_EQ(ShiftAngleDegreesText(mrad), text);
    }
}
