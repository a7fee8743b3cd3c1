// Two-dimensional plots without a window: the colour scale's count levels and look-ups, the z legend, the
// spectrum painter with its sum, chart cells and their texts, the category file, identification peaks,
// the pixel map, the projections and the contour statistics.
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/RecordingCanvas.h"
#include "plot/two_dimensional.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

using Op = RecordingCanvas::Op;

// Default settings stand for painting on the screen. The one test that paints a printed page
// builds its own PlotPaintSettings with printing set, so this constant can be shared.
constexpr PlotPaintSettings kScreen{};

// The plot painted over a 1000 x 1000 window on 1000 x 1000 pixels (y up); returns the canvas.
void PaintOn(TMyPlot& plot, RecordingCanvas& dc)
{
    // The mapping has to be set before Paint, which draws through it. The tests then read recorded
    // rectangles back by position: plot cells lie left of x = 10000 and the boxes of the z legend
    // start at x = 10200.
    dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
    plot.Paint(dc, 35, 2, false, false, kScreen);
}

// Collects the texts in the order they were drawn. Texts drawn character by character come out as
// one entry per character, not as the whole word.
std::vector<std::string> Texts(const RecordingCanvas& dc)
{
    std::vector<std::string> out;
    for (const auto& item : dc.items())
        if (item.op == Op::Text)
            out.push_back(item.text);
    return out;
}

// Compares whole entries, so it finds a text only if it was drawn in one call. Cell values and
// peak symbols are drawn one character at a time, and the tests for those look for single
// characters instead.
bool HasText(const RecordingCanvas& dc, const std::string& text)
{
    const auto all = Texts(dc);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Binary mode keeps carriage returns and zero bytes exactly as given, which the category file
// tests rely on. The temporary stream is closed at the end of its statement, so the content is on
// disk before the path is returned. A second call with the same name overwrites the file, and the
// caller removes it.
std::filesystem::path TempFile(const std::string& name, const std::string& content)
{
    const auto path = std::filesystem::temp_directory_path() / ("zefo_2d_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

// The largest count is set by hand and the levels are derived from it. The return value of
// RecomputeCountLevels reports whether the levels changed, so the order matters: the first call
// has to return true and only the repeat may return false.
TEST(ColorScale, CountLevelsRunGeometricallyFromOneToTheLargestCount)
{
    TMyPlot plot{Options{}};
    plot.SetKind(20, 1e-20);
    plot.mcLargestCount = 500;
    ASSERT_TRUE(plot.RecomputeCountLevels());
    // Level i is 500 to the power i/14, rounded up to a whole count. For i = 1 that is 1.56,
    // giving 2; for i = 5 it is 9.20, giving 10; for i = 14 it is 500 itself. Rounding to nearest
    // would give 9 at i = 5 and fail here.
    const double expected[15] = {1, 2, 3, 4, 6, 10, 15, 23, 35, 55, 85, 133, 206, 321, 500};
    for (int i = 0; i < 15; ++i) {
        // Tables 1 and 3 are both checked because the count levels must agree in the two; a change
        // that updates one alone would fail here.
        EXPECT_EQ((*plot.levelColors)[1][static_cast<std::size_t>(i)].level, expected[i]) << i;
        EXPECT_EQ((*plot.levelColors)[3][static_cast<std::size_t>(i)].level, expected[i]) << i;
    }
    // The same largest count again changes nothing; a chart has no count levels.
    EXPECT_FALSE(plot.RecomputeCountLevels());
    TMyPlot chart{Options{}};
    chart.SetKind(kPlotChart, 1e-20);
    EXPECT_FALSE(chart.RecomputeCountLevels());
}

// Reached means level <= value and exceeded means level < value, so the two differ only when the
// value equals a level. Both give -1 below the first level. The cell index is the exceeded index
// held within 0 to 14, so it can be used as a table index without a further check.
TEST(ColorScale, LookUpsSeparateReachingFromExceeding)
{
    std::array<ColorLevel, 17> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].level = 10.0 * static_cast<double>(i + 1);   // 10, 20, ... 170
    struct Case {
        double value;
        int reached, exceeded, cellIndex;
    };
    // For 30.0 the third level (index 2) is reached but not exceeded, so the cell takes index 1.
    // At 30.5 all three look-ups agree on 2. At 1000 the table's last index is 16, but the cell
    // index stops at 14.
    const Case cases[] = {
        {5.0, -1, -1, 0},      // below every level
        {10.0, 0, -1, 0},      // equal to the first level
        {30.0, 2, 1, 1},       // equal to a level: the cell painter takes the lower index
        {30.5, 2, 2, 2},
        {1000.0, 16, 16, 14},  // the cell painters consult only the first 15 levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HighestLevelReached(table, c.value), c.reached);
        EXPECT_EQ(HighestLevelExceeded(table, c.value), c.exceeded);
        EXPECT_EQ(CellLevelIndex(table, c.value), c.cellIndex);
    }
}

// The same plot is painted three times: without picture sizes, with them, and with a unit. Each
// paint gets its own canvas, so items of an earlier paint cannot satisfy a later check.
TEST(ColorScale, LegendShowsTheLevelsAndPlacesThePicturesOnlyWhenItHoldsThem)
{
    TMyPlot plot{Options{}};
    plot.SetKind(kPlotChart, 1.0);
    plot.zLog = true;
    plot.zMinimumLog = 1.0;
    // The step is in decades: starting from 1 with a step of 1, level i is 10 to the power i. The
    // 17 levels therefore run from 1e+00 to 1e+16, the two labels looked for below.
    plot.zLogStep = 1.0;
    plot.BuildColorScale();
    // The four numbers before the flags are the x range and then the y range, here 0 to 10 on both
    // axes.
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
    {
        RecordingCanvas dc;
        PaintOn(plot, dc);
        EXPECT_FALSE(HasText(dc, "1e+00"));   // no pictures: no legend
        EXPECT_EQ(plot.zScaleButtonHits[0].left, 5000);
    }
    // A size other than zero for the pictures is what lets the legend appear; nothing else about
    // the plot changes between the two paints.
    plot.zScaleButtonWidth = plot.zScaleButtonHeight = 20;
    RecordingCanvas dc;
    PaintOn(plot, dc);
    // 17 boxes from the bottom up in the palette's order, labelled with their values.
    std::vector<const RecordingCanvas::Item*> boxes;
    // The pointers refer to items held by this canvas, so it must not be painted on again while
    // they are in use. The paint with the unit goes to a separate canvas, because the top box is
    // still read after it.
    for (const auto& item : dc.items())
        if (item.op == Op::FillRect && item.rect.left == 10200)
            boxes.push_back(&item);
    ASSERT_EQ(boxes.size(), 17u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->color, (*plot.levelColors)[0][i].color) << i;
    // With y pointing up, a larger top lies higher on the page, so the first box is the lowest of
    // the scale.
    EXPECT_LT(boxes[0]->rect.top, boxes[16]->rect.top);
    EXPECT_TRUE(HasText(dc, "1e+00"));
    EXPECT_TRUE(HasText(dc, "1e+16"));
    EXPECT_GT(plot.zScaleButtonHits[0].right, plot.zScaleButtonHits[0].left);
    EXPECT_LT(plot.zScaleButtonHits[0].bottom, plot.zScaleButtonHits[1].top);   // above the scale

    // A unit given to the scale is written above the top box and the raise button.
    EXPECT_FALSE(HasText(dc, "pps"));
    plot.zLegendUnit = "pps";
    // A fresh canvas keeps the boxes collected above valid, and both paints use the same frame, so
    // the unit's position here can be compared with the box positions there.
    RecordingCanvas withUnit;
    PaintOn(plot, withUnit);
    const auto unit = std::find_if(withUnit.items().begin(), withUnit.items().end(),
                                   [](const auto& item) { return item.op == Op::Text && item.text == "pps"; });
    ASSERT_NE(unit, withUnit.items().end());
    EXPECT_EQ(unit->points[0].x, 10550);
    EXPECT_GT(unit->points[0].y, boxes[16]->rect.top + 500);
}

// Each case builds a new plot and draws the legend alone through RebuildCountLevels, without a
// full paint. The canvas then holds nothing but the scale, so the first text on it is the label of
// the lowest box.
TEST(ColorScale, LegendLabelsAndBoxCountFollowKindAndDisplayMode)
{
    struct Case {
        const char* what;
        int kind, displayMode;
        bool zLog;
        double first;        // zMinimumLog or zMinimumLin
        std::size_t boxes;
        std::string label;   // of the lowest box
    };
    // The label format depends on kind and size. Counts are written as plain integers, density
    // plots with one decimal in the exponent form and charts with none. On a linear scale 0.005
    // goes to exponent form, 0.5 gets three decimals, 12 gets one, and 2e5 returns to exponent
    // form. The Monte Carlo and spectrum cases have 15 boxes, the others 17.
    const Case cases[] = {
        {"Monte Carlo counts", 20, 0, true, 1.0, 15, "1"},
        {"density plot", kPlotMcLegend, 0, true, 1.0, 17, "1.0e+00"},
        {"spectrum", kPlotSpectrum2D, -1, true, 1.0, 15, "1"},
        {"chart", kPlotChart, -1, true, 1.0, 17, "1e+00"},
        {"linear, small", kPlotChart, -1, false, 0.005, 17, "5.0e-03"},
        {"linear, below ten", kPlotChart, -1, false, 0.5, 17, "0.500"},
        {"linear, tens", kPlotChart, -1, false, 12.0, 17, "12.0"},
        {"linear, large", kPlotChart, -1, false, 2e5, 17, "2e+05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMyPlot plot{Options{}};
        plot.SetKind(c.kind, 1.0);
        plot.displayMode = c.displayMode;
        plot.zLog = c.zLog;
        // Both minima get the same number, so a case need not say which one applies; zLog decides
        // whether the logarithmic or the linear one supplies the lowest level.
        plot.zMinimumLog = plot.zMinimumLin = c.first;
        plot.zLinStep = c.first;
        plot.BuildColorScale();
        // The pictures have a size in each case, so a missing button rectangle at the end comes
        // from the kind or display mode and not from missing pictures.
        plot.zScaleButtonWidth = plot.zScaleButtonHeight = 20;
        plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
        RecordingCanvas dc;
        dc.setMapping(Mapping::yUp(10000, 10000, 1000, 1000));
        plot.RebuildCountLevels(dc);   // count grids get their integer levels first
        std::vector<int> tops;
        for (const auto& item : dc.items())
            if (item.op == Op::FillRect && item.rect.left == 10200)
                tops.push_back(item.rect.top);
        EXPECT_EQ(tops.size(), c.boxes);
        std::string lowest;
        // The boxes are drawn from the bottom up, so the first text that is not empty belongs to
        // the lowest box; later texts are ignored once it is found.
        for (const auto& item : dc.items())
            if (item.op == Op::Text && lowest.empty())
                lowest = item.text;
        EXPECT_EQ(lowest, c.label);
        // The pictures beside the scale: on plain plots and density plots, not on count grids or spectra.
        const bool pictures = (c.displayMode < 0 && c.kind != kPlotSpectrum2D) || c.kind == kPlotMcLegend;
        EXPECT_EQ(plot.zScaleButtonHits[0].right > plot.zScaleButtonHits[0].left, pictures);
    }
}

// The painter and the sum must apply the same rule: a cell counts only if it lies completely
// inside both ranges. A cell whose edge falls exactly on a limit still counts, as the second row
// does, which ends at y = 1.5.
TEST(ColorScale, SpectrumDrawsWholeCellsInsideTheRangesAndSumsThem)
{
    TMyPlot plot{Options{}};
    plot.SetKind(kPlotSpectrum2D, 1.0);
    plot.zLog = false;
    plot.zMinimumLin = 0.0;
    plot.zLinStep = 10.0;   // levels 0, 10, 20, ...
    plot.BuildColorScale();
    // Four columns and two rows of unit channels whose cells start at -0.5.
    plot.spectrumBlock = {4, 2, 0.0, 4.0, 0.0, 2.0, 1.0, 1.0};
    // The counts are stored row by row: 10, 20, 0, 7 and then 1, 1, 1, 1000. The last column holds
    // 7 and 1000, so a painter that clipped the column instead of leaving it out would raise the
    // sum from 33 to 1040.
    plot.spectrumBuffers.counts = {10, 20, 0, 7, 1, 1, 1, 1000};
    // x from -0.5 to 2.6: column 3 (2.5..3.5) reaches beyond the range and is left out entirely.
    plot.SetFrame(0, 1000, 800, 0, 2, -0.5, 2.6, -0.5, 1.5, false, false, false);
    RecordingCanvas dc;
    PaintOn(plot, dc);
    std::vector<Color> cells;
    // The limit at x = 10000 keeps the boxes of the z legend out, since they are filled rectangles
    // too.
    for (const auto& item : dc.items())
        if (item.op == Op::FillRect && item.rect.left < 10000)
            cells.push_back(item.color);
    const auto& colors = (*plot.levelColors)[1];
    // 10 equals the level 10 and takes index 0; 20 index 1; the zero channel is skipped; row 2: 1, 1, 1.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], colors[0].color);
    EXPECT_EQ(cells[1], colors[1].color);
    EXPECT_TRUE(HasText(dc, "SUM"));
    EXPECT_TRUE(HasText(dc, "33"));   // 10 + 20 + 1 + 1 + 1
}

TEST(ColorScale, CountsAbove32767AreCountsNotNegatives)
{
    // A spectrum file holds counts up to 65535 in its 16-bit cells.
    TMyPlot plot{Options{}};
    plot.SetKind(kPlotSpectrum2D, 1.0);
    plot.spectrumBlock = {2, 1, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0};
    // As a signed 16-bit number 40000 is stored as 40000 - 65536 = -25536. CellCount has to turn
    // it back; adding up the raw cells would give -25531 instead of 40005.
    plot.spectrumBuffers.counts = {static_cast<std::int16_t>(40000), 5};
    plot.SetFrame(0, 1000, 800, 0, 2, -0.5, 1.5, -0.5, 0.5, false, false, false);
    RecordingCanvas dc;
    PaintOn(plot, dc);
    EXPECT_TRUE(HasText(dc, "40005"));
    // Both cells are drawn, the large count at a higher level than the small one.
    const auto& values = (*plot.levelColors)[0];
    // The raw cell goes through CellCount before the look-up. Passed on directly, the negative
    // number would land on index 0 and look like the smallest count.
    EXPECT_GT(CellLevelIndex(values, CellCount(plot.spectrumBuffers.counts[0])), CellLevelIndex(values, 5));
    int drawn = 0;
    for (const auto& item : dc.items())
        if (item.op == Op::FillRect && item.rect.left < 10000)
            ++drawn;
    EXPECT_EQ(drawn, 2);
}

// The first part checks how the z scale is derived from the values, the second which points become
// cells and what they carry, and the third that CopyCells takes over both the cells and the scale.
TEST(ChartPlot, AttachPointsChoosesTheZScaleAndKeepsShortLabels)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        bool zLog;
        double zMinimumLog, zLogStep;
    };
    // The logarithmic minimum is the smallest value divided by 1.2. Nine decades spread over the
    // 16 gaps between 17 levels give a step of 9/16 = 0.5625. The values 2 to 20 span one decade,
    // which would give 0.0625, but the step expected is 0.1. They also stay on a linear scale.
    const Case cases[] = {
        {"small counts give a linear scale", {2, 5, 20}, false, 2 / 1.2, 0.1},
        {"nine decades", {1e-3, 1.0, 1e6}, true, 1e-3 / 1.2, 0.5625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.values.size());
        // One position and one half-width serve for both axes, because only the values influence
        // the scale tested here.
        std::vector<double> x(n, 1.0), half(n, 0.5);
        TMyPlot plot{Options{}};
        plot.AttachPoints(n, x.data(), half.data(), x.data(), half.data(), c.values.data(), true, kPlotChart,
                          nullptr, nullptr);
        EXPECT_EQ(plot.count(), n);
        EXPECT_EQ(plot.zLog, c.zLog);
        EXPECT_NEAR(plot.zMinimumLog, c.zMinimumLog, 1e-12 * c.zMinimumLog);
        EXPECT_NEAR(plot.zLogStep, c.zLogStep, 1e-12);
        EXPECT_TRUE(plot.levelTablesAllocated());
    }

    const double x[3] = {1, 2, 3}, half[3] = {0.5, 0.5, 0.5}, values[3] = {1.0, kMissingValue, 3.0};
    const double percent[3] = {10, 20, 30};
    // The texts are 18 and 19 characters long, on either side of the limit. A label beyond the
    // limit is dropped completely and not cut short, so its cell ends with an empty label.
    const char* labels[3] = {"eighteen-character", "skipped", "nineteen-characters"};
    TMyPlot plot{Options{}};
    plot.AttachPoints(3, x, half, x, half, values, false, kPlotChart, percent, labels);
    ASSERT_EQ(plot.count(), 2);   // -777 is no cell
    EXPECT_EQ(plot.cells[0].label, "eighteen-character");
    EXPECT_EQ(plot.cells[1].label, "");
    // The second cell comes from the third point. Its percentage of 30 shows that the parallel
    // arrays stay in step when a missing value is skipped; counting by cells instead of points
    // would give 20.
    EXPECT_EQ(plot.cells[1].percentage, 30.0);
    EXPECT_EQ(plot.valueBlock, -1);

    TMyPlot copy{Options{}};
    // The copy must look the same as its source, so besides the cells it takes the linear step and
    // the colour levels. A label that was dropped in the source is empty in the copy too.
    copy.CopyCells(plot, kPlotChart);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.cells[0].label, "");
    EXPECT_EQ(copy.cells[1].value, 3.0);
    EXPECT_EQ(copy.zLinStep, plot.zLinStep);
    EXPECT_EQ((*copy.levelColors)[0][5], (*plot.levelColors)[0][5]);
}

// The length of the list and the reading of entries follow different rules. Quoted lines are
// counted through the whole file, but reading ends at the first line without a quote, and entries
// not filled by then keep an empty name and their starting grey.
TEST(ChartPlot, CategoryFileNamesAndColoursTheCategoriesUpToTheFirstLineWithoutAQuote)
{
    const auto path = TempFile("categories.txt", "\"stable\" 0\r\n\"\n\n\"after the end\" 255\n");
    // The content holds a complete line with a carriage return, a line with a single quote, a
    // blank line and one more quoted line. Three lines contain a quote, so there are three
    // entries, but only the first gives a name and a colour.
    const auto list = ReadIsolist(path);
    ASSERT_EQ(list.size(), 3u);   // every quoted line counts
    EXPECT_EQ(list[0].text, "stable");
    EXPECT_EQ(list[0].color, (Color{0, 0, 0}));
    EXPECT_EQ(list[1].text, "");
    EXPECT_EQ(list[1].color, (Color{16, 16, 16}));
    EXPECT_EQ(list[2].text, "");   // reading stopped at the blank line
    EXPECT_EQ(list[2].color, (Color{32, 32, 32}));
    // A file that cannot be opened gives an empty list, which differs from a file without quotes:
    // that one gives the full list of greys.
    EXPECT_TRUE(ReadIsolist(path.parent_path() / "zefo_2d_missing.txt").empty());
    std::filesystem::remove(path);

    // Colours are decimal numbers with red in the lowest byte and blue in the highest. So 255 is
    // pure red, and 16711680, which is 255 x 65536, is pure blue.
    const auto colours = TempFile("colours.txt", "\"red\" 255\n\"blue\" 16711680\n");
    const auto two = ReadIsolist(colours);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].color, (Color{255, 0, 0}));
    EXPECT_EQ(two[1].color, (Color{0, 0, 255}));
    std::filesystem::remove(colours);
}

// Whatever the file holds, names are cut at kIsolistNameWidth and the list never grows beyond
// kIsolistEntries. If no line has a quote, the list still gets its full length.
TEST(ChartPlot, IsolistStaysWithinItsFieldsWhateverTheFileHolds)
{
    struct Row {
        const char* what;
        std::string text;
        std::size_t entries;
        std::size_t namedLength;   // of entry 0
    };
    std::string manyQuoted;
    for (int k = 0; k < 30; ++k)
        manyQuoted += "\"code\" " + std::to_string(k) + "\n";
    // The literal is split after the first byte because the E that follows is a hexadecimal digit
    // and would be read into the escape. The length of 18 is given explicitly, since the zero
    // bytes inside would otherwise end the string early. Two of its lines contain a quote, and the
    // first encloses two bytes, hence 2 entries and a name of length 2.
    const std::string binary("\x7f" "ELF\0\0\x01\"\xff\xfe\"\0\x12 x\n\0\"", 18);
    const Row rows[] = {
        {"a name longer than its field", "\"" + std::string(90, 'n') + "\" 255\n", 1, kIsolistNameWidth},
        {"more quoted lines than status codes", manyQuoted, kIsolistEntries, 4},
        {"no quote anywhere: the grey of every code", "stable 0\nbeta 255\n", kIsolistEntries, 0},
        {"a binary file", binary, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto path = TempFile("isolist.txt", row.text);
        const auto list = ReadIsolist(path);
        ASSERT_EQ(list.size(), row.entries);
        EXPECT_EQ(list[0].text.size(), row.namedLength);
        std::filesystem::remove(path);
    }
    // The starting greys: entry k is k x 1052688 while that fits the three colour bytes.
    const auto path = TempFile("isolist.txt", "no quotes\n");
    const auto greys = ReadIsolist(path);
    // The number 1052688 is 16 in each of the three colour bytes. Entry 15 gives 240 in each;
    // entry 16 would need 256, which no longer fits, so the loop stops before it. Entry 19 is
    // checked separately and is white.
    for (std::uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(greys[k].color, Color::fromColorRef(k * 1052688u)) << k;
    EXPECT_EQ(greys[19].color, (Color{255, 255, 255}));
    std::filesystem::remove(path);
}

// Building is lazy: BuildChartCells does nothing while cells exist, even if the grid has changed
// since. Attaching new points clears them, and the next call reads the grid again.
TEST(ChartPlot, BackgroundCellsComeOnceFromTheKnownNuclei)
{
    NuclideStatusGrids grids;
    // The grid is one flat array with a row of kRowLength entries for each Z, indexed by N within
    // the row. The status code is stored as a digit character, not as a number, so '0' has to be
    // added.
    const auto set = [&grids](int Z, int N, int code) {
        grids.status[static_cast<std::size_t>(Z * NuclideStatusGrids::kRowLength + N)] = static_cast<char>('0' + code);
    };
    set(6, 6, kStatusStable);
    set(6, 7, kStatusUnknown);
    set(6, 20, kStatusUnbound);   // no cell
    TMyPlot plot{Options{}};
    // One number serves as five arrays of length one, which is enough because the attached point
    // itself plays no part in these checks.
    const double one = 1.0;
    plot.AttachPoints(1, &one, &one, &one, &one, &one, false, kPlotChart, nullptr, nullptr);
    plot.BuildChartCells(kChainN, kChainZ, grids);
    ASSERT_EQ(plot.chartCellCount(), 2);
    // With N on x and Z on y, the stable nucleus becomes a cell of half-width 0.5 and the unknown
    // one a smaller cell of 0.4 around N = 7, Z = 6. The unbound nucleus adds none.
    EXPECT_EQ(plot.chartCells[0], (PlotCell{6, 0.5, 6, 0.5, 0, 0, {}}));
    EXPECT_EQ(plot.chartCells[1], (PlotCell{7, 0.4, 6, 0.4, 0, 0, {}}));
    set(7, 7, kStatusStable);
    plot.BuildChartCells(kChainN, kChainZ, grids);
    EXPECT_EQ(plot.chartCellCount(), 2);   // built once
    plot.AttachPoints(1, &one, &one, &one, &one, &one, false, kPlotChart, nullptr, nullptr);
    plot.BuildChartCells(kChainN, kChainZ, grids);
    EXPECT_EQ(plot.chartCellCount(), 3);   // cleared content builds again
}

// The text is chosen by precedence: a label replaces the value, a percentage other than zero
// replaces it as well, and only then is the value itself formatted, as a half-life in text mode or
// otherwise as a number with the unit.
TEST(ChartPlot, ValueTextsFollowTheCellTextSwitches)
{
    s_ident_options style;
    style.Sec = 1;
    style.Dim = 1;
    struct Case {
        const char* what;
        PlotCell cell;
        bool textMode, zLog, secS;
        std::string text;
    };
    // The number format follows the scale: 1234 on a logarithmic scale becomes 1.2e+03, while 2.0
    // on a linear one gets three decimals. A half-life too short for the smallest unit is given as
    // a bound, < 1 ys, instead of a number.
    const Case cases[] = {
        {"a half-life in seconds", {0, 0, 0, 0, 12.5, 0, {}}, true, false, false, "12.5 sec"},
        {"SecS shortens sec", {0, 0, 0, 0, 12.5, 0, {}}, true, false, true, "12.5 s"},
        {"below the units", {0, 0, 0, 0, 1e-30, 0, {}}, true, false, false, "< 1 ys"},
        {"a label wins", {0, 0, 0, 0, 12.5, 0, "mine"}, true, false, false, "mine"},
        {"a percentage", {0, 0, 0, 0, 12.5, 0.05, {}}, true, false, false, "0.050%"},
        {"a value on a log scale", {0, 0, 0, 0, 1234.0, 0, {}}, false, true, false, "1.2e+03 mb"},
        {"a small linear value", {0, 0, 0, 0, 2.0, 0, {}}, false, false, false, "2.000 mb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The style is shared by all cases, so SecS has to be set each time, to false as well;
        // otherwise the shortened form would carry over into the cases after it.
        style.SecS = c.secS;
        EXPECT_EQ(ChartValueText(c.cell, style, c.textMode, c.zLog, "mb"), c.text);
    }
}

TEST(ChartPlot, PaintColoursCellsByLevelAndWritesValuesInTheInverseColour)
{
    ScopedSession state;
    TMyPlot plot{Options{}};
    plot.identOptions.identText.Show = 2;    // no names
    plot.identOptions.valueText.Show = 0;    // values always
    plot.identOptions.valueText.Color = 4;   // inverse of the cell
    plot.identOptions.Dim = 0;
    // The values 3 and 20 lie on either side of the minimum of 5 set below, so exactly one of the
    // two cells may be filled.
    const double x[2] = {2, 6}, half[2] = {1, 1}, values[2] = {3.0, 20.0};
    plot.AttachPoints(2, x, half, x, half, values, true, kPlotChart, nullptr, nullptr);
    plot.SetChainKinds(kChainN, kChainZ);
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 8, 0, 8, false, false, false);
    // This has to follow AttachPoints, which chooses the minima from the values and would
    // overwrite it.
    plot.zMinimumLin = 5.0;   // the first cell lies below the drawn minimum
    RecordingCanvas dc;
    PaintOn(plot, dc);
    const auto& table = (*plot.levelColors)[1];
    // The index is looked up in table 0 and the colour then taken from table 1 at the same index,
    // so the two tables must stay parallel.
    const int level = HighestLevelReached((*plot.levelColors)[0], 20.0);
    const Color c = table[static_cast<std::size_t>(level)].color;
    int fills = 0;
    for (const auto& item : dc.items())
        if (item.op == Op::FillRect && item.rect.right < 10000) {
            ++fills;
            EXPECT_EQ(item.color, c);
        }
    EXPECT_EQ(fills, 1);
    // The inverse is 255 minus each colour byte. It is worked out from the expected fill colour,
    // so the text check also depends on the cell having the right level.
    const Color inverse{static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
                        static_cast<std::uint8_t>(255 - c.b)};
    bool written = false;
    for (const auto& item : dc.items())
        if (item.op == Op::Text && item.text == ".") {   // of "20.0", drawn character by character
            written = true;
            EXPECT_EQ(item.state.textColor, inverse);
        }
    EXPECT_TRUE(written);
}

namespace {

// n identification fragments with rates rates[i] (or i + 1).
struct PeakStore {
    // The store owns the fragments through unique_ptr, so the plain pointers beside them stay
    // valid while the vectors grow. The pointer list and the four arrays of means and widths run
    // parallel, with entry i of each describing the same fragment.
    std::vector<std::unique_ptr<Ccalc>> fragments;
    std::vector<const Ccalc*> pointers;
    std::vector<double> xm, xs, ym, ys;
    explicit PeakStore(int n, std::vector<double> rates = {})
    {
        for (int i = 0; i < n; ++i) {
            // The remainder keeps Z between 20 and 69 for any n. The first fragments are therefore
            // Ca, Sc, Ti and V, whose symbols the label tests look for.
            auto f = std::make_unique<Ccalc>(20 + i % 50, 30);
            // The value array is given its size before value 0, the rate, is stored in it.
            f->SizeValueArray();
            f->SetValue(0, rates.empty() ? i + 1.0 : rates[static_cast<std::size_t>(i)]);
            // The address is taken before the move below, which leaves f empty.
            pointers.push_back(f.get());
            fragments.push_back(std::move(f));
            xm.push_back(1.0 + i);
            xs.push_back(0.5);
            ym.push_back(5.0);
            ys.push_back(0.5);
        }
    }
    // Some tests call this on a temporary store and paint afterwards, so the plot must take what
    // it needs from the arrays and fragments during the call.
    void attach(TMyPlot& plot, double threshold = 1e-20) const
    {
        IdentificationPeakContext context;
        context.plotThreshold = threshold;
        plot.AttachNuclidePeaks(static_cast<int>(pointers.size()), xm.data(), xs.data(), ym.data(), ys.data(),
                                pointers.data(), context);
    }
};

} // namespace

// Labels are on for up to 50 peaks and off from 51. The logarithmic minimum is the smallest
// positive value divided by 1.1 and the linear one is that value itself; if no value is positive,
// both fall back to the threshold.
TEST(Peaks, LabelsAndZMinimaFollowThePeaks)
{
    ScopedSession state;
    {
        TMyPlot plot{Options{}};
        PeakStore(50).attach(plot);
        EXPECT_TRUE(plot.peakLabels);
        EXPECT_EQ(plot.count(), 50);
        EXPECT_EQ(plot.kind, kPlotIdentification);
        EXPECT_DOUBLE_EQ(plot.zMinimumLog, 1.0 / 1.1);
        EXPECT_DOUBLE_EQ(plot.zMinimumLin, 1.0);
    }
    {
        TMyPlot plot{Options{}};
        PeakStore(51).attach(plot);
        EXPECT_FALSE(plot.peakLabels);
    }
    {
        TMyPlot plot{Options{}};
        PeakStore(3, {0, 0, 0}).attach(plot, 1e-7);
        EXPECT_EQ(plot.zMinimumLog, 1e-7);
        EXPECT_EQ(plot.zMinimumLin, 1e-7);
        plot.peaks[1].totalRate = 4.0;
        // Choice 2 draws the total rate. The minima are worked out again from the newly chosen
        // values, and the two peaks still at zero are passed over; otherwise the minimum would
        // stay at the threshold.
        plot.SelectPeakValue(2, 1e-7);
        EXPECT_EQ(plot.peaks[1].value, 4.0);
        EXPECT_EQ(plot.peaks[0].value, 0.0);
        EXPECT_DOUBLE_EQ(plot.zMinimumLog, 4.0 / 1.1);   // the smallest positive value
    }
}

// The identification peaks of a window take the selection from the window's records: its options' modes and
// mechanism, its selected fragment's charge states when the plot selects, and the isomers of its store.
TEST(Peaks, TheContextOfAWindowFollowsItsOptionsAndSelectedFragment)
{
    ScopedSession inForce;   // made fragments follow it; the context reads only the window's records below
    Options options;
    CalculationState state;
    const CalculatedFragmentStore& store = CalculatedFragments(state);
    // Each fragment has the same nucleus and differs only in mechanism and charge state, so a
    // different verdict from the context can come from those two alone.
    const auto fragment = [](int q, int mechanism) {
        Ccalc f(50, 82);
        f.SetMechanism(mechanism);
        f.SetChargeState(0, q);
        return f;
    };
    const Ccalc fifty = fragment(50, 1), fortyNine = fragment(49, 1), otherMechanism = fragment(49, 0);
    const Ccalc selected = fragment(49, 1);
    struct Row { const char* what; int reactionMode; const Creglage* selected; bool fifty, fortyNine, other; };
    // The two conditions are independent. A selected fragment restricts peaks to its charge state,
    // which rules out 50+. Showing reactions together restricts them to the mechanism in the
    // options, which rules out mechanism 0. The last row applies both and leaves only one
    // fragment.
    const Row rows[] = {
        {"reactions apart, no selection", 1, nullptr, true, true, true},
        {"reactions apart, selected 49+", 1, &selected, false, true, true},
        {"reactions together: only mechanism 1", 0, nullptr, true, true, false},
        {"together and selected", 0, &selected, false, true, false},
    };
    options.option.Mechanism_Reaction = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options.option.Plots_Reaction = row.reactionMode;
        const IdentificationPeakContext context = IdentificationPeakContextOf(options, row.selected, store);
        EXPECT_EQ(context.passes(fifty), row.fifty);
        EXPECT_EQ(context.passes(fortyNine), row.fortyNine);
        EXPECT_EQ(context.passes(otherMechanism), row.other);
        EXPECT_EQ(context.reactionMode, row.reactionMode);
        EXPECT_TRUE(context.isomerListEmpty);               // the window's store has none
        EXPECT_EQ(context.isomerSum(fifty), 0.0);
    }
}

TEST(Peaks, SelectionIsomerRatesAndReactionTags)
{
    ScopedSession state;
    // This is a reference into the session's own state, so the settings made below are the ones in
    // force there and not a copy.
    Options& options = state.state().options;
    // Reactions not shown apart: only the current mechanism's fragments become peaks.
    options.option.Plots_Reaction = 0;
    options.option.Mechanism_Reaction = 1;
    PeakStore store(3, {10, 20, 40});
    // The middle fragment belongs to mechanism 0 while the options name mechanism 1, so it is left
    // out and the peaks that remain are those with rates 10 and 40.
    store.fragments[1]->SetMechanism(0);
    TMyPlot plot{options};
    plot.AttachNuclidePeaks(3, store.xm.data(), store.xs.data(), store.ym.data(), store.ys.data(),
                            store.pointers.data(),
                            IdentificationPeakContextOf(options, nullptr, CalculatedFragments(state.state().calculation)));
    ASSERT_EQ(plot.count(), 2);
    EXPECT_EQ(plot.peaks[0].rate, 10.0);
    EXPECT_EQ(plot.peaks[1].rate, 40.0);
    EXPECT_EQ(plot.peaks[1].xMean, store.xm[2]);   // the arrays are indexed like the store

    // Isomers add to the total rate; the drawn value follows the choice.
    IdentificationPeakContext context;
    // This context is not built from the options and filters nothing, so all three fragments
    // become peaks and index 2 is the one with rate 40.
    context.isomerListEmpty = false;
    context.isomerGammaFactor = 0.9;
    context.isomerSum = [](const Ccalc&) { return 0.5; };
    TMyPlot isomers{options};
    isomers.AttachNuclidePeaks(3, store.xm.data(), store.xs.data(), store.ym.data(), store.ys.data(),
                               store.pointers.data(), context);
    EXPECT_EQ(isomers.peaks[2].isomerRate, 20.0);
    // The isomer sum is a fraction of the rate: 0.5 x 40 = 20. The gamma factor scales only the
    // original rate, so the total is 0.9 x 40 + 20 = 56.
    EXPECT_DOUBLE_EQ(isomers.peaks[2].totalRate, 0.9 * 40.0 + 20.0);
    isomers.SelectPeakValue(1, 1e-20);
    EXPECT_EQ(isomers.peaks[2].value, 20.0);
    // With isomer rates chosen, the smallest value is 0.5 x 10 = 5, and the minimum is taken from
    // it and not from the rate of 10.
    EXPECT_DOUBLE_EQ(isomers.zMinimumLog, 5.0 / 1.1);

    struct Case {
        const char* what;
        int selected, reactionMode, mechanism;
        bool abrasionFission, beam;
        int tag;
    };
    // A tag above 100 is 100 plus the mechanism number, as 4 gives 104. A single ordinary
    // mechanism needs no distinction and gives -1, but abrasion-fission and the secondary target
    // keep their number even then. Summed reactions give -2, whatever mechanism the fragment has.
    const Case cases[] = {
        {"one mechanism", 1, 1, 0, false, false, -1},
        {"one abrasion-fission mechanism", 1, 1, 4, true, false, 104},
        {"two mechanisms", 2, 1, 3, false, false, 103},
        {"reactions summed", 2, 0, 3, false, false, -2},
        {"a secondary target", 1, 1, 9, false, false, 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdentificationPeakContext tagContext;
        tagContext.selectedMechanisms = c.selected;
        tagContext.reactionMode = c.reactionMode;
        tagContext.abrasionFissionSelected = c.abrasionFission;
        Ccalc fragment(6, 6);
        fragment.SizeValueArray();
        fragment.SetMechanism(c.mechanism);
        fragment.SetBeamFlag(c.beam);
        EXPECT_EQ(PeakReactionTag(fragment, tagContext), c.tag);
    }
}

TEST(Peaks, EllipsesFromTheOutermostInwardWithTheirLevelsAndLowPeaksLeftOut)
{
    ScopedSession state;
    TMyPlot plot{Options{}};
    PeakStore store(2, {1e-3, 1000.0});
    store.attach(plot);
    // The minimum and the step must be set after attaching, which chooses its own, and before
    // BuildColorScale, which turns them into levels.
    plot.zMinimumLog = 0.5;   // the first peak lies below it
    plot.zLogStep = 0.5;
    plot.BuildColorScale();
    plot.ellipseLevels = 3;
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 4, 0, 10, false, false, false);
    RecordingCanvas dc;
    PaintOn(plot, dc);
    std::vector<const RecordingCanvas::Item*> ellipses;
    for (const auto& item : dc.items())
        if (item.op == Op::Ellipse)
            ellipses.push_back(&item);
    // Three ellipses for one peak; if the low peak were drawn as well there would be six.
    ASSERT_EQ(ellipses.size(), 3u);
    const auto& values = (*plot.levelColors)[0];
    // The outermost ellipse comes first. The levels are 0.5, 1.58, 5, 15.8, 50, 158, 500 and so
    // on, so a share of 100 takes index 4, the level 50, and the full 1000 takes index 6, the
    // level 500.
    const double shares[3] = {1000.0 / 10, 1000.0 / 2, 1000.0};   // 3, 2 and 1 sigma
    for (int k = 0; k < 3; ++k) {
        const int level = HighestLevelExceeded(values, shares[k]);
        EXPECT_EQ(ellipses[static_cast<std::size_t>(k)]->state.brush.color, values[static_cast<std::size_t>(level)].color);
    }
    const int w0 = ellipses[0]->rect.right - ellipses[0]->rect.left;
    const int w2 = ellipses[2]->rect.right - ellipses[2]->rect.left;
    // The outer ellipse is drawn at 3 sigma and the inner at 1, so their widths differ by a factor
    // of 3; the tolerance covers rounding to whole coordinates.
    EXPECT_NEAR(w0, 3 * w2, 3);
    // The low peak (20Ca) has no label; the other one (21Sc) has, in white over eight black copies.
    int black = 0, white = 0;
    for (const auto& item : dc.items()) {
        EXPECT_FALSE(item.op == Op::Text && item.text == "a");   // drawn character by character
        if (item.op == Op::Text && item.text == "S")
            ++(item.state.textColor == Color{255, 255, 255} ? white : black);
    }
    EXPECT_EQ(black, 8);
    EXPECT_EQ(white, 1);
}

// The map takes three steps: a paint fixes its place and marks it pending, ComputePixelMap fills
// it, and the next paint draws it. Computing is separate from painting, so it can be interrupted
// through the callback.
TEST(Peaks, PixelMapFollowsTheAxisAndStopsAfterTheRowEscWasAskedIn)
{
    ScopedSession state;
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        TMyPlot plot{Options{}};
        PeakStore store(1, {1e3});
        // The position has to be changed before attach, which hands the arrays to the plot.
        store.xm[0] = 2.0;   // a fifth of the axis from the left
        store.attach(plot);
        plot.pixelMap = true;
        plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
        if (inverted)
            plot.InvertXAxis();
        RecordingCanvas dc;
        PaintOn(plot, dc);
        ASSERT_TRUE(plot.PixelMapPending());
        const int rows = plot.ComputePixelMap(1e-20, nullptr);
        EXPECT_EQ(rows, plot.pixelMapImage.height);
        EXPECT_FALSE(plot.PixelMapPending());
        const PeakPixelMap& m = plot.pixelMapImage;
        // The ink's columns, as fractions of the map's width.
        int first = m.width, last = -1;
        // The top byte of each word is the opacity, so any value other than zero there counts as
        // ink. The bounds start the wrong way round, and a map without ink therefore fails the
        // check that follows the loop.
        for (int j = 0; j < m.height; ++j)
            for (int i = 0; i < m.width; ++i)
                if (m.argb[static_cast<std::size_t>(j * m.width + i)] >> 24) {
                    first = std::min(first, i);
                    last = std::max(last, i);
                }
        ASSERT_GE(last, first);
        const double centre = 0.5 * (first + last) / m.width;
        // On the inverted axis the same peak appears mirrored, at 1 - 0.2 = 0.8 of the width.
        EXPECT_NEAR(centre, inverted ? 0.8 : 0.2, 0.02);
        // Drawn by the next paint as one block of pixels.
        RecordingCanvas again;
        PaintOn(plot, again);
        EXPECT_TRUE(std::any_of(again.items().begin(), again.items().end(), [](const auto& i) { return i.op == Op::Pixel; }));
    }
    {
        // A printed page makes its own map and leaves the window's alone.
        TMyPlot plot{Options{}};
        PeakStore(1, {1e3}).attach(plot);
        plot.pixelMap = true;
        plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
        RecordingCanvas screen;
        PaintOn(plot, screen);
        plot.ComputePixelMap(1e-20, nullptr);
        // A full copy is needed because the page is painted from the same plot; a reference would
        // compare the map with itself.
        const PeakPixelMap before = plot.pixelMapImage;
        RecordingCanvas page;
        // The page has half the pixels of the screen in each direction, so a map made for it would
        // differ in size and would show if it replaced the window's.
        page.setMapping(Mapping::yUp(1000, 1000, 500, 500));
        PlotPaintSettings printing;
        printing.printing = true;
        plot.Paint(page, 35, 2, false, false, printing);
        EXPECT_TRUE(std::any_of(page.items().begin(), page.items().end(), [](const auto& i) { return i.op == Op::Pixel; }));
        EXPECT_EQ(plot.pixelMapImage.argb, before.argb);
        EXPECT_EQ(plot.pixelMapImage.width, before.width);
    }

    TMyPlot plot{Options{}};
    PeakStore store(1, {1e3});
    store.ym[0] = 0.0;   // ink in the bottom rows
    store.ys[0] = 1.0;
    store.attach(plot);
    plot.pixelMap = true;
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
    RecordingCanvas dc;
    PaintOn(plot, dc);
    int polls = 0;
    // The callback is asked once per row and answers true the fourth time. The row in progress is
    // still finished, so four rows are reported and not three.
    EXPECT_EQ(plot.ComputePixelMap(1e-20, [&polls] { return ++polls == 4; }), 4);
    EXPECT_TRUE(plot.pixelMapImage.stopped);
    EXPECT_FALSE(plot.PixelMapPending());   // the rows done stay until the place or ranges change
    const PeakPixelMap& m = plot.pixelMapImage;
    // Rows are stored from the top down but computed from the bottom up, so a row counted from
    // below is found at height - 1 minus its number. The four finished rows are 0 to 3, and row 4
    // is the first one without ink.
    const auto rowInk = [&m](int fromBottom) {
        const std::size_t row = static_cast<std::size_t>(m.height - 1 - fromBottom) * static_cast<std::size_t>(m.width);
        return std::count_if(m.argb.begin() + static_cast<long>(row), m.argb.begin() + static_cast<long>(row + m.width),
                             [](std::uint32_t w) { return (w >> 24) != 0; });
    };
    EXPECT_GT(rowInk(3), 0);
    EXPECT_EQ(rowInk(4), 0);
}

TEST(Projection, ChartCellsShareGridPointsAndNeverWriteOutsideTheGrid)
{
    TMyPlot plot{Options{}};
    const double x[6] = {2, 2, 3, 3.5, 2.5, 9}, half[6] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    const double y[6] = {1, 2, 3, 4, 5, 6}, values[6] = {1, 2, 4, 8, 16, 32};
    plot.AttachPoints(6, x, half, y, half, values, false, kPlotChart, nullptr, nullptr);
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
    // Three points a step of 1 apart from 2: the two cells at 2 share a point, 3 and 3.5 take the others;
    // 2.5 lies strictly within half a step of none and finds no free point; 9 lies beyond the grid.
    distribution2 target(2.0, 4.0, 2);
    ASSERT_EQ(plot.ProjectToDistribution(0, &target), 1);
    // The first point adds up 1 + 2 = 3. The third point has moved from 4 to 3.5, the position of
    // the cell that claimed it. The values 16 and 32 appear in no sum, because their cells found
    // no point.
    const double gridX[3] = {2.0, 3.0, 3.5}, sums[3] = {3.0, 4.0, 8.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(target.GetGridX(k), gridX[k]) << k;
        EXPECT_EQ(target.GetBin(k), sums[k]) << k;
    }
    // Without cells every point is free and takes the next place above the grid's start.
    TMyPlot none{Options{}};
    none.AttachPoints(0, x, half, y, half, values, false, kPlotChart, nullptr, nullptr);
    distribution2 unused(2.0, 4.0, 2);
    ASSERT_EQ(none.ProjectToDistribution(1, &unused), 1);
    EXPECT_EQ(unused.GetGridX(0), 2.0);
    EXPECT_EQ(unused.GetGridX(2), 4.0);

    // Grid content wider than the target: columns beyond its points are not written.
    TMyPlot grid{Options{}};
    grid.SetKind(kPlotSpectrum2D, 1.0);
    grid.spectrumBlock = {6, 1, 0.0, 6.0, 0.0, 1.0, 1.0, 1.0};
    grid.spectrumBuffers.counts = {1, 2, 3, 4, 5, 6};
    grid.SetFrame(0, 1000, 800, 0, 2, -0.5, 6, -0.5, 1, false, false, false);
    // The target has three points, so only the first three of the six columns have a place in it.
    distribution narrow(0.0, 2.0, 2);
    ASSERT_EQ(grid.ProjectToDistribution(0, &narrow), 1);
    EXPECT_EQ(narrow.GetBin(0), 1.0);
    EXPECT_EQ(narrow.GetBin(2), 3.0);
    // The target is not cleared before a projection, so the new sum is added to what the first
    // projection left in it: 1 + (1 + 2 + ... + 6) = 22. A caller who wants only the new
    // projection has to start from an empty distribution.
    EXPECT_EQ(grid.ProjectToDistribution(1, &narrow), 1);
    EXPECT_EQ(narrow.GetBin(0), 1.0 + 21.0);   // onto y: the one row
    TMyPlot curves{Options{}};
    // A plot that has been given no content has nothing to project and returns 0.
    EXPECT_EQ(curves.ProjectToDistribution(0, &narrow), 0);
}

TEST(Contour, StatisticsOfTheCellsInsideAClosedContour)
{
    TMyPlot plot{Options{}};
    // The third cell at (8, 8) lies outside the contour, whose corners run from 0 to 5. Its value
    // of 100 is so large that including it would spoil each of the sums below.
    const double x[3] = {1, 3, 8}, half[3] = {0.5, 0.5, 0.5}, y[3] = {1, 1, 8}, values[3] = {1, 3, 100};
    plot.AttachPoints(3, x, half, y, half, values, false, kPlotChart, nullptr, nullptr);
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
    plot.contour = std::make_unique<Contour>();
    for (const auto& p : {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}, {0.0, 5.0}})
        plot.contour->AddPoint(p.first, p.second, 1);

    // Open: drawn as a polyline, no statistics, no box.
    plot.ComputeContourStatistics();
    EXPECT_EQ(plot.contour->Statistics()[kContourSum], 0.0);
    {
        RecordingCanvas dc;
        PaintOn(plot, dc);
        EXPECT_FALSE(HasText(dc, "Contour"));
    }

    // Closing the contour does not compute anything by itself; the statistics have to be asked for
    // again.
    plot.contour->SetClosed(true);
    plot.ComputeContourStatistics();
    const auto& st = plot.contour->Statistics();
    EXPECT_EQ(st[kContourSum], 4.0);
    EXPECT_EQ(st[kContourMaximum], 3.0);
    EXPECT_EQ(st[kContourMaximumX], 3.0);
    EXPECT_DOUBLE_EQ(st[kContourMeanX], 2.5);              // (1 + 9) / 4
    EXPECT_DOUBLE_EQ(st[kContourWidthX], std::sqrt(0.75));  // (2.25 + 3 x 0.25) / 4
    // Both cells inside have y = 1, so there is no spread in that direction and the width is
    // exactly zero.
    EXPECT_EQ(st[kContourWidthY], 0.0);
    RecordingCanvas dc;
    PaintOn(plot, dc);
    EXPECT_TRUE(HasText(dc, "Contour"));
    EXPECT_TRUE(HasText(dc, "Sum   4"));

    // A closed contour around no cell: zeros in the box.
    TMyPlot empty{Options{}};
    empty.AttachPoints(3, x, half, y, half, values, false, kPlotChart, nullptr, nullptr);
    empty.contour = std::make_unique<Contour>();
    for (const auto& p : {std::pair{20.0, 20.0}, {30.0, 20.0}, {30.0, 30.0}})
        empty.contour->AddPoint(p.first, p.second, 1);
    empty.contour->SetClosed(true);
    empty.ComputeContourStatistics();
    // The sum is zero here, and dividing by it for the means would give NaN, which equals nothing
    // and would fail this check.
    for (const double v : empty.contour->Statistics())
        EXPECT_EQ(v, 0.0);

    // A spectrum sums its channels by their centres; an identification plot without a grid keeps zeros.
    TMyPlot spectrum{Options{}};
    spectrum.SetKind(kPlotSpectrum2D, 1.0);
    spectrum.spectrumBlock = {3, 1, 0.0, 3.0, 0.0, 1.0, 1.0, 1.0};
    spectrum.spectrumBuffers.counts = {2, 5, 7};   // centres at x = -0.5, 0.5, 1.5 and y = -0.5
    // The copy brings along the four points and the closed state, so only the corners have to be
    // moved. They become a rectangle from -1 to 1 in x and -1 to 0 in y, which holds the first two
    // centres but not the one at 1.5, giving 2 + 5 = 7.
    spectrum.contour = std::make_unique<Contour>(*plot.contour);
    for (int i = 0; i < 4; ++i)
        spectrum.contour->SetPoint(i, i == 0 || i == 3 ? -1.0 : 1.0, i < 2 ? -1.0 : 0.0, 1);
    spectrum.ComputeContourStatistics();
    EXPECT_EQ(spectrum.contour->Statistics()[kContourSum], 7.0);
    EXPECT_DOUBLE_EQ(spectrum.contour->Statistics()[kContourMeanX], (2 * -0.5 + 5 * 0.5) / 7.0);
    TMyPlot peaks{Options{}};
    peaks.SetKind(kPlotIdentification, 1.0);
    peaks.contour = std::make_unique<Contour>(*plot.contour);
    // A stale sum is planted first, so the zero afterwards shows that the statistics were reset
    // and not merely left alone.
    peaks.contour->Statistics()[kContourSum] = 99.0;
    peaks.ComputeContourStatistics();
    EXPECT_EQ(peaks.contour->Statistics()[kContourSum], 0.0);

    // A density plot shows its area.
    TMyPlot density{Options{}};
    density.SetKind(kPlotMcLegend, 1.0);
    density.legend29 = std::make_unique<ClassLegendMode29>();
    density.contour = std::make_unique<Contour>(*plot.contour);
    density.SetFrame(0, 1000, 800, 0, 2, 0, 10, 0, 10, false, false, false);
    RecordingCanvas dd;
    PaintOn(density, dd);
    const auto texts = Texts(dd);
    // Only the beginning of the text is compared, because the number that follows the word depends
    // on the contour.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Area", 0) == 0; }));
}

// Nuclei a detector does not tell apart lie on one point; their labels go one under and over the other
// instead of on top of each other, where only the last would be read.
TEST(Peaks, LabelsOfPeaksOnOnePointDoNotCoverEachOther)
{
    ScopedSession state;
    TMyPlot plot{Options{}};
    PeakStore store(4, {1.0, 2.0, 3.0, 4.0});
    // Only the x positions need to be made equal, since the store already gives each peak y = 5.
    std::fill(store.xm.begin(), store.xm.end(), 2.0);   // every peak at (2, 5)
    store.attach(plot);
    plot.SetFrame(0, 1000, 800, 0, 2, 0, 4, 0, 10, false, false, false);
    RecordingCanvas dc;
    PaintOn(plot, dc);
    // The white (front) capitals of the four symbols (Ca, Sc, Ti, V): four lines, a text height apart.
    std::vector<int> lines;
    for (const auto& item : dc.items())
        if (item.op == Op::Text && item.state.textColor == Color{255, 255, 255} && item.text.size() == 1
            && item.text[0] >= 'A' && item.text[0] <= 'Z')
            lines.push_back(item.points[0].y);
    // Each of the four symbols has exactly one capital, and the filter on white leaves out the
    // black copies behind it, so each label contributes one line.
    ASSERT_EQ(lines.size(), 4u);
    std::sort(lines.begin(), lines.end());
    // After sorting, neighbouring lines must be at least a text height apart. The absolute value
    // is taken so that the check holds whichever sign the height of the style carries.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_GE(lines[i] - lines[i - 1], std::abs(plot.textStyles[2].height)) << i;
}

// An axis of whole numbers (Z) gets whole-number ticks: Z from 13.8 to 18.2 is labelled 14, 15, ... and
// not 14.4, 14.8; wide ranges and other axes keep their steps.
TEST(TMyPlotAxes, AnAxisOfWholeNumbersHasNoTickBetweenThem)
{
    struct Row {
        bool integer;
        double low, high;
        double step;
    };
    // The range of 4.4 gets steps of 0.4, which the whole-number rule raises to 1. For 0 to 100
    // the step of 20 is already whole, so the flag changes nothing there.
    const Row rows[] = {{false, 13.8, 18.2, 0.4}, {true, 13.8, 18.2, 1.0}, {true, 0.0, 100.0, 20.0},
                        {false, 0.0, 100.0, 20.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.integer) + " " + std::to_string(row.high));
        TMyPlot plot{Options{}};
        plot.SetFrame(0, 1000, 800, 0, 2, 0, 4, row.low, row.high, false, false, false);
        // The flag is set for the y axis only, and before painting, so that the steps read
        // afterwards take it into account.
        plot.yIntegerTicks = row.integer;
        RecordingCanvas dc;
        PaintOn(plot, dc);
        EXPECT_DOUBLE_EQ(plot.TickSteps().yStep, row.step);
    }
}
