#pragma once
// A marker of one block's place along the beam line, drawn as a coloured rectangle behind the data of
// plots whose x axis is the position along the line.
#include "base/missing_value.h"

#include <string>

namespace zefo {

struct BlockPlotPosition {
    double xLow = 0.0, xHigh = 0.0;     // extent on the x axis, xLow <= xHigh
    double yLow = kMissingValue;        // vertical extent; -777 for either: the frame's bottom or top edge
    double yHigh = kMissingValue;
    int kind = 0;                       // block kind code 0-17, 18 for a drift with a multipole
    std::string label;                  // written inside the marker; empty: none

    BlockPlotPosition() = default;
    // Each pair is put in order; a null label is none.
    BlockPlotPosition(int kind, const char* label, double xLow, double xHigh, double yLow, double yHigh);
    bool operator==(const BlockPlotPosition&) const = default;
};

} // namespace zefo
