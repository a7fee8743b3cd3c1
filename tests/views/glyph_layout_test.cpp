#include "views/glyph_layout.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
Rect sized(int w, int h) { return {0, 0, w, h}; }
} // namespace

TEST(LayoutTextGlyph, PlacesGlyphAndTextSideBySideByStyle)
{
    struct Row {
        const char* what;
        Rect client, text, glyph;
        int style;
        Rect textAt, glyphAt;
    };
    const Row rows[] = {
        // 97 wide, glyph 32, text 41: w = 24.
        {"style 1 spaces evenly", {0, 0, 97, 40}, sized(41, 16), sized(32, 32), 1, {48, 12, 89, 28}, {8, 4, 40, 36}},
        {"style 2 keeps the glyph left", {0, 0, 97, 40}, sized(41, 16), sized(32, 32), 2, {44, 12, 85, 28}, {0, 4, 32, 36}},
        {"client away from the origin", {10, 20, 107, 60}, sized(41, 16), sized(32, 32), 2, {54, 32, 95, 48}, {10, 24, 42, 56}},
        // 60 wide, w = -13: both styles move the glyph left by half of w (toward zero: -6), no gap.
        {"style 1, too narrow", {0, 0, 60, 40}, sized(41, 16), sized(32, 32), 1, {26, 12, 67, 28}, {-6, 4, 26, 36}},
        {"style 2, too narrow", {0, 0, 60, 40}, sized(41, 16), sized(32, 32), 2, {26, 12, 67, 28}, {-6, 4, 26, 36}},
        {"taller than the client stays at the top", {0, 0, 97, 20}, sized(41, 16), sized(32, 32), 2, {44, 2, 85, 18}, {0, 0, 32, 32}},
        {"another style leaves both at the corner", {5, 5, 97, 40}, sized(41, 16), sized(32, 32), 7, {5, 5, 46, 21}, {5, 5, 37, 37}},
        // Only one of them: centred, or cut to the client where larger.
        {"text alone, centred", {0, 0, 97, 40}, sized(41, 16), sized(0, 0), 2, {28, 12, 69, 28}, {0, 0, 0, 0}},
        {"glyph alone, centred", {0, 0, 15, 15}, sized(0, 0), sized(11, 10), 1, {0, 0, 0, 0}, {2, 2, 13, 12}},
        {"text alone, wider and higher than the client", {0, 0, 30, 10}, sized(41, 16), sized(32, 0), 2, {0, 0, 30, 10}, {0, 0, 32, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rect text = row.text, glyph = row.glyph;
        LayoutTextGlyph(row.client, text, glyph, row.style);
        EXPECT_EQ(text, row.textAt);
        EXPECT_EQ(glyph, row.glyphAt);
    }
}
