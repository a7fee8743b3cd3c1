// A plot painted on a recording canvas: its layout from the window's units, and what the data-set painter
// draws for each curve mode, the missing values, the logarithmic cuts, the weights, the legend, the
// fit-quality box and printing.
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};

using Op = RecordingCanvas::Op;

// A window of 1000 x 1000 units on 1000 x 1000 pixels (y up), the plot over the whole of it.
struct Painted {
    RecordingCanvas dc;
    explicit Painted(TMyPlot& plot, bool printing = false, int lineUnit = 2)
    {
        dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
        plot.Paint(dc, 35, lineUnit, false, false, PlotPaintSettings{.printing = printing, .yTitleEscapement = 2700});
    }
    // The items drawn with a pen of this colour (lines and polylines).
    std::vector<const RecordingCanvas::Item*> lines(Color color) const
    {
        std::vector<const RecordingCanvas::Item*> out;
        for (const auto& item : dc.items())
            if ((item.op == Op::Line || item.op == Op::Polyline) && item.state.pen.color == color)
                out.push_back(&item);
        return out;
    }
    // Segments drawn in a colour: a line is one, a polyline of k points k - 1.
    int segments(Color color) const
    {
        int n = 0;
        for (const auto* item : lines(color))
            n += item->op == Op::Line ? 1 : static_cast<int>(item->points.size()) - 1;
        return n;
    }
    std::vector<std::string> texts() const { return dc.texts(); }
    // The legend labels are drawn a character at a time: the characters joined, in drawing order.
    std::string allText() const
    {
        std::string out;
        for (const auto& item : dc.items())
            if (item.op == Op::Text)
                out += item.text;
        return out;
    }
    int count(Op op) const
    {
        return static_cast<int>(std::count_if(dc.items().begin(), dc.items().end(),
                                              [op](const auto& item) { return item.op == op; }));
    }
};

distribution2 Curve(double x0, double x1, int n, const std::function<double(double)>& f, const char* name = nullptr)
{
    distribution2 d(x0, x1, n, "u", name);
    for (int i = 0; i <= n; ++i)
        d.SetBin(i, f(d.GetGridX(i)));
    return d;
}

// A plot of one or more tabulated curves, x 0..10 and y 0..10, linear, legend and colours as given.
void Attach(TMyPlot& plot, const std::vector<const distribution2*>& curves, std::vector<double> weights,
            std::vector<const char*> names, int curveMode, int legendMode = 1, bool markers = false)
{
    plot.AttachDistributions2(static_cast<int>(curves.size()), curves.data(), names.data(), weights.data(),
                              legendMode, true, curveMode, markers);
}

} // namespace

TEST(PlotPaint, LayoutFollowsTheFrameAndTheWindowUnits)
{
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 500, 0, 2, 0, 10, 0, 10, false, false, false);   // 500 window units wide
    Painted painted(plot);
    EXPECT_EQ(plot.lineWidth, 40);                      // 2 x (10000 / 500) x 10 x 0.1
    EXPECT_EQ(plot.fontUnit, 350);                      // 35 x 10000 / 1000
    EXPECT_EQ(plot.textStyles[0].height, 315);
    EXPECT_EQ(plot.textStyles[1].height, 280);
    EXPECT_EQ(plot.textStyles[3].height, 210);
    EXPECT_EQ(plot.axisBox.top, 10000 - 4 * 40);
    EXPECT_EQ(plot.axisBox.right, 10000 - 3 * 40);
    EXPECT_EQ(plot.axisBox.bottom, 6 * 40 + 315 + 280);
    // The recording canvas's characters are half their height wide: 140 plot units; sx / sy = 2.
    EXPECT_EQ(plot.axisBox.left, 3 * 40 + 315 + 5 * 140 * 2);
    // The box on the device: plot units of the left half of the window.
    EXPECT_EQ(plot.boxOnDevice.right, (10000 - 120) / 20);
    EXPECT_EQ(plot.boxOnDevice.top, 1000 - (10000 - 160) / 10);
    // The last item outlines the axis box with the line width, and the canvas's mapping is back.
    const auto& last = painted.dc.items().back();
    EXPECT_EQ(last.op, Op::Polyline);
    EXPECT_EQ(last.state.pen.width, 40);
    EXPECT_EQ(painted.dc.mapping(), Mapping::yUp(1000, 1000, 1000, 1000));

    Painted small(plot, false, 1);
    EXPECT_EQ(plot.lineWidth, 20);
}

TEST(PlotPaint, AnInvisibleOrFlatPlotDrawsNothing)
{
    struct Row { const char* what; bool visible; Rect frame; };
    const Row rows[] = {
        {"not visible", false, {0, 1000, 1000, 0}},
        {"a frame without width", true, {500, 1000, 500, 0}},
        {"a frame without height", true, {0, 400, 1000, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
        plot.visible = row.visible;
        plot.frame = row.frame;
        Painted painted(plot);
        EXPECT_TRUE(painted.dc.items().empty());
    }
}

TEST(PlotPaint, InterpolatedCurvesTakeAtLeastAHundredSteps)
{
    struct Row { int bins; int curveMode; int steps; };
    const Row rows[] = {{30, 3, 100}, {80, 3, 160}, {30, 1, 100}, {50, 2, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bins) + " bins, mode " + std::to_string(row.curveMode));
        const distribution2 curve = Curve(0, 10, row.bins, [](double x) { return 2 + 0.5 * x; });
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, -1, 11, 0, 10, false, false, false);
        Attach(plot, {&curve}, {1.0}, {"line"}, row.curveMode, 2);
        Painted painted(plot);
        EXPECT_EQ(painted.segments(kRed), row.steps);
        EXPECT_EQ(painted.lines(kRed).size(), 1u);   // in one piece
    }
}

TEST(PlotPaint, ACurveOutsideTheScaleIsNotDrawn)
{
    const distribution2 curve = Curve(20, 30, 10, [](double) { return 5.0; });
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    Attach(plot, {&curve}, {1.0}, {"away"}, 3);
    Painted painted(plot);
    EXPECT_EQ(painted.segments(kRed), 1);            // only the legend's sample line
}

TEST(PlotPaint, CurvePointsLandWhereTheScaleSays)
{
    const distribution2 curve = Curve(0, 10, 10, [](double x) { return x; });
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, -2, 12, -2, 12, false, false, false);
    Attach(plot, {&curve}, {0.5}, {"half"}, 0);
    Painted painted(plot);
    const auto* line = painted.lines(kRed).front();
    ASSERT_EQ(line->points.size(), 11u);
    const Rect& box = plot.axisBox;
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // x = i over -2..12, y = i / 2 (the weight) over -2..12
        EXPECT_NEAR(line->points[i].x, box.left + (box.right - box.left) * (i + 2) / 14.0, 1.0);
        EXPECT_NEAR(line->points[i].y, box.bottom + (box.top - box.bottom) * (0.5 * i + 2) / 14.0, 1.0);
    }
}

TEST(PlotPaint, MissingValuesAndLogarithmicZerosBreakTheLine)
{
    struct Row { const char* what; bool yLog; double missingAt; double zeroAt; int pieces; int segments; };
    const Row rows[] = {
        {"a -777 in the middle splits the line", false, 5, -1, 2, 8},
        {"a -777 at the start", false, 0, -1, 1, 9},
        {"a 0 on a logarithmic axis is never connected", true, -1, 5, 2, 8},
        {"no break", false, -1, -1, 1, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const distribution2 curve = Curve(0, 10, 10, [&](double x) {
            return x == row.missingAt ? kMissingValue : x == row.zeroAt ? 0.0 : 1.0 + x;
        });
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, -1, 11, 0.5, 20, row.yLog, false, false);
        Attach(plot, {&curve}, {1.0}, {"c"}, 0, 2);
        Painted painted(plot);
        EXPECT_EQ(static_cast<int>(painted.lines(kRed).size()), row.pieces);
        EXPECT_EQ(painted.segments(kRed), row.segments);
    }
}

TEST(PlotPaint, ALineLeavingTheBoxStopsAtItsEdge)
{
    // 1, 2, 30, 4 on a y range up to 10: the line runs to the top edge, but does not come back from it.
    const distribution2 curve = Curve(0, 3, 3, [](double x) { return x == 2 ? 30.0 : x + 1; });
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, -1, 4, 0, 10, false, false, false);
    Attach(plot, {&curve}, {1.0}, {"c"}, 0, 2);
    Painted painted(plot);
    ASSERT_EQ(painted.lines(kRed).size(), 1u);
    const auto& points = painted.lines(kRed).front()->points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].y, plot.axisBox.top);
}

TEST(PlotPaint, WeightsDecideWhatIsDrawnAndListed)
{
    const distribution2 a = Curve(0, 10, 10, [](double) { return 2.0; });
    const distribution2 b = Curve(0, 10, 10, [](double) { return 4.0; });
    const distribution2 c = Curve(0, 10, 10, [](double) { return 6.0; });
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, -1, 11, 0, 10, false, false, false);
    Attach(plot, {&a, &b, &c}, {1.0, 1.0, 1.0}, {"Alpha", "Beta", "Gamma"}, 0);
    plot.dataSets[1].weight = 0.0;
    plot.dataSets[2].weight = kMissingValue;
    Painted painted(plot);
    const std::string text = painted.allText();
    EXPECT_NE(text.find("Alpha"), std::string::npos);
    EXPECT_NE(text.find("Beta"), std::string::npos);      // weight 0: listed
    EXPECT_EQ(text.find("Gamma"), std::string::npos);     // weight -777: not listed
    EXPECT_EQ(painted.segments(kRed), 10 + 1);             // curve and sample line of set 0
    EXPECT_EQ(painted.segments(kBlue), 1);                 // set 1: only its sample line
    EXPECT_TRUE(painted.lines(Color{0, 0, 0}).size() > 0);
    // Set 2 (black) draws no curve: every black line is the frame, the axes or a tick.
    for (const auto* line : painted.lines(Color{0, 0, 0}))
        EXPECT_NE(line->state.pen.style, PenStyle::Dot);   // set 2 would be dotted
}

TEST(PlotPaint, LegendModes)
{
    const distribution2 a = Curve(0, 10, 10, [](double x) { return x < 5 ? x : 10 - x; });
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
        Attach(plot, {&a}, {1.0}, {"Peak"}, 0, mode);
        Painted painted(plot);
        const bool box = std::any_of(painted.dc.items().begin(), painted.dc.items().end(), [](const auto& item) {
            return item.op == Op::Rectangle && item.state.pen.color == Color{0, 0, 255};
        });
        EXPECT_EQ(box, mode == 1);
        EXPECT_EQ(painted.allText().find("Peak") != std::string::npos, mode != 2);
        if (mode == 0) {
            // Centred above the maximum (x = 5, y = 5) by the legend text height and 2.
            const auto first = std::find_if(painted.dc.items().begin(), painted.dc.items().end(),
                                            [](const auto& item) { return item.op == Op::Text && item.text == "P"; });
            ASSERT_NE(first, painted.dc.items().end());
            const int centreX = plot.XToLogical(5.0), peakY = plot.YToLogical(5.0);
            EXPECT_EQ(first->points[0].y, peakY + plot.textStyles[3].height + 2);
            EXPECT_LT(first->points[0].x, centreX);
        }
    }
}

TEST(PlotPaint, LabelsOfCurvesThatPeakTogetherStandApart)
{
    // The methods of one chain peak at one nucleus: their names stack instead of being written over one
    // another, each whole and inside the box. The recording canvas makes a character half its height wide.
    struct Row { const char* what; double peak; };
    const Row rows[] = {{"room above the maxima", 5.0}, {"maxima at the top: the names go below", 9.6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const distribution2 a = Curve(0, 10, 10, [&](double x) { return x == 5 ? row.peak : 1.0; });
        const distribution2 b = Curve(0, 10, 10, [&](double x) { return x == 5 ? row.peak - 0.05 : 1.5; });
        const distribution2 c = Curve(0, 10, 10, [&](double x) { return x == 5 ? row.peak - 0.1 : 2.0; });
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
        Attach(plot, {&a, &b, &c}, {1.0, 1.0, 1.0}, {"Epax", "Abrasion", "Modified Epax"}, 0, 0);
        Painted painted(plot);
        struct Label { std::string text; Rect cell{1 << 30, -(1 << 30), -(1 << 30), 1 << 30}; };
        std::vector<std::pair<Color, Label>> labels;
        for (const auto& item : painted.dc.items()) {
            if (item.op != Op::Text || std::abs(item.state.font.height) != std::abs(plot.textStyles[3].height))
                continue;
            auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.first == item.state.textColor; });
            if (it == labels.end())
                it = labels.insert(labels.end(), {item.state.textColor, Label{}});
            const int h = std::abs(item.state.font.height), w = static_cast<int>(item.text.size()) * h / 2;
            Label& l = it->second;
            l.text += item.text;
            l.cell = {std::min(l.cell.left, item.points[0].x), std::max(l.cell.top, item.points[0].y),
                      std::max(l.cell.right, item.points[0].x + w), std::min(l.cell.bottom, item.points[0].y - h)};
        }
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0].second.text, "Epax");
        EXPECT_EQ(labels[1].second.text, "Abrasion");
        EXPECT_EQ(labels[2].second.text, "Modified Epax");
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const Rect& p = labels[i].second.cell;
            EXPECT_GE(p.bottom, plot.axisBox.bottom);
            EXPECT_LE(p.top, plot.axisBox.top);
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                const Rect& q = labels[j].second.cell;
                const bool apart = p.right <= q.left || q.right <= p.left || p.top <= q.bottom || q.top <= p.bottom;
                EXPECT_TRUE(apart) << labels[i].second.text << " meets " << labels[j].second.text;
            }
        }
    }
}

TEST(PlotPaint, TheReferenceSetIsLightRedAndTwiceAsWide)
{
    distribution2 setting = Curve(0, 10, 10, [](double) { return 3.0; }, "Reglage");
    const distribution2 other = Curve(0, 10, 10, [](double) { return 6.0; });
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, -1, 11, 0, 10, false, false, false);
    Attach(plot, {&other, &setting}, {1.0, 1.0}, {"other", "setting"}, 0, 2);
    Painted painted(plot);
    const int w = (plot.lineWidth / 4 + 1) * plot.lineWidthFactor;
    const auto red = painted.lines(kRed);
    ASSERT_EQ(red.size(), 2u);                  // set 0 (colour 0) and the reference set
    EXPECT_EQ(red[0]->state.pen.width, static_cast<int>(1.2 * w));
    EXPECT_EQ(red[1]->state.pen.width, 2 * w);
    EXPECT_EQ(red[1]->state.pen.style, PenStyle::Solid);
}

TEST(PlotPaint, PrintingWidensPensAndBlackensLegendTexts)
{
    const distribution2 a = Curve(0, 10, 10, [](double) { return 4.0; });
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, -1, 11, 0, 10, false, false, false);
        Attach(plot, {&a}, {1.0}, {"Legend"}, 0);
        Painted painted(plot, printing);
        int w = plot.lineWidth / 4 + 1;
        if (printing)
            w = static_cast<int>(1.2 * w);
        w *= plot.lineWidthFactor;
        EXPECT_EQ(painted.lines(kRed).front()->state.pen.width, static_cast<int>(1.2 * w));
        const auto legendL = std::find_if(painted.dc.items().begin(), painted.dc.items().end(),
                                          [](const auto& item) { return item.op == Op::Text && item.text == "L"; });
        ASSERT_NE(legendL, painted.dc.items().end());
        EXPECT_EQ(legendL->state.textColor, printing ? (Color{0, 0, 0}) : kRed);
    }
}

TEST(PlotPaint, MarkersAndErrorBars)
{
    const distribution2 a = Curve(0, 4, 4, [](double) { return 5.0; });
    distribution errors(0, 4, 4);
    errors.SetBin(2, 1.0);
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, -1, 5, 0, 10, false, false, false);
    Attach(plot, {&a}, {1.5}, {"m"}, 6, 2, true);   // no lines, markers only
    Painted plain(plot);
    EXPECT_EQ(plain.segments(kRed), 0);
    EXPECT_EQ(plain.count(Op::Rectangle), 1 + 5);    // the axis frame and one marker per point

    plot.SetReferenceDistribution(0, &errors);
    Painted withErrors(plot);
    // One error bar at point 2: a vertical line of +-1 around 7.5 (the error is not weighted), two ticks.
    const auto red = withErrors.lines(kRed);
    ASSERT_EQ(red.size(), 3u);
    EXPECT_EQ(red[0]->points[0].y, plot.YToLogical(8.5));
    EXPECT_EQ(red[0]->points[1].y, plot.YToLogical(6.5));
    // Markers of a set with vertical errors are white and larger.
    const auto marker = std::find_if(withErrors.dc.items().begin(), withErrors.dc.items().end(),
                                     [](const auto& item) { return item.op == Op::Rectangle && item.state.brush.color == Color{255, 255, 255} && item.state.pen.color == kRed; });
    ASSERT_NE(marker, withErrors.dc.items().end());
    EXPECT_EQ(marker->rect.right - marker->rect.left, 6 * plot.lineWidth);
}

TEST(PlotPaint, HistogramsStepAroundTheirPoints)
{
    // Points at x = 0, 1, 2 with values 1, 3, 2: steps at the midpoints between them.
    const distribution2 a = Curve(0, 2, 2, [](double x) { return x == 0 ? 1.0 : x == 1 ? 3.0 : 2.0; });
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, -1, 3, 0, 4, false, false, false);
    Attach(plot, {&a}, {1.0}, {"h"}, 4, 2);
    Painted painted(plot);
    const auto red = painted.lines(kRed);
    // The first bin has no rise; then rise, step, rise, step: 1 + 2 + 2 segments.
    ASSERT_EQ(red.size(), 5u);
    EXPECT_EQ(red[0]->points[0], (Point{plot.XToLogical(-0.5), plot.YToLogical(1.0)}));
    EXPECT_EQ(red[0]->points[1], (Point{plot.XToLogical(0.5), plot.YToLogical(1.0)}));
    EXPECT_EQ(red[1]->points[0], (Point{plot.XToLogical(0.5), plot.YToLogical(1.0)}));
    EXPECT_EQ(red[1]->points[1], (Point{plot.XToLogical(0.5), plot.YToLogical(3.0)}));
    EXPECT_EQ(red[4]->points[1], (Point{plot.XToLogical(2.5), plot.YToLogical(2.0)}));

    plot.curveMode = 5;
    Painted vertical(plot);
    EXPECT_GT(vertical.segments(kRed), 0);
}

TEST(PlotPaint, TheFitQualityBoxNeedsNearBestPoints)
{
    for (const int nearBest : {0, 7}) {
        SCOPED_TRACE(nearBest);
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
        plot.kind = kPlotDistributions2;
        plot.chi2 = {12, nearBest, 1.5, 2.5, 0.1, 0.2, "Fit"};
        Painted painted(plot);
        const std::string text = painted.allText();
        EXPECT_EQ(text.find("this plot") != std::string::npos, nearBest != 0);
        EXPECT_EQ(text.find("N = 7") != std::string::npos, nearBest != 0);
        EXPECT_EQ(text.find("Chi2 = 1.50e+00") != std::string::npos, nearBest != 0);
    }
}

// Thirty-odd fragments in a plot of half a window: the legend wraps into columns instead of losing the
// entries below the box, and every entry's text lies inside the axis box, none cut at its right edge.
TEST(PlotPaint, ALongLegendWrapsIntoColumnsInsideTheBox)
{
    constexpr int kSets = 40;
    std::vector<distribution2> curves;
    curves.reserve(kSets);
    std::vector<std::string> names;
    for (int i = 0; i < kSets; ++i) {
        curves.push_back(Curve(0, 10, 10, [i](double) { return 0.1 * i; }));
        names.push_back("$" + std::to_string(30 + i) + "$S:100.0%");
    }
    std::vector<const distribution2*> pointers;
    std::vector<const char*> texts;
    for (int i = 0; i < kSets; ++i) {
        pointers.push_back(&curves[static_cast<std::size_t>(i)]);
        texts.push_back(names[static_cast<std::size_t>(i)].c_str());
    }
    TMyPlot plot(Options{});
    plot.SetFrame(500, 1000, 1000, 500, 2, 0, 10, 0, 10, false, false, false);   // a quarter of the window
    Attach(plot, pointers, std::vector<double>(kSets, 1.0), texts, 0);
    Painted painted(plot);
    const Rect& box = plot.axisBox;
    int percents = 0;
    std::vector<int> columns;
    for (const auto& item : painted.dc.items()) {
        if (item.op != Op::Text)
            continue;
        if (item.text == "%") {
            ++percents;
            EXPECT_LE(item.points[0].x, box.right);
        }
        if (item.text == ":" && std::find(columns.begin(), columns.end(), item.points[0].x) == columns.end())
            columns.push_back(item.points[0].x);
    }
    EXPECT_EQ(percents, kSets) << "every entry is written";
    EXPECT_GE(columns.size(), 2u) << "in more than one column";
    for (const auto& item : painted.dc.items())
        if (item.op == Op::Rectangle && item.state.pen.color == Color{0, 0, 255}) {
            EXPECT_GE(item.rect.left, box.left);
            EXPECT_LE(item.rect.right, box.right);
        }
}

// The legend of the stopping-power plot (six long model names) in a whole window: the legend box lies
// inside the axis box, off its right edge, and every text of it ends inside the legend box, none running
// into its border or past the box's edge.
TEST(PlotPaint, ALegendOfLongNamesHoldsItsTextsWhole)
{
    const char* names[] = {"0 - [He-base] F.Hubert et al, AD&ND Tables 46(1990)1",
                           "1 - [H -base] J.F.Ziegler et al, Pergamon Press, NY (low energy)",
                           "2 - ATIMA 1.2  LS-theory (recommended for high energy)",
                           "3 - ATIMA 1.2  without LS-correction",
                           "4 - electrical component of [1] - J.F.Ziegler et al",
                           "5 - nuclear component of [1] - J.F.Ziegler et al"};
    std::vector<distribution2> curves;
    for (int i = 0; i < 6; ++i)
        curves.push_back(Curve(0, 10, 10, [i](double x) { return 1.0 + 0.1 * i * x; }));
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    // In a window wider than tall a character is narrow in the plot's units: 8 of its 1000.
    plot.textStyles[3].width = 8;
    Attach(plot, {&curves[0], &curves[1], &curves[2], &curves[3], &curves[4], &curves[5]},
           std::vector<double>(6, 1.0), {names, names + 6}, 0);
    Painted painted(plot);
    const Rect& box = plot.axisBox;
    const auto legend =
        std::find_if(painted.dc.items().begin(), painted.dc.items().end(), [](const auto& item) {
            return item.op == Op::Rectangle && item.state.pen.color == Color{0, 0, 255};
        });
    ASSERT_NE(legend, painted.dc.items().end());
    EXPECT_LT(legend->rect.right, box.right);
    EXPECT_GE(legend->rect.left, box.left);
    int texts = 0;
    for (const auto& item : painted.dc.items()) {
        if (item.op != Op::Text || item.points[0].y > legend->rect.top ||
            item.points[0].y < legend->rect.bottom)
            continue;
        ++texts;
        painted.dc.setFont(item.state.font);
        const int end = item.points[0].x + painted.dc.textExtent(item.text).cx;
        EXPECT_LT(end, legend->rect.right) << item.text;
    }
    EXPECT_GE(texts, 6);
}
