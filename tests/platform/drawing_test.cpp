/*
 * Checks label, nuclide symbol, frame and dialog image drawing by running it on a RecordingCanvas
 * and comparing the recorded items with positions worked out by hand. TextsOf reduces a recording
 * to its text items, and ExpectTexts compares these in drawing order, so a changed order of output
 * fails as well as a changed place. Since the canvas measures characters by a fixed rule, the
 * expected numbers do not depend on installed fonts. Several tests also compare the canvas state
 * before and after, because the drawing functions have to leave the caller's pen, brush, font and
 * alignment untouched.
 */
#include "platform/drawing.h"

#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

// The recording canvas measures every character as wide as its font's width, or half its height when the
// width is 0: the label font below (height -12) gives 12 high, 6 wide characters, its small font (-9)
// 9 high and 5 wide.

namespace {

const Font kLabelFont{"Arial", -12};

struct Drawn {
    std::string text;
    Point at;
    // Tells the two fonts of a label apart: -12 is the label font, -9 its small font for raised
    // and lowered characters.
    int fontHeight;
};

// The font height comes from the state recorded with the item, not from the canvas's present
// state, which has been restored by the time the test looks.
std::vector<Drawn> TextsOf(const RecordingCanvas& dc)
{
    std::vector<Drawn> out;
    for (const auto& item : dc.items())
        if (item.op == RecordingCanvas::Op::Text)
            out.push_back({item.text, item.points.at(0), item.state.font.height});
    return out;
}

void ExpectTexts(const RecordingCanvas& dc, const std::vector<Drawn>& expected)
{
    const std::vector<Drawn> drawn = TextsOf(dc);
    // Stops before the loop could index past the end of expected. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(drawn[i].text, expected[i].text);
        EXPECT_EQ(drawn[i].at, expected[i].at);
        EXPECT_EQ(drawn[i].fontHeight, expected[i].fontHeight);
    }
}

} // namespace

TEST(DrawLabelledBox, RaisedAndLoweredPartsFollowThePageDirection)
{
    // Raised: 0.07 x 9 = 0.63 -> 1 toward the page top; lowered: 0.3 x 12 = 3.6 -> 4 toward the bottom.
    RecordingCanvas down;   // device pixels: y grows downward
    // The result is the x after the last character: 100 + 6 + 5 + 6 + 5 = 122, with 5 for the two
    // characters in the small font.
    EXPECT_EQ(DrawLabelledBox(down, 100, 50, "m$p$c~2~", kLabelFont, kLabelLeft, kClipNone, nullptr), 122);
    ExpectTexts(down,
                {{"m", {100, 50}, -12}, {"p", {106, 49}, -9}, {"c", {111, 50}, -12}, {"2", {117, 54}, -9}});

    RecordingCanvas up;
    up.setMapping(Mapping::yUp(1000, 1000, 500, 500));
    EXPECT_EQ(DrawLabelledBox(up, 100, 50, "m$p$c~2~", kLabelFont, kLabelLeft, kClipNone, nullptr), 122);
    // Only the signs of the vertical shifts change against the first canvas: the raised p goes to
    // 50 + 1 and the lowered 2 to 50 - 4. The x positions stay the same.
    ExpectTexts(up,
                {{"m", {100, 50}, -12}, {"p", {106, 51}, -9}, {"c", {111, 50}, -12}, {"2", {117, 46}, -9}});

    // A '$' inside lowered text switches to raised text; markup characters are never drawn.
    RecordingCanvas mixed;
    // After b the second '$' returns to normal, '~' lowers and the last '$' raises, but no
    // character follows, so only two items are recorded.
    DrawLabelledBox(mixed, 0, 0, "~a$b$~$", kLabelFont, kLabelLeft, kClipNone, nullptr);
    ExpectTexts(mixed, {{"a", {0, 4}, -9}, {"b", {5, -1}, -9}});
}

// Left gives 200 + 17 = 217 and right starts at 200 - 17 = 183. The centred label starts at 200 -
// 8 = 192 and returns 200 + 8 = 208, one less than its start plus its width. The unknown alignment
// 7 acts as left.
TEST(DrawLabelledBox, AlignmentPlacesTheLabelAndGivesItsEnd)
{
    // "ab$c$" is 6 + 6 + 5 = 17 wide: odd, so a centred label starts at x - (17 - 1) / 2.
    struct Row { int alignment; int start; int result; } rows[] = {
        {kLabelLeft, 200, 217}, {kLabelCentre, 192, 208}, {kLabelRight, 183, 200}, {7, 200, 217},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.alignment);
        RecordingCanvas dc;
        EXPECT_EQ(DrawLabelledBox(dc, 200, 10, "ab$c$", kLabelFont, row.alignment, kClipNone, nullptr),
                  row.result);
        ASSERT_FALSE(dc.items().empty());
        EXPECT_EQ(dc.items().front().points.at(0).x, row.start);
    }
    RecordingCanvas dc;
    EXPECT_EQ(LabelWidth(dc, "ab$c$", kLabelFont), 17);
    // Markup characters take no width, so a label of nothing else measures 0.
    EXPECT_EQ(LabelWidth(dc, "$$~~", kLabelFont), 0);
}

TEST(DrawLabelledBox, ClipModesLeaveOutTheLabelOrItsCharactersOutside)
{
    // "ab" at (100, 50) covers x 100..112 and y 50..62 on a y-down canvas.
    const Rect fits{100, 50, 112, 62};
    // The b covers x 106..112 and crosses 111, while the a ends at 106. Whole-label clipping
    // therefore drops both and character clipping only the b.
    const Rect oneShortRight{100, 50, 111, 62};
    const Rect oneShortBelow{100, 50, 112, 61};
    const Rect flipped{112, 62, 100, 50};   // corners in the other order: the same rectangle
    struct Row { const char* what; int mode; const Rect* clip; std::vector<std::string> drawn; } rows[] = {
        {"whole label inside", kClipWholeLabel, &fits, {"a", "b"}},
        {"whole label, corners swapped", kClipWholeLabel, &flipped, {"a", "b"}},
        {"one pixel out on the right", kClipWholeLabel, &oneShortRight, {}},
        {"one pixel out at the bottom", kClipWholeLabel, &oneShortBelow, {}},
        {"characters: only the one outside is left out", kClipCharacters, &oneShortRight, {"a"}},
        {"no clipping asked", kClipNone, &oneShortRight, {"a", "b"}},
        {"no rectangle: mode counts as none", kClipWholeLabel, nullptr, {"a", "b"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingCanvas dc;
        // The result is 100 + 6 + 6 = 112 in every row, so a caller can continue after the label
        // even when clipping left out some or all of it.
        EXPECT_EQ(DrawLabelledBox(dc, 100, 50, "ab", kLabelFont, kLabelLeft, row.mode, row.clip), 112);
        std::vector<std::string> drawn;
        for (const auto& t : TextsOf(dc))
            drawn.push_back(t.text);
        EXPECT_EQ(drawn, row.drawn);
    }
}

TEST(DrawLabelledBox, LeavesTheCanvasStateAsItFoundIt)
{
    RecordingCanvas dc;
    dc.setFont({"Times", -20});
    dc.setTextAlign(HAlign::Right, VAlign::Baseline);
    const CanvasState before = dc.state();
    // The raised 2 makes the function switch to the small font, so the comparison below covers a
    // font changed more than once.
    DrawLabelledBox(dc, 0, 0, "x$2$", kLabelFont, kLabelCentre, kClipNone, nullptr);
    EXPECT_EQ(dc.state(), before);
    // Characters are placed by their left top corner whatever alignment the caller had set.
    EXPECT_EQ(dc.items().front().state.hAlign, HAlign::Left);
    EXPECT_EQ(dc.items().front().state.vAlign, VAlign::Top);
}

// Heights become three quarters, cut toward zero: -13 gives -9.75 and then -9, -10 gives -7. A
// positive width shrinks too, 10 to 8 and 5 to 4, while 0 and negative widths pass through
// unchanged, as does the weight.
TEST(SmallLabelFont, ScalesHeightAndAPositiveWidth)
{
    struct Row { int height, width, smallHeight, smallWidth; } rows[] = {
        {-12, 0, -9, 0}, {-13, 10, -9, 8}, {20, 5, 15, 4}, {-10, -3, -7, -3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.height);
        Font f{"Arial", row.height, row.width, 700};
        const Font small = SmallLabelFont(f);
        EXPECT_EQ(small.height, row.smallHeight);
        EXPECT_EQ(small.width, row.smallWidth);
        EXPECT_EQ(small.weight, 700);
    }
}

TEST(EstimateLabelWidth, CountsDollarsAndAThirdOfTheBlanks)
{
    // Two dollars plus a third of the three blanks, 2 + 1 = 3; letters add nothing. The division
    // drops the remainder, so two blanks alone give 0.
    EXPECT_EQ(EstimateLabelWidth("a$b$ c d e"), 3);
    EXPECT_EQ(EstimateLabelWidth("  "), 0);
    EXPECT_EQ(EstimateLabelWidth(""), 0);
}

TEST(DrawNuclideSymbol, SplitsMassSymbolAndSuffix)
{
    // The chart's fonts: normal height 13 (characters 7 wide), small 11 (6 wide); raise 0.1 x 13 -> 1.
    const Font normal{"Arial", -13, 0, 700};
    const Font small{"Arial", -11, 0, 700};
    struct Row { const char* text; const char* mass; const char* symbol; const char* suffix; } rows[] = {
        {"238U", "238", "U", ""},
        {"270Hs", "270", "Hs", ""},                 // above 250: two characters, whatever they are
        {"260*z", "260", "*z", ""},
        {"240*z", "240", "", "*z"},                 // not above 250: only characters from 'A' on
        {"12C+6", "12", "C", "+6"},
        {"4He-abcdefghij", "4", "He", "-abcdefg"},  // at most eight suffix characters
        {"n", "", "n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        RecordingCanvas dc;
        // Widths follow from the canvas rule: 6 for a small character, 7 for a normal one. For
        // "12C+6" the end is 10 + 12 + 7 + 12 = 41.
        const int massWidth = 6 * static_cast<int>(std::string(row.mass).size());
        const int symbolWidth = 7 * static_cast<int>(std::string(row.symbol).size());
        const int suffixWidth = 6 * static_cast<int>(std::string(row.suffix).size());
        EXPECT_EQ(DrawNuclideSymbol(dc, 10, 20, row.text, normal, small),
                  10 + massWidth + symbolWidth + suffixWidth);
        // An empty part must record no text item at all. Each part is drawn as one string, unlike
        // DrawLabelledBox, which draws character by character.
        std::vector<Drawn> expected;
        if (*row.mass)
            expected.push_back({row.mass, {10, 19}, -11});
        if (*row.symbol)
            expected.push_back({row.symbol, {10 + massWidth, 20}, -13});
        if (*row.suffix)
            expected.push_back({row.suffix, {10 + massWidth + symbolWidth, 19}, -11});
        ExpectTexts(dc, expected);
    }

    // On a page with y up the mass number is raised by adding to y.
    RecordingCanvas up;
    up.setMapping(Mapping::yUp(1000, 1000, 500, 500));
    DrawNuclideSymbol(up, 0, 100, "238U", normal, small);
    // The symbol starts after three small digits, 3 x 6 = 18.
    ExpectTexts(up, {{"238", {0, 101}, -11}, {"U", {18, 100}, -13}});
}

TEST(DrawFramedRect, DrawsWithAOnePixelPenAndRestoresPenAndBrush)
{
    RecordingCanvas dc;
    // A wide dashed pen, so that one taken over from the caller would show in the recorded
    // rectangle.
    dc.setPen({{1, 2, 3}, 5, PenStyle::Dash});
    const CanvasState before = dc.state();
    DrawFramedRect(dc, {1, 2, 30, 40}, {200, 200, 0}, {255, 0, 0});
    FillRectWithColor(dc, {0, 0, 5, 5}, {9, 9, 9});
    ASSERT_EQ(dc.items().size(), 2u);
    const auto& rect = dc.items()[0];
    EXPECT_EQ(rect.op, RecordingCanvas::Op::Rectangle);
    EXPECT_EQ(rect.rect, (Rect{1, 2, 30, 40}));
    // The third argument of DrawFramedRect fills the inside and the fourth colours the frame.
    EXPECT_EQ(rect.state.pen, (Pen{{255, 0, 0}, 1, PenStyle::Solid}));
    EXPECT_EQ(rect.state.brush, (Brush{{200, 200, 0}, BrushStyle::Solid}));
    EXPECT_EQ(dc.items()[1].op, RecordingCanvas::Op::FillRect);
    EXPECT_EQ(dc.items()[1].color, (Color{9, 9, 9}));
    EXPECT_EQ(dc.state(), before);

    Size extent;
    dc.setMapping(Mapping::yUp(1000, 1000, 640, 480));
    EXPECT_TRUE(GetViewportExtent(dc, extent));
    // The negative height is how a page with y growing upward shows itself; the width stays
    // positive.
    EXPECT_EQ(extent, (Size{640, -480}));
}

TEST(DrawDialogImage, DrawsLabelsFramesAndAnOuterFrame)
{
    DialogImage image;
    image.labels.push_back({{8, 12}, "Z$2$"});
    image.labels.push_back({{8, 30}, std::string(70, 'w')});
    image.frames = {{10, 10, 50, 40}, {60, 5, 100, 30}};
    RecordingCanvas dc;
    const CanvasState before = dc.state();
    DrawDialogImage(image, dc);

    std::vector<Rect> outlines;
    int drawnW = 0;
    for (const auto& item : dc.items()) {
        if (item.op == RecordingCanvas::Op::Rectangle) {
            outlines.push_back(item.rect);
            // Frames are outlines only; a filled rectangle could cover labels.
            EXPECT_EQ(item.state.brush.style, BrushStyle::Null);
        } else if (item.op == RecordingCanvas::Op::Text) {
            EXPECT_EQ(item.state.font.face, "MS Sans Serif");
            if (item.text == "w")
                ++drawnW;
        }
    }
    EXPECT_EQ(drawnW, 60);   // a label's first 60 characters
    // The frames come in their given order and the outer one last. It runs from 0, 0 to the
    // largest right and bottom edges plus 2, which may belong to different frames: 100 + 2 and 40
    // + 2.
    EXPECT_EQ(outlines, (std::vector<Rect>{{10, 10, 50, 40}, {60, 5, 100, 30}, {0, 0, 102, 42}}));
    const auto texts = TextsOf(dc);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].at, (Point{8, 12}));
    EXPECT_EQ(texts[0].fontHeight, -9);
    // Three quarters of 9 is 6.75, cut to 6.
    EXPECT_EQ(texts[1].fontHeight, -6);   // the raised 2 in the small font
    EXPECT_EQ(dc.state(), before);

    RecordingCanvas empty;
    DrawDialogImage({}, empty);
    ASSERT_EQ(empty.items().size(), 1u);
    // With no frames the largest edges count as 0, which leaves the margin of 2.
    EXPECT_EQ(empty.items()[0].rect, (Rect{0, 0, 2, 2}));
}

// Empty stretches are not reported, yet they still separate: "a$$b" gives two normal runs, not one
// joined "ab". The two bytes of a UTF-8 character outside the markup stay together in one run.
TEST(ForEachLabelRun, SplitsALabelIntoStretchesOfOneKind)
{
    using Run = std::pair<std::string, LabelMode>;
    struct Row { const char* text; std::vector<Run> runs; };
    const Row rows[] = {
        {"plain", {{"plain", LabelMode::Normal}}},
        {"$132$Sn~50~", {{"132", LabelMode::Raised}, {"Sn", LabelMode::Normal}, {"50", LabelMode::Lowered}}},
        {"a$$b", {{"a", LabelMode::Normal}, {"b", LabelMode::Normal}}},
        // One kind at a time: '~' in raised text lowers it, the second '~' returns to normal text.
        {"$x~y~z$w", {{"x", LabelMode::Raised}, {"y", LabelMode::Lowered}, {"z", LabelMode::Normal},
                      {"w", LabelMode::Raised}}},
        {"\xc2\xb1$2", {{"\xc2\xb1", LabelMode::Normal}, {"2", LabelMode::Raised}}},
        {"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::vector<Run> runs;
        // Each run arrives as a view and is copied into a string, so the collected list does not
        // depend on the view's lifetime.
        ForEachLabelRun(row.text, [&](std::string_view run, LabelMode mode) { runs.emplace_back(run, mode); });
        EXPECT_EQ(runs, row.runs);
    }
}
