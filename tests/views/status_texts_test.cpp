#include "views/status_texts.h"

#include "numerics/OPTICAL_MATRIX.h"
#include "options/s_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

TEST(StatusTexts, CountAndSumOfTheCalculatedFragments)
{
    EXPECT_EQ(CalculationCountText(0), "Ncalc=0   ");
    EXPECT_EQ(CalculationCountText(37), "Ncalc=37  ");
    EXPECT_EQ(CalculationCountText(40000), "Ncalc=40000");
    EXPECT_EQ(RateSumText(0.0), "Sum=0");
    EXPECT_EQ(RateSumText(1234567.0), "Sum=1.23e+06");
    EXPECT_EQ(RateSumText(0.00012345), "Sum=0.000123");
}

TEST(StatusTexts, ChargeStatesOfEachRigidityBlockOrNone)
{
    struct Row {
        const char* what;
        int chargeStates;
        std::vector<int> offsets;
        std::string expected;
    };
    const std::vector<int> nine(9, 100), ten(10, 100), many(20, 12);
    const Row rows[] = {
        {"charge states off", 0, {0, 2}, "No charge states"},
        {"no table yet: one block at 0", 1, {}, "Z-Q=0"},
        {"one stripper", 1, {2}, "Z-Q=2"},
        {"three strippers", 1, {0, 2, 3}, "Z-Q=0,2,3"},
        {"negative offsets", 1, {-1, 10}, "Z-Q=-1,10"},
        {"exactly 39 characters", 1, nine, "Z-Q=100,100,100,100,100,100,100,100,100"},
        {"one number more is cut", 1, ten, "Z-Q=100,100,100,100,100,100,100,100,..."},
        {"many blocks", 1, many, "Z-Q=12,12,12,12,12,12,12,12,12,12,..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_option option;
        option.Display_ChargeState = row.chargeStates;
        option.blockChargeOffsets = row.offsets;
        const std::string text = ChargeStateText(option);
        EXPECT_EQ(text, row.expected);
        EXPECT_LE(text.size(), kChargeStateTextLength);
    }
}

TEST(StatusTexts, DispersionOfTheLargerPlanePointsAndMechanisms)
{
    struct Row {
        double xd, yd;
        int points;
        std::uint32_t mask;
        const char* expected;
    };
    const Row rows[] = {
        {-2.5, 1.0, 64, 1, "DG=-2.50mm/%    NP=64    R=0x01"},
        {0.5, 3.254, 32, 0, "DG=3.25mm/%    NP=32    R=0x00"},
        {2.0, -2.0, 64, 0x12, "DG=-2.00mm/%    NP=64    R=0x12"},   // a tie: (y|d)
        {0.0, 0.0, 128, 0x1FF, "DG=0.00mm/%    NP=128    R=0x1FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        OPTICAL_MATRIX matrix;
        matrix(kCoordX, kCoordD) = row.xd;
        matrix(kCoordY, kCoordD) = row.yd;
        EXPECT_EQ(DegraderInfoText(matrix, row.points, row.mask), row.expected);
    }
}
