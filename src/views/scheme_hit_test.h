#pragma once
// The mouse on the beam-line scheme, on the block rectangles of the last drawing pass: which block the
// mouse points at, the highlight that follows it, and what a click on a block opens. The blocks are taken
// in the order the scheme visits them (SchemeFit.h), so where rectangles overlap the earlier block wins.
#include "platform/Canvas.h"

#include <optional>
#include <vector>

namespace zefo {

class BLOCK;

// Whether the rectangle holds the point: left <= x < right and top <= y < bottom.
bool SchemeRectHolds(const Rect& rect, Point point);

// The rectangle the mouse must be in to point at a block drawn in rect: the whole rectangle for dipoles
// and shifts; for the other blocks, whose rectangles are thin or overlap their neighbours, the middle
// plus or minus 2 pixels kept inside the rectangle, one pixel wide or high where that would be empty.
Rect SchemeTestRect(const Rect& rect, int kind);

// The first visited block whose test rectangle holds the point, or null.
BLOCK* SchemeBlockAt(BLOCK* first, Point point);

// The block under the point becomes the only highlighted one. Returns the blocks whose highlight changed
// (their rectangles are to be drawn again).
std::vector<BLOCK*> HighlightSchemeBlock(BLOCK* first, Point point);

// The block a click at the point is for: the first visited block whose rectangle holds the point and
// that is highlighted; null when none.
BLOCK* SchemeClickedBlock(BLOCK* first, Point point);

// The settings dialog of a block kind as a click on the scheme opens it: resource, the mode the dialog
// takes (material 0, Faraday cup 1) and the dialog's class. None for the target and the stripper, whose
// dialogs the main window opens (commands 18843 and 18844).
struct SchemeBlockDialog {
    int resource = 0;
    int mode = 0;
    const char* name = "";
};
std::optional<SchemeBlockDialog> SchemeBlockDialogOf(int kind);

} // namespace zefo
