/*
 * Turns font metrics, text size and client size into scroll units, pages and ranges, and passes
 * position changes through one clamp, so the drawing helpers start from a position within the
 * current range.
 */
#include "views/ListScroller.h"

#include <algorithm>

namespace zefo {

void ListScroller::UpdateMetrics(const ListTextMetrics& m, int longest, int count, int clientWidth,
                                 int clientHeight)
{
    totalWidth = m.extra + (m.extra + m.maxCharWidth) * (longest + 1);
    totalHeight = m.leading + (count + 1) * (m.leading + m.charHeight);
    if (count == 0)
        return;
    xUnit = m.maxCharWidth + m.extra;
    yUnit = m.charHeight + m.leading;
    xPage = xUnit > 0 ? clientWidth / xUnit : 0;
    yPage = yUnit > 0 ? clientHeight / yUnit : 0;
    // One arrow key press moves one column or one line.
    xLine = 1;
    yLine = 1;
    // The ranges reach whole pages past the text, as the window always scrolled.
    if (xPage > 0)
        xRange = xPage * ((totalWidth - clientWidth) / (xPage * xUnit) + 1);
    // With 10-pixel lines, a 100-pixel client and 250 pixels of text this gives 10 * (150 / 100 +
    // 2) = 30 lines.
    if (yPage > 0)
        yRange = yPage * ((totalHeight - clientHeight) / (yPage * yUnit) + 2);
    xRange = std::max(xRange, 0);
    yRange = std::max(yRange, 0);
    scrollTo(xPos, yPos);
}

void ListScroller::scrollTo(int x, int y)
{
    xPos = std::clamp(x, 0, xRange);
    yPos = std::clamp(y, 0, yRange);
}

int ListScroller::endVisibleLine(int count) const
{
    // The range reaches past the text, so yPos can exceed count; the outer max then gives an empty
    // page instead of an end before its start.
    return std::max(yPos, std::min(count, yPos + yPage));
}

int ListScroller::lineTop(const ListTextMetrics& m, int line) const
{
    return m.leading + (line - yPos) * std::max(yUnit, 1);
}

} // namespace zefo
