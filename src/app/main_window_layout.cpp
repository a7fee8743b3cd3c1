#include "app/main_window_layout.h"

#include <algorithm>

namespace zefo {

MainViewRects LayoutMainViews(int mx, int my, int w, int width, int height)
{
    return {{mx, my, mx + w, height - my}, {2 * mx + w, my, width - mx, height - my}};
}

OptionalViewRects LayoutOptionalViewRects(const OptionalViewsInput& in)
{
    const int x0 = in.w + 2 * in.mx + 1;
    const int top = in.my + 1;
    const int bottom = in.my + 2 * in.ch + 2;
    const int xr = x0 + std::max(in.chartClientWidth - in.scrollBarWidth, 1);

    OptionalViewRects out;
    int x = x0;
    if (in.animation) {
        const int right = std::max(std::min(x + 2 * in.cw, xr), x);
        out.animation = Rect{x, top, right, bottom};
        x = right;
    }
    if (in.overview) {
        const int right = std::max(std::min(x + 4 * in.cw, xr), x + 1);
        out.overview = Rect{x, top, right, bottom};
        x = right;
    }
    if (in.scheme) {
        int right = x + in.schemeColumns * in.cw;
        if (xr - right < in.cw)
            right = xr - 1;
        right = std::max(std::min(right, xr), x + 1);
        out.scheme = Rect{x, top, right, top + in.schemeRows * in.ch + in.my + 2};
    }
    return out;
}

} // namespace zefo
