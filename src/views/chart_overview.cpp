#include "views/chart_overview.h"

#include <algorithm>

namespace zefo {

namespace {

bool contains(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Halves the scale from 2 until the miniature fits the room (no miniature without room).
double fittingScale(int room, int nuclei, int& size)
{
    double scale = 2;
    while (room > 0 && static_cast<int>(scale * nuclei) > room)
        scale /= 2;
    size = room > 0 ? static_cast<int>(scale * nuclei) : 0;
    return scale;
}

} // namespace

OverviewLayout OverviewLayout::Of(int W, int H)
{
    OverviewLayout o;
    o.width = W;
    o.height = H;
    o.mx = static_cast<int>(W * 0.11206896551724138 + 1);
    o.my = static_cast<int>(H * 0.050359712230215826 + 1);
    o.scaleX = fittingScale(W - 2 * o.mx, kColumns, o.t);
    o.scaleY = fittingScale(H - 2 * o.my, kRows, o.u);
    o.x0 = (W - o.t) / 2 + 1;
    o.y0 = (H + o.u) / 2;
    const int aw = std::min(W - o.t, o.t) / 2;
    const int ah = static_cast<int>(std::max(0.7 * aw, static_cast<double>(std::min(H - o.u, o.u) / 2 + 7)));
    const int cx = static_cast<int>(W * 0.5), cy = H / 2;
    // An empty miniature has an empty area (right below left).
    o.areas[0] = o.t > 0 && o.u > 0 ? Rect{o.x0, o.y0 - o.u + 1, o.x0 + o.t - 1, o.y0} : Rect{0, 0, -1, -1};
    o.areas[1] = {1, cy - ah, 1 + aw, cy + ah};
    o.areas[2] = {W - aw, cy - ah, W, cy + ah};
    o.areas[3] = {cx - aw, 0, cx + aw, ah};
    o.areas[4] = {cx - aw, H - ah, cx + aw, H};
    o.areas[5] = {0, 0, 1, 1};
    o.areas[6] = {1, H - ah, 1 + aw, H};
    o.areas[7] = {W - aw, 0, W, ah};
    o.areas[8] = {W - aw, H - ah, W, H};
    o.areas[9] = {18 * W / 232, 14 * H / 139, 89 * W / 232, 24 * H / 139};
    o.areas[10] = {22 * W / 232, 29 * H / 139, 86 * W / 232, 39 * H / 139};
    return o;
}

int OverviewLayout::AreaAt(int x, int y) const
{
    if (contains(areas[9], x, y)) return 10;
    if (contains(areas[10], x, y)) return 11;
    for (int k = 1; k <= 9; ++k)
        if (contains(areas[static_cast<std::size_t>(k - 1)], x, y)) return k;
    return 0;
}

int OverviewLayout::CommandOfArea(int area) const
{
    if (area == 10 || area == 11) return kShowCurrentCommand;
    return kFirstAreaCommand + (area == 0 ? 10 : area);
}

OverviewLayout::Nucleus OverviewLayout::NucleusAt(int x, int y) const
{
    return {static_cast<int>((y0 - y) / scaleY), static_cast<int>((x - x0) / scaleX)};
}

Rect OverviewLayout::BoxOf(int Z, int N) const
{
    const int zc = std::min(Z, 111), nc = std::min(N, 169);
    return {static_cast<int>(x0 + (nc - 4) * scaleX), static_cast<int>(y0 - (zc + 4) * scaleY),
            static_cast<int>(x0 + (nc + 4) * scaleX), static_cast<int>(y0 - (zc - 4) * scaleY)};
}

} // namespace zefo
