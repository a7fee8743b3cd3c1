// The listing and the bend line of the dipole matrix dialog.
#include "dialogs/optics/dipole_matrix_listing.h"

#include "numerics/OPTICAL_MATRIX.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(DipoleMatrixListing, FirstOrderRowsAndTheSecondOrderTriangles)
{
    OPTICAL_MATRIX R;   // unit matrix
    R(0, 1) = 0.25;
    R(0, 5) = -1.5e-3;
    SecondOrderSet T;
    T[0](5, 0) = 2.0;
    T[5](5, 5) = -3.0;
    const std::vector<std::string> lines = DipoleMatrixListing(R, T, true);
    const std::string dashes(87, '-');
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], dashes);
    EXPECT_EQ(lines[3], std::string(59, ' ') + "transport format [cm-mrad]");
    EXPECT_EQ(lines[5], std::string(24, ' ') + "* TRANSFORM 1 *");
    // 0 and 1 are written as words, other values in the exponent format.
    const std::string zero = "   0         ", one = "   1         ";
    EXPECT_EQ(lines[7], "  1 [X]:  " + one + "  +2.5000e-01" + zero + zero + zero + "  -1.5000e-03");
    EXPECT_EQ(lines[8], "  2 [T]:  " + zero + one + zero + zero + zero + zero);
    EXPECT_EQ(lines[12].substr(0, 10), "  6 [D]:  ");
    EXPECT_EQ(lines[13], " ");
    EXPECT_EQ(lines[14], dashes);
    EXPECT_EQ(lines[16], std::string(24, ' ') + "* TRANSFORM 2 *");
    // Six blocks of six rows, row i holding elements 1..i, dash lines between the blocks only.
    ASSERT_EQ(lines.size(), 18u + 6 * 6 + 5);
    EXPECT_EQ(lines[18], "  1   1:     0         ");
    EXPECT_EQ(lines[23], "  1   6:  " + std::string("  +2.0000e+00") + zero + zero + zero + zero + zero);
    EXPECT_EQ(lines[24], dashes);
    EXPECT_EQ(lines.back(), "  6   6:  " + zero + zero + zero + zero + zero + "  -3.0000e+00");

    // Without second order the listing ends with the first-order matrix's dash line and a blank.
    const std::vector<std::string> first = DipoleMatrixListing(R, T, false);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first[14], dashes);
    EXPECT_EQ(first[15], " ");
}

TEST(DipoleMatrixListing, BendLineGivesArcLengthAndSignedFieldInKilogauss)
{
    struct Row {
        const char* what;
        double radius_m, angle_deg, field_T;
        const char* expected;
    };
    const Row rows[] = {
        {"45 degrees of 3 m at 1.2 T", 3.0, 45.0, 1.2, "4.0  2.356   12..."},
        {"negative angle: negative field", 3.0, -45.0, 1.2, "4.0  2.356   -12..."},
        {"straight", 2.0, 0.0, 0.5, "4.0  0   5..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(DipoleBendLine(row.radius_m, row.angle_deg, row.field_T), row.expected);
    }
}
