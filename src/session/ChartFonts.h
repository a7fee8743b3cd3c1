#pragma once
// The two fonts of the nuclide chart: the normal font of element symbols and the small font of mass numbers
// and name suffixes. They are display settings, one pair for the program in the global state, made on
// first use with the chart's faces: bold Arial of 10 and 8 points at 96 pixels per inch.
#include "platform/Canvas.h"

#include <string_view>

namespace zefo {

struct ChartFonts {
    Font normal{"Arial", -13, 0, 700};   // height -MulDiv(10, 96, 72)
    Font small{"Arial", -11, 0, 700};    // height -MulDiv(8, 96, 72)
    bool operator==(const ChartFonts&) const = default;
};

// The pair of the state in force.
ChartFonts& GetChartFonts();

// A nuclide text in the chart fonts in force (platform/drawing.h); returns the x after the text.
int DrawNuclideSymbol(Canvas& dc, int x, int y, std::string_view text);

} // namespace zefo
