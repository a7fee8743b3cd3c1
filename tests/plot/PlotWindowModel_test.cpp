// The plot window's model: text sizes from the window size, the plots it makes and the display modes it
// reads, its labels, and the texts it paints around the plots.
#include "plot/PlotWindowModel.h"

#include "options/Options.h"
#include "platform/RecordingCanvas.h"
#include "plot/TMyPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace zefo;

namespace {

using Op = RecordingCanvas::Op;

// The texts of a paint, each drawn text run joined into lines by the y it was drawn at.
struct PaintedWindow {
    RecordingCanvas dc;
    PaintedWindow(PlotWindowModel& window, const s_option& option, int width = 1025, int height = 1000)
    {
        PlotWindowPaint paint;
        paint.mainCaption = " Z E F O ++   [Noname]";
        paint.now.tm_mday = 3;
        paint.now.tm_mon = 4;
        paint.now.tm_year = 124;
        paint.now.tm_hour = 9;
        paint.now.tm_min = 5;
        paint.now.tm_sec = 7;
        paint.option = &option;
        window.PaintWindow(dc, {0, 0, width, height}, paint);
    }
    // The characters drawn at one y in one colour, left to right.
    std::string line(int y, Color color) const
    {
        std::vector<const RecordingCanvas::Item*> items;
        for (const auto& item : dc.items())
            if (item.op == Op::Text && item.points[0].y == y && item.state.textColor == color)
                items.push_back(&item);
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->points[0].x < b->points[0].x; });
        std::string out;
        for (const auto* item : items)
            out += item->text;
        return out;
    }
    bool hasText(const std::string& text, Color color) const
    {
        for (const auto& item : dc.items())
            if (item.op == Op::Text && item.state.textColor == color && line(item.points[0].y, color) == text)
                return true;
        return false;
    }
    // The first text item in a colour.
    const RecordingCanvas::Item* firstText(Color color) const
    {
        for (const auto& item : dc.items())
            if (item.op == Op::Text && item.state.textColor == color)
                return &item;
        return nullptr;
    }
};

constexpr Color kMagenta{255, 0, 255}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{32, 136, 32}, kGrey{128, 128, 128};

} // namespace

TEST(PlotWindowModel, TextSizesFollowTheWindowSize)
{
    struct Row { int width, height; bool printing; int fontSize, lineUnit; };
    const Row rows[] = {
        {1600, 900, false, 35, 2},   // min(35, max(80, 60))
        {400, 300, false, 20, 2},    // min(35, max(20, 20))
        {300, 600, false, 35, 2},    // 600 / 250 + 1 = 3, capped at 2
        {200, 200, false, 13, 1},    // max(10, 13)
        {500, 400, true, 20, 2},     // a printout: width / 25 and height / 20
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        PlotWindowModel window(kGraphCurves, 1, 35);
        window.ResizeTexts(row.width, row.height, row.printing, 35);
        EXPECT_EQ(window.fontSize, row.fontSize);
        EXPECT_EQ(window.lineUnit, row.lineUnit);
        EXPECT_EQ(window.paintWidth, row.width);
        EXPECT_EQ(window.smallFont.height, 4 * row.fontSize / 8);
        EXPECT_EQ(window.titleFont.height, 10 * row.fontSize / 8);
        EXPECT_EQ(window.labelFont.height, 6 * row.fontSize / 8);
    }
    PlotWindowModel window(kGraphCurves, 1, 35);
    window.ResizeTexts(0, 0, false, 41);                      // sent by the text-size commands
    EXPECT_EQ(window.fontSize, 41);
}

TEST(PlotWindowModel, ThreeVisiblePlotsTakeSmallerFonts)
{
    PlotWindowModel window(kGraphCurves, 1, 35);
    window.CreatePlots(3, false, Options{});
    window.ResizeTexts(1600, 900, false, 35);
    EXPECT_EQ(window.smallFont.height, 3 * 35 / 8);
    EXPECT_EQ(window.titleFont.height, 8 * 35 / 8);
    EXPECT_EQ(window.labelFont.height, 5 * 35 / 8);
    window.plots[2]->visible = false;
    window.ResizeTexts(1600, 900, false, 35);
    EXPECT_EQ(window.titleFont.height, 10 * 35 / 8);
}

TEST(PlotWindowModel, MoreThanSixPlotsDisableTheToolsThatOfferSix)
{
    for (const int count : {1, 6, 7}) {
        SCOPED_TRACE(count);
        PlotWindowModel window(kGraphCurves, 1, 35);
        Options options;
        options.DefaultPlotLineWidthFactor = 3;
        EXPECT_EQ(window.CreatePlots(count, false, options), count);
        for (const int id : {kCmSaveAsText, kCmAxisScales, kCmStatistics})
            EXPECT_EQ(window.ToolCommandEnabled(id), count <= 6);
        EXPECT_TRUE(window.ToolCommandEnabled(12030));
        for (const auto& plot : window.plots)
            EXPECT_EQ(plot->lineWidthFactor, 3);
    }
}

TEST(PlotWindowModel, DisplayModesComeFromTheOptions)
{
    struct Row {
        const char* what;
        int plotsChargeStates, plotsReaction, displayChargeState, displayMode;
        bool chargeTexts;
        int chargeStateMode, reactionMode;
        bool fragmentSelection;
    };
    const Row rows[] = {
        {"as the options say", 2, 2, 1, 1, true, 2, 2, true},
        {"summed shown separately in display mode 2", 2, 2, 1, 2, true, 1, 1, false},
        {"summed kept without charge texts", 2, 2, 1, 2, false, 2, 2, false},
        {"charge states off", 1, 0, 0, 1, true, 3, 0, true},
        {"listed charge states select fragments in mode 2", 0, 1, 1, 2, true, 0, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options options;
        options.option.Plots_ChargeStates = row.plotsChargeStates;
        options.option.Plots_Reaction = row.plotsReaction;
        options.option.Display_ChargeState = row.displayChargeState;
        PlotWindowModel window(kGraphCurves, row.displayMode, 35);
        window.CreatePlots(2, row.chargeTexts, options);
        EXPECT_EQ(window.chargeStateMode, row.chargeStateMode);
        EXPECT_EQ(window.reactionMode, row.reactionMode);
        EXPECT_EQ(window.plots[1]->fragmentSelection, row.fragmentSelection);
    }
}

TEST(PlotWindowModel, LabelsTitleAndBlockLabel)
{
    PlotWindowModel window(kGraphCurves, 1, 35);
    EXPECT_EQ(window.plotTitle, "Plot");
    window.SetPlotTitle(nullptr);
    EXPECT_EQ(window.plotTitle, "Plot");
    std::string caller = "apply ZOOM for details";
    const std::string* copy = window.SetLabel(caller.c_str(), 1);
    caller = "changed";
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*copy, "apply ZOOM for details");
    EXPECT_EQ(window.GetLabel(1), copy);
    EXPECT_EQ(window.SetLabel("x", 3), nullptr);
    EXPECT_EQ(window.SetLabel("x", -1), nullptr);
    EXPECT_EQ(window.GetLabel(3), nullptr);
    EXPECT_EQ(window.GetLabel(0), nullptr);

    window.SetBlockLabelName("Wedge");
    EXPECT_EQ(window.blockLabel, "\"Wedge\"");
    window.SetBlockLabelName(std::string(250, 'n').c_str());
    EXPECT_EQ(window.blockLabel->size(), 197u + 2u);
    window.SetBlockLabelName(nullptr);
    EXPECT_FALSE(window.blockLabel);
}

TEST(PlotWindowModel, TitleLabelsAndDateLine)
{
    PlotWindowModel window(kGraphCurves, 1, 35);
    window.ResizeTexts(1025, 1000, false, 35);
    window.SetPlotTitle("Plot 12C range in Be");
    window.SetLabel("first", 0);
    window.SetLabel("third", 2);
    s_option option;
    PaintedWindow painted(window, option);
    // The recording canvas keeps the window units (y up) in which the texts are drawn.
    const int titleTop = 1000 - window.lineUnit;
    const int label0 = titleTop - (window.titleFont.height + window.lineUnit);
    const int label2 = label0 - 2 * (window.labelFont.height + window.lineUnit);
    EXPECT_EQ(painted.line(titleTop, kMagenta), "Plot 12C range in Be");
    EXPECT_EQ(painted.line(label0, kBlue), "first");
    EXPECT_EQ(painted.line(label2, kBlue), "third");
    const int dateTop = window.smallFont.height + window.lineUnit;
    EXPECT_EQ(painted.line(dateTop, kGrey), "03-05-2024  09:05:07");
    EXPECT_EQ(painted.line(dateTop + window.smallFont.height, kGrey), " Z E F O ++   [Noname]");
    EXPECT_EQ(painted.firstText(kGrey)->points[0].x, window.lineUnit);

    window.contourEditing = true;
    PaintedWindow editing(window, option);
    EXPECT_EQ(editing.line(label2, kRed),
              "Left mouse button - add new point;  Right mouse button - close contour");
    EXPECT_EQ(editing.line(label2, kBlue), "");
}

TEST(PlotWindowModel, ChargeStateTexts)
{
    struct Row { int chargeStateMode, reactionMode; const char* first; const char* second; };
    const Row rows[] = {
        {0, 0, "only Z-Q=0,1", "Fusion -> Residual"},
        {1, 1, "all charge states separ.", "all reactions separ."},
        {2, 2, "sum of charge states", "sum of reactions"},
        {3, 0, "without charge states", "Fusion -> Residual"},
    };
    s_option option;
    option.blockChargeOffsets = {0, 1};
    option.Mechanism_Reaction = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        PlotWindowModel window(kGraphCurves, 1, 35);
        window.ResizeTexts(1025, 1000, false, 35);
        window.chargeTexts = true;
        window.chargeStateMode = row.chargeStateMode;
        window.reactionMode = row.reactionMode;
        PaintedWindow painted(window, option);
        const int y = 1000 - window.lineUnit - (window.titleFont.height + window.lineUnit) - 2 * window.lineUnit -
                      2 * window.labelFont.height - window.labelFont.height / 3 + 3;
        EXPECT_EQ(painted.line(y, kGreen), row.first);
        EXPECT_EQ(painted.line(y - 4 * window.smallFont.height / 5, kGreen), row.second);
    }
    PlotWindowModel without(kGraphCurves, 1, 35);
    PaintedWindow painted(without, option);
    EXPECT_EQ(painted.firstText(kGreen), nullptr);
}

TEST(PlotWindowModel, BlockLabelAndWaitText)
{
    s_option option;
    for (const int kind : {kGraphCurves, kGraphIdentification}) {
        SCOPED_TRACE(kind);
        PlotWindowModel window(kind, 1, 35);
        window.ResizeTexts(1025, 1000, false, 35);
        window.SetBlockLabelName("F2");
        PaintedWindow painted(window, option);
        const int top = 1000 - 2 * window.lineUnit;
        // A simulation window that has not started shows no block label.
        EXPECT_EQ(painted.line(top, kGreen), kind == kGraphCurves ? "Yield values" : "");
        if (kind == kGraphCurves) {
            EXPECT_EQ(painted.line(top - 2 * window.labelFont.height, kGreen), "\"F2\"");
        }
    }
    PlotWindowModel window(kGraphCurves, 1, 35);
    window.ResizeTexts(1025, 1000, false, 35);
    window.busy = true;
    PaintedWindow painted(window, option);
    const std::string wait = painted.line(500, kBlue);
    EXPECT_EQ(wait, " Be patient, I'm working ....");
    // Centred on x = 500.
    const auto* first = painted.firstText(kBlue);
    painted.dc.setFont(window.titleFont);
    int right = 0;
    for (const auto& item : painted.dc.items())
        if (item.op == Op::Text && item.points[0].y == 500)
            right = std::max(right, item.points[0].x + painted.dc.textExtent(item.text).cx);
    EXPECT_NEAR((first->points[0].x + right) / 2.0, 500.0, 1.5);
}

TEST(PlotWindowModel, PlotsPaintUnderTheTitleBlock)
{
    PlotWindowModel window(kGraphCurves, 1, 35);
    window.CreatePlots(1, false, Options{});
    window.ResizeTexts(1025, 1000, false, 35);
    window.plots[0]->SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    s_option option;
    PaintedWindow painted(window, option);
    // The plot's 10000 units end where 1000 of the squeezed window space end.
    const int extent = window.PlotSpaceExtent();
    EXPECT_EQ(extent, 1000000 / (1000 - 4 * 2 - window.titleFont.height - 3 * window.labelFont.height));
    const TMyPlot& plot = *window.plots[0];
    const double plotTop_px = 1000.0 - 1000.0 * 1000.0 / extent;
    EXPECT_NEAR(plot.boxOnDevice.top, plotTop_px + 1000.0 * (10000 - plot.axisBox.top) / 10000 * 1000.0 / extent,
                1.0);
    EXPECT_TRUE(window.pictureValid);
    EXPECT_TRUE(window.paintedOnce);
    EXPECT_EQ(window.paintWidth, 1000);
}

TEST(PlotWindowModel, TextsTallerThanTheWindowLeaveThePlotsTheirPlainSpace)
{
    // A text size raised far by the larger-text command: title and labels fill the whole height.
    PlotWindowModel window(kGraphCurves, 1, 400);
    window.CreatePlots(1, false, Options{});
    window.ResizeTexts(0, 0, false, 400);
    window.plots[0]->SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    ASSERT_LE(1000 - 4 * window.lineUnit - window.titleFont.height - 3 * window.labelFont.height, 0);
    EXPECT_EQ(window.PlotSpaceExtent(), 1000);
    s_option option;
    PaintedWindow painted(window, option);
    EXPECT_TRUE(window.pictureValid);
}
