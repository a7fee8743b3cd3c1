#include "app/main_window_layout.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zefo;

TEST(MainWindowLayout, PanelOnTheLeftAndTheChartBesideIt)
{
    const MainViewRects views = LayoutMainViews(4, 4, 280, 1000, 700);
    EXPECT_EQ(views.setup, (Rect{4, 4, 284, 696}));
    EXPECT_EQ(views.chart, (Rect{288, 4, 996, 696}));
    // Narrower than the panel: the chart's rectangle is inverted; nothing else changes.
    const MainViewRects narrow = LayoutMainViews(4, 4, 280, 200, 700);
    EXPECT_EQ(narrow.setup, (Rect{4, 4, 284, 696}));
    EXPECT_EQ(narrow.chart, (Rect{288, 4, 196, 696}));
}

TEST(MainWindowLayout, OptionalViewsSideBySideOverTheChart)
{
    // Panel margins 4, width 280; cells 24 x 24; x0 = 289, the band from y 5 to 4 + 48 + 2 = 54.
    struct Row {
        const char* what;
        int chartClientWidth;
        bool animation, overview, scheme;
        int columns, rows;
        std::optional<Rect> animationRect, overviewRect, schemeRect;
    };
    const Row rows[] = {
        {"all three with room to spare", 700, true, true, true, 8, 2,
         Rect{289, 5, 337, 54}, Rect{337, 5, 433, 54}, Rect{433, 5, 625, 59}},
        {"the overview alone starts at x0", 700, false, true, false, 8, 2,
         std::nullopt, Rect{289, 5, 385, 54}, std::nullopt},
        // xr = 289 + 300 - 16 = 573: the scheme would end at 337 + 96 + 192 = 625 > xr, so it stretches to
        // xr - 1 = 572.
        {"a scheme wider than the room left is stretched to the right limit", 300, true, true, true, 8, 2,
         Rect{289, 5, 337, 54}, Rect{337, 5, 433, 54}, Rect{433, 5, 572, 59}},
        // xr = 289 + 130 - 16 = 403; the scheme's 4 columns would end at 385, leaving 18 < 24: stretched to
        // 402. Its height: 3 rows x 24 + 4 + 2.
        {"less than a cell left of the limit: stretched", 130, false, false, true, 4, 3,
         std::nullopt, std::nullopt, Rect{289, 5, 402, 83}},
        {"a cell or more left: kept", 200, false, false, true, 4, 3,
         std::nullopt, std::nullopt, Rect{289, 5, 385, 83}},
        // Chart client width below the scroll bar: xr = x0 + 1 = 290. Every view stays at least one
        // pixel wide (the animation at least at its left edge).
        {"a chart narrower than its scroll bar", 10, true, true, true, 8, 2,
         Rect{289, 5, 290, 54}, Rect{290, 5, 291, 54}, Rect{291, 5, 292, 59}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OptionalViewsInput in;
        in.mx = 4;
        in.my = 4;
        in.w = 280;
        in.cw = 24;
        in.ch = 24;
        in.chartClientWidth = row.chartClientWidth;
        in.scrollBarWidth = 16;
        in.animation = row.animation;
        in.overview = row.overview;
        in.scheme = row.scheme;
        in.schemeColumns = row.columns;
        in.schemeRows = row.rows;
        const OptionalViewRects out = LayoutOptionalViewRects(in);
        EXPECT_EQ(out.animation, row.animationRect);
        EXPECT_EQ(out.overview, row.overviewRect);
        EXPECT_EQ(out.scheme, row.schemeRect);
    }
}
