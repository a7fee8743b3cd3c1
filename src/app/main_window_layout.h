#pragma once
// Where the main window puts its views: the set-up panel on the left, the chart of nuclides right of it,
// and the optional views (animation, overview map, beam-line scheme) side by side in a band over the top
// left of the chart. Rectangles are (left, top, right, bottom) in the main window's pixels, right and
// bottom exclusive.
#include "platform/Canvas.h"

#include <optional>

namespace zefo {

struct MainViewRects {
    Rect setup;
    Rect chart;   // may be empty or inverted when the window is narrower than the panel
};

// The panel's left and top margins mx, my and its width w, in a client area of width x height.
MainViewRects LayoutMainViews(int mx, int my, int w, int width, int height);

struct OptionalViewsInput {
    int mx = 0, my = 0, w = 0;        // the set-up panel's margins and width
    int cw = 0, ch = 0;               // the chart's cell width and height
    int chartClientWidth = 0;
    int scrollBarWidth = 0;           // of a vertical scroll bar
    bool animation = false, overview = false, scheme = false;   // each: its option is on and the view exists
    int schemeColumns = 0, schemeRows = 0;                      // [Scheme] "Width" and "Height"
};

struct OptionalViewRects {
    std::optional<Rect> animation, overview, scheme;
};

// From x0 = w + 2 mx + 1 rightwards, from y = my + 1 down to my + 2 ch + 2, up to the right limit
// xr = x0 + (chart client width - scroll bar width, at least 1): the animation 2 cells wide, the overview 4
// cells wide, the scheme as many cells as it has columns and rows * ch + my + 2 tall, stretched to xr - 1
// when less than one cell would remain right of it; each starts where the previous one ends. Right edges
// are clipped to xr and lie at least one pixel right of their left edges (the animation's at least at
// its left edge).
OptionalViewRects LayoutOptionalViewRects(const OptionalViewsInput& in);

} // namespace zefo
