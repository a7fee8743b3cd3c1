/*
 * Builds the shared fonts from one vertical resolution, turning each point size into a negative
 * pixel height.
 */
#include "views/ProgramFonts.h"

namespace zefo {

namespace {

Font programFont(const char* face, int points, int weight, int logPixelsY, bool fixedPitch = false)
{
    Font font;
    font.face = face;
    font.height = CharacterHeightOfPoints(points, logPixelsY);
    font.weight = weight;
    font.fixedPitch = fixedPitch;
    return font;
}

} // namespace

int CharacterHeightOfPoints(int points, int logPixelsY)
{
    const long long product = static_cast<long long>(points) * logPixelsY;
    // Adding half of 72 rounds to the nearest pixel: 10 points at 96 per inch give (960 + 36) / 72
    // = 13, returned as -13.
    return -static_cast<int>((product + 36) / 72);   // points and resolutions are positive
}

ProgramFonts MakeProgramFonts(int logPixelsY)
{
    constexpr int kBold = 700, kNormal = 400;
    // The order sets the font numbers, as font(1) reads the first element.
    return {{
        programFont("Arial", 10, kBold, logPixelsY),
        programFont("Arial", 8, kBold, logPixelsY),
        programFont("Arial", 10, kBold, logPixelsY),
        programFont("Arial", 8, kNormal, logPixelsY),   // 10 x 0.8 points
        programFont("Couier", 7, kNormal, logPixelsY, true),
        programFont("MS Sans Serif", 9, kNormal, logPixelsY),
    }};
}

} // namespace zefo
