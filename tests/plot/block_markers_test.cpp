// Block markers behind the data of plots along the line: their colours, the order of wide and thin
// elements, their extent and labels, and the markers of trace-file elements.
#include "plot/TMyPlot.h"

#include "analysis/MOTER_block.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zefo;

namespace {

using Op = RecordingCanvas::Op;

// A plot over 0..100 m x 0..10 with a flat curve at 5, its markers painted on a recording canvas.
struct MarkedPlot {
    TMyPlot plot{Options{}};
    RecordingCanvas dc;
    explicit MarkedPlot(std::vector<BlockPlotPosition> markers)
    {
        distribution2 flat(0, 100, 10, "m", nullptr);
        for (int i = 0; i <= 10; ++i)
            flat.SetBin(i, 5.0);
        const distribution2* sets[] = {&flat};
        const double weights[] = {1.0};
        plot.AttachDistributions2(1, sets, nullptr, weights, 2, true, 1, false);
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 100, 0, 10, false, false, false);
        plot.SetBlockPositions(markers);
        dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
        plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});
    }
    // Filled rectangles in a marker colour, in drawing order.
    std::vector<const RecordingCanvas::Item*> markers() const
    {
        std::vector<const RecordingCanvas::Item*> out;
        for (const auto& item : dc.items())
            if (item.op == Op::Rectangle && item.state.brush.style == BrushStyle::Solid &&
                item.state.brush.color == item.state.pen.color)
                out.push_back(&item);
        return out;
    }
    const RecordingCanvas::Item* text(const std::string& s) const
    {
        for (const auto& item : dc.items())
            if (item.op == Op::Text && item.text == s)
                return &item;
        return nullptr;
    }
};

} // namespace

TEST(BlockMarkers, ColoursByKindAndTheTraceElementTable)
{
    struct Row { int kind; std::optional<Color> colour; bool wide; };
    for (const Row& row : {Row{0, Color{255, 255, 255}, false}, Row{3, Color{21, 151, 219}, false},
                           Row{5, Color{159, 223, 235}, true}, Row{7, Color{192, 192, 192}, false},
                           Row{11, Color{255, 255, 0}, true}, Row{12, Color{237, 211, 247}, true},
                           Row{17, Color{255, 128, 0}, false}, Row{18, Color{170, 192, 192}, false},
                           Row{19, std::nullopt, false}, Row{-1, std::nullopt, false}}) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(BlockMarkerColor(row.kind), row.colour);
        EXPECT_EQ(IsWideMarker(row.kind), row.wide);
    }
    const int kinds[] = {4, 5, 11, 6, 6, 6, 6, 8, 7, 7, 1, 10, 2, 3, 6, 12, 12, 12};
    for (int type = 0; type < 18; ++type)
        EXPECT_EQ(TraceElementMarkerKind(type), kinds[type]) << type;
    EXPECT_EQ(TraceElementMarkerKind(18), 7);   // an unknown element is drawn as a drift, not read past the table
    EXPECT_EQ(TraceElementMarkerKind(-3), 7);
}

TEST(BlockMarkers, TraceElementsSpanTheHeightOrTheirAperture)
{
    MOTER_block element;
    element.kind = 1;
    element.d2 = 4.0;
    element.d3 = 2.5;
    element.d5 = -30.0;
    element.d6 = 12.0;
    element.name = "Q1";
    struct Row { int mode; double yLow, yHigh; };
    for (const Row& row : {Row{0, -10000, 10000}, Row{1, -10000, 10000}, Row{2, -12, 12}}) {
        SCOPED_TRACE(row.mode);
        const BlockPlotPosition m = BlockPlotPosition::FromTraceElement(element, row.mode);
        EXPECT_EQ(m.kind, 5);
        EXPECT_EQ(m.label, "Q1");
        EXPECT_DOUBLE_EQ(m.xLow, 4.0);   // as given, not reordered
        EXPECT_DOUBLE_EQ(m.xHigh, 2.5);
        EXPECT_DOUBLE_EQ(m.yLow, row.yLow);
        EXPECT_DOUBLE_EQ(m.yHigh, row.yHigh);
    }
}

TEST(BlockMarkers, WideElementsFirstNarrowedByAUnitAndThinOnesOverThem)
{
    MarkedPlot p({{7, nullptr, 10.0, 20.0, kMissingValue, kMissingValue},
                  {5, nullptr, 30.0, 60.0, kMissingValue, kMissingValue},
                  {5, nullptr, 70.0, 70.0, 2.0, 4.0}});
    const auto m = p.markers();
    ASSERT_EQ(m.size(), 3u);
    // The two dipoles come first, then the drift.
    EXPECT_EQ(m[0]->state.brush.color, (Color{159, 223, 235}));
    EXPECT_EQ(m[1]->state.brush.color, (Color{159, 223, 235}));
    EXPECT_EQ(m[2]->state.brush.color, (Color{192, 192, 192}));
    const TMyPlot& plot = p.plot;
    // -777 at both ends: the whole height of the axis box.
    EXPECT_EQ(std::min(m[0]->rect.top, m[0]->rect.bottom), plot.axisBox.bottom);
    EXPECT_EQ(std::max(m[0]->rect.top, m[0]->rect.bottom), plot.axisBox.top);
    EXPECT_EQ(m[0]->rect.left, plot.XToLogical(30.0) + 1);
    EXPECT_EQ(m[0]->rect.right, plot.XToLogical(60.0) - 1);
    // A dipole of no length becomes one unit wide, between its own y limits.
    EXPECT_EQ(m[1]->rect.right - m[1]->rect.left, 1);
    EXPECT_EQ(std::min(m[1]->rect.top, m[1]->rect.bottom), plot.YToLogical(2.0));
    EXPECT_EQ(std::max(m[1]->rect.top, m[1]->rect.bottom), plot.YToLogical(4.0));
    EXPECT_EQ(m[2]->rect.left, plot.XToLogical(10.0));
}

TEST(BlockMarkers, ALabelIsWrittenInWhiteOnlyWhenItFits)
{
    MarkedPlot p({{3, "wide enough", 10.0, 60.0, kMissingValue, kMissingValue},
                  {3, "much too long for it", 70.0, 71.0, kMissingValue, kMissingValue}});
    const auto* fits = p.text("wide enough");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->state.textColor, (Color{255, 255, 255}));
    const TMyPlot& plot = p.plot;
    EXPECT_EQ(fits->points[0].x, (plot.XToLogical(10.0) + plot.XToLogical(60.0)) / 2);
    // Two thirds of the way down from the curve (at 5) to the bottom of the box.
    EXPECT_EQ(fits->points[0].y, (2 * plot.YToLogical(5.0) + plot.axisBox.bottom) / 3);
    EXPECT_EQ(p.text("much too long for it"), nullptr);
}
