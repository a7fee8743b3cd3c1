#pragma once
// The overview map of the chart of nuclides without its window: the miniature of N 0..179 and Z 0..111
// scaled to fit the window inside its margins, the box around the current fragment, and the eleven hot
// areas (1 the miniature, 2..9 paging the chart, 10 the projectile label, 11 the setting-fragment label).
#include "platform/Canvas.h"

#include <array>
#include <optional>

namespace zefo {

struct OverviewLayout {
    static constexpr int kColumns = 180;   // N 0..179
    static constexpr int kRows = 112;      // Z 0..111
    static constexpr int kAreas = 11;
    static constexpr int kFirstAreaCommand = 220;   // area k sends 220 + k; labels send 26204
    static constexpr int kShowCurrentCommand = 26204;

    int width = 0, height = 0;
    int mx = 0, my = 0;            // margins
    double scaleX = 2, scaleY = 2; // pixels per nucleus
    int t = 0, u = 0;              // miniature width and height
    int x0 = 0, y0 = 0;            // the miniature's left column and bottom row
    std::array<Rect, kAreas> areas{};   // inclusive left, top, right, bottom; area k at index k - 1

    static OverviewLayout Of(int W, int H);

    // The first area 1..11 that holds the point (the labels first), or 0 for none.
    int AreaAt(int x, int y) const;
    // The command a click sends for that area: 26204 for the labels, 220 + area otherwise (230 for none).
    int CommandOfArea(int area) const;
    // The nucleus of a point on the miniature.
    struct Nucleus {
        int Z = 0, N = 0;
    };
    Nucleus NucleusAt(int x, int y) const;
    // The box around a nucleus (Z cut at 111, N at 169).
    Rect BoxOf(int Z, int N) const;
};

} // namespace zefo
