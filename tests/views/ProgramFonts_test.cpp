#include "views/ProgramFonts.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(ProgramFonts, SixFontsSizedForTheScreenResolution)
{
    struct Row { int number; const char* face; int weight; int height96; int height120; bool fixedPitch; };
    const Row rows[] = {
        {1, "Arial", 700, -13, -17, false},
        {2, "Arial", 700, -11, -13, false},
        {3, "Arial", 700, -13, -17, false},
        {4, "Arial", 400, -11, -13, false},
        {5, "Couier", 400, -9, -12, true},
        {6, "MS Sans Serif", 400, -12, -15, false},
    };
    const ProgramFonts at96 = MakeProgramFonts(96);
    const ProgramFonts at120 = MakeProgramFonts(120);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        const Font& f = at96.font(row.number);
        EXPECT_EQ(f.face, row.face);
        EXPECT_EQ(f.weight, row.weight);
        EXPECT_EQ(f.height, row.height96);
        EXPECT_EQ(f.fixedPitch, row.fixedPitch);
        EXPECT_FALSE(f.italic || f.underline);
        EXPECT_EQ(at120.font(row.number).height, row.height120);
    }
    // Rounded to the nearest pixel: 10 points at 72 pixels per inch are 10 pixels, 1 point at 108 is 1.5 -> 2.
    EXPECT_EQ(CharacterHeightOfPoints(10, 72), -10);
    EXPECT_EQ(CharacterHeightOfPoints(1, 108), -2);
}
