#include "views/ListScroller.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
// A 10-point fixed-pitch font at 96 dpi: 8 pixels a column, 15 a line, no leading.
constexpr ListTextMetrics kMetrics{0, 8, 15, 0};
} // namespace

TEST(ListScroller, UnitsPagesAndRangesFollowTextAndClient)
{
    struct Row {
        const char* what;
        ListTextMetrics metrics;
        int longest, count, clientWidth, clientHeight;
        int xPage, yPage, xRange, yRange;
    };
    const Row rows[] = {
        // Ranges are whole pages past the text: 1515 pixels high in pages of 600 give 1 + 2 pages.
        {"100 lines of 80 columns", kMetrics, 80, 100, 800, 600, 100, 40, 100, 120},
        {"wide text", kMetrics, 1023, 10, 800, 600, 100, 40, 1000, 80},
        {"leading and extra spacing", {1, 8, 15, 2}, 9, 5, 90, 85, 10, 5, 10, 10},
        {"32000 lines", kMetrics, 100, 32000, 1600, 900, 200, 60, 200, 32040},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ListScroller s;
        s.UpdateMetrics(row.metrics, row.longest, row.count, row.clientWidth, row.clientHeight);
        EXPECT_EQ(s.xUnit, row.metrics.maxCharWidth + row.metrics.extra);
        EXPECT_EQ(s.yUnit, row.metrics.charHeight + row.metrics.leading);
        EXPECT_EQ(s.xPage, row.xPage);
        EXPECT_EQ(s.yPage, row.yPage);
        EXPECT_EQ(s.xRange, row.xRange);
        EXPECT_EQ(s.yRange, row.yRange);
        EXPECT_EQ(s.xLine, 1);   // an arrow key moves one column
        EXPECT_EQ(s.yLine, 1);   // and one line
    }
}

TEST(ListScroller, WithoutLinesOrPageTheRangesStay)
{
    ListScroller s;
    s.UpdateMetrics(kMetrics, 80, 0, 800, 600);   // an empty window leaves the scrolling alone
    EXPECT_EQ(s, (ListScroller{.totalWidth = 8 * 81, .totalHeight = 15}));

    s.UpdateMetrics(kMetrics, 80, 100, 800, 600);
    const ListScroller before = s;
    s.UpdateMetrics(kMetrics, 80, 100, 800, 10);   // lower than one line
    EXPECT_EQ(s.yPage, 0);
    EXPECT_EQ(s.yRange, before.yRange);
    EXPECT_EQ(s.xRange, before.xRange);
    s.UpdateMetrics(kMetrics, 80, 100, 5, 600);    // narrower than one column
    EXPECT_EQ(s.xPage, 0);
    EXPECT_EQ(s.xRange, before.xRange);
}

TEST(ListScroller, ScrollsWithinTheRangeAndDrawsOnePage)
{
    ListScroller s;
    s.UpdateMetrics(kMetrics, 80, 100, 800, 600);
    s.scrollBy(0, s.yPage);   // Page Down
    EXPECT_EQ(s.yPos, 40);
    EXPECT_EQ(s.firstVisibleLine(), 40);
    EXPECT_EQ(s.endVisibleLine(100), 80);
    EXPECT_EQ(s.lineTop(kMetrics, 41), 15);
    s.scrollBy(0, s.yPage);
    EXPECT_EQ(s.endVisibleLine(100), 100);   // the last page is short
    s.scrollTo(0, 100);                        // End: to the line count, within the range
    EXPECT_EQ(s.yPos, 100);
    EXPECT_EQ(s.endVisibleLine(100), 100);    // past the text: nothing drawn
    s.scrollTo(-5, 100000);
    EXPECT_EQ(s.xPos, 0);
    EXPECT_EQ(s.yPos, s.yRange);
    s.scrollTo(3, 0);
    EXPECT_EQ(s.lineLeft(kMetrics), -24);

    s.UpdateMetrics(kMetrics, 80, 100, 800, 6000);   // a taller client shrinks the range: clamped
    EXPECT_LE(s.yPos, s.yRange);
}
