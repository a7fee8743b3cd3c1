#pragma once
// A marker of one block's place along the beam line, drawn as a coloured rectangle behind the data of
// plots whose x axis is the position along the line.
#include "base/missing_value.h"
#include "platform/Canvas.h"

#include <optional>

#include <string>

namespace zefo {

struct MOTER_block;

// Marker kinds: the block kind codes 0-17 of the line, and 18 for a drift that holds a multipole or an
// electric quadrupole.
inline constexpr int kMarkerKindCount = 19;
// Fill and border colour of a marker kind; none for a kind outside 0..18.
std::optional<Color> BlockMarkerColor(int kind);
// Dipoles, Wien filters, gas-filled separators and compensating dipoles: drawn first, one unit narrower on
// each side, so that the thin elements stay visible over them.
bool IsWideMarker(int kind);
// The marker kind of an element type of a trace file; 7 (a drift) for a type outside the table.
int TraceElementMarkerKind(int elementType);

struct BlockPlotPosition {
    double xLow = 0.0, xHigh = 0.0;     // extent on the x axis, xLow <= xHigh
    double yLow = kMissingValue;        // vertical extent; -777 for either: the frame's bottom or top edge
    double yHigh = kMissingValue;
    int kind = 0;                       // block kind code 0-17, 18 for a drift with a multipole
    std::string label;                  // written inside the marker; empty: none

    BlockPlotPosition() = default;
    // Each pair is put in order; a null label is none.
    BlockPlotPosition(int kind, const char* label, double xLow, double xHigh, double yLow, double yHigh);
    // The marker of a trace element: x from its start to its end as given, y over the whole height
    // (-10000..10000); apertureMode 1 or 2 limits y to the element's positive horizontal or vertical half
    // aperture.
    static BlockPlotPosition FromTraceElement(const MOTER_block& element, int apertureMode);
    bool operator==(const BlockPlotPosition&) const = default;
};

} // namespace zefo
