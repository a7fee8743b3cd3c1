#pragma once
// The six fonts the program's windows share, made once by the main frame from the screen's vertical
// resolution: 1 bold 10-point Arial (set-up panel, chart, progress windows), 2 bold 8-point Arial (block
// panels), 3 bold 10-point Arial (set-up panel, block panels), 4 8-point Arial (set-up panel, block panels,
// chart), 5 7-point "Couier" (block panels) and 6 9-point "MS Sans Serif" (status bar). The fonts were
// asked for with a fixed pitch, which only mattered where the named face was missing: "Couier" exists
// nowhere and has always been drawn in a fixed-pitch face, while Arial and MS Sans Serif were always found.
// So font 5 asks for a fixed pitch and the others for a proportional face where theirs is missing.
#include "platform/Canvas.h"

#include <array>

namespace zefo {

struct ProgramFonts {
    std::array<Font, 6> fonts;

    // Font 1..6.
    const Font& font(int number) const { return fonts[static_cast<std::size_t>(number - 1)]; }
    bool operator==(const ProgramFonts&) const = default;
};

// The character height (negative) of a size in points at logPixelsY pixels per inch, rounded to the
// nearest pixel as an integer multiply-divide does.
int CharacterHeightOfPoints(int points, int logPixelsY);

ProgramFonts MakeProgramFonts(int logPixelsY);

} // namespace zefo
