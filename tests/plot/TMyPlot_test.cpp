#include "plot/TMyPlot.h"

#include "base/installed.h"
#include "beamline/Calibration.h"
#include "numerics/distribution2.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

Options PlotOptions()
{
    Options options;
    options.identOptions.valueText.Height = 3;     // differs from every default
    options.option.MC_options_CS_use = 0;
    options.option.Display_ChargeState = 2;
    return options;
}

PlotDataSet DataSet(const char* name)
{
    PlotDataSet set;
    set.data = std::make_unique<distribution2>(0.0, 1.0, 4);
    set.yError = std::make_unique<distribution>(0.0, 1.0, 4);
    set.name = name;
    return set;
}

} // namespace

TEST(TMyPlot, NewPlotHasTheDefaultsOfTheRecord)
{
    const TMyPlot plot(Options{});
    EXPECT_EQ(plot.kind, -1);
    EXPECT_EQ(plot.count(), 0);
    EXPECT_EQ(plot.xTitle, "X-Axis");
    EXPECT_EQ(plot.yTitle, "Y-Axis");
    EXPECT_EQ(plot.units, "mb");
    EXPECT_TRUE(plot.title.empty());
    EXPECT_EQ(plot.curveMode, 3);
    EXPECT_EQ(plot.legendMode, 1);
    EXPECT_TRUE(plot.errorBars);
    EXPECT_TRUE(plot.zLog);
    EXPECT_EQ(plot.lineWidthFactor, 2);
    EXPECT_EQ(plot.mcLargestCount, 500);
    EXPECT_EQ(plot.displayMode, -1);
    EXPECT_EQ(plot.valueBlock, 0);
    EXPECT_EQ(plot.cursorCell, -1);
    EXPECT_EQ(plot.chainKindX, -1);
    EXPECT_EQ(plot.frame, (Rect{0, 0, 10000, 10000}));
    EXPECT_EQ(plot.axisBox, (Rect{0, 10000, 10000, 0}));
    EXPECT_EQ(plot.zScaleButtonHits[1], (Rect{5000, 0, 0, 0}));
    EXPECT_EQ(plot.scale, PlotScale(0, 10, 10, 100, 0, 0));
    EXPECT_FALSE(plot.levelTablesAllocated());
    EXPECT_EQ(plot.chi2, chi2_box{});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plot.textStyles[i].face, "Arial");
        EXPECT_EQ(plot.textStyles[i].weight, i == 0 ? 700 : 400);
    }
}

TEST(TMyPlot, NewPlotCopiesTheOptionsItIsGiven)
{
    Options options = PlotOptions();
    TMyPlot plot(options);
    EXPECT_EQ(plot.identOptions, options.identOptions);
    EXPECT_EQ(plot.mcSampleByCrossSection, 0);
    EXPECT_EQ(plot.nameWidthMode, 2);
    plot.identOptions.Grid = 0;                     // a plot edits its own copy
    EXPECT_EQ(options.identOptions.Grid, 1);
}

TEST(s_ident_options, ProgramWideAndNewRecordDefaultsDiffer)
{
    const s_ident_options program = Options{}.identOptions;
    EXPECT_EQ(program.identText, (s_ident_text{0, 1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(program.valueText, (s_ident_text{-2, -2, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(program.BorderColor, 8302127);
    EXPECT_EQ(program.Dim + program.Sec + program.Grid + program.Slits, 4);
    EXPECT_EQ(program.SecS + program.CellBorder, 0);

    s_ident_options fresh = program;
    InitIdentOptions(fresh);
    EXPECT_EQ(fresh.identText, (s_ident_text{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(fresh.valueText, fresh.identText);
    EXPECT_EQ(fresh.BorderColor, 0);

    s_ident_options copy;
    s_ident_options::Assign(copy, program);
    EXPECT_EQ(copy, program);
    ResetIdentOptionsToDefaults(fresh);
    EXPECT_EQ(fresh, program);
}

namespace {

struct FrameRow {
    const char* what;
    double left, top, right, bottom;
    Rect stored;
};

constexpr FrameRow kFrameRows[] = {
    {"whole window", 0, 1000, 1000, 0, {0, 1000, 1000, 0}},
    {"right part free for a colour scale", 0, 1000, 900, 0, {0, 1000, 900, 0}},
    {"negative values taken as absolute, truncated", -500.7, 1000, 1000, -0.5, {500, 1000, 1000, 0}},
    {"top and right of 0 become 10000", 0, 0, 0, 0, {0, 10000, 10000, 0}},
    {"left and bottom of 10000 or more become 0", 10000, 500, 700, 12000, {0, 500, 700, 0}},
    {"top and right above 10000 become 10000", 0, 10001, 20000, 0, {0, 10000, 10000, 0}},
};

struct AutoRangeRow {
    const char* what;
    int mode;
    double yMin, yMax;
    double expectedMin, expectedMax;
};

constexpr AutoRangeRow kAutoRangeRows[] = {
    {"mode 0, positive top times 1.15", 0, 0, 100, 0, 115},
    {"mode 0, bottom at most a hundredth of the top", 0, 5, 100, 1.15, 115},
    {"mode 0, negative top raised by 1 % of the span", 0, -10, -2, -10, -1.92},
    {"mode 1, top of 0 raised by 1 % of the span", 1, -4, 0, -4, 0.04},
    {"mode 1, other tops times 1.05", 1, 2, 20, 2, 21},
    {"mode 2 keeps the range", 2, 3, 7, 3, 7},
};

} // namespace

TEST(TMyPlot, SetFrameReplacesOutOfRangeFrameValues)
{
    for (const FrameRow& row : kFrameRows) {
        SCOPED_TRACE(row.what);
        TMyPlot plot(Options{});
        plot.SetFrame(row.left, row.top, row.right, row.bottom, 0, 0, 10, 0, 10, false, false, false);
        EXPECT_EQ(plot.frame, row.stored);
    }
}

TEST(TMyPlot, SetFrameWidensTheYRangeByMode)
{
    for (const AutoRangeRow& row : kAutoRangeRows) {
        SCOPED_TRACE(row.what);
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, row.mode, 1, 2, row.yMin, row.yMax, false, true, false);
        EXPECT_NEAR(plot.yMin, row.expectedMin, 1e-12);
        EXPECT_NEAR(plot.yMax, row.expectedMax, 1e-12);
        EXPECT_NEAR(plot.scale.y1, row.expectedMax, 1e-12);
        EXPECT_EQ(plot.yRangeMode, row.mode);
    }
}

TEST(TMyPlot, FrozenRangesKeepTheStoredValuesButNotTheScale)
{
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 0, 0, 10, 1, 100, false, false, false);
    plot.rangeFrozen = true;
    plot.SetFrame(0, 1000, 1000, 0, 0, 2, 4, 10, 1000, true, false, true);
    EXPECT_DOUBLE_EQ(plot.xMin, 0.0);
    EXPECT_DOUBLE_EQ(plot.yMax, 100.0);
    EXPECT_EQ(plot.scale, PlotScale(2, 4, 10, 1000, 1, 1));
    EXPECT_TRUE(plot.xLog && plot.yLog);
}

TEST(TMyPlot, TitlesUnitsAndBandsAreCopied)
{
    TMyPlot plot(Options{});
    plot.SetAxisTitles(nullptr, "Rate");
    EXPECT_EQ(plot.xTitle, "X-Axis");
    EXPECT_EQ(plot.yTitle, "Rate");
    {
        std::string caller = "Z";
        plot.SetAxisTitles(caller.c_str(), nullptr);
        plot.SetUnits(caller);
        caller = "changed by the caller";
    }
    EXPECT_EQ(plot.xTitle, "Z");
    EXPECT_EQ(plot.units, "Z");
    plot.SetXBand(0.5, 28);
    plot.SetYBand(1e-5, 0);
    EXPECT_DOUBLE_EQ(plot.xBandCentre, 28.0);
    EXPECT_DOUBLE_EQ(plot.xBandHalfWidth, 0.5);
    EXPECT_DOUBLE_EQ(plot.yBandHalfWidth, 1e-5);
}

TEST(TMyPlot, ClearDataFreesTheContentOfTheCurrentKind)
{
    TMyPlot plot(Options{});
    plot.dataSets.push_back(DataSet("a"));
    plot.dataSets.push_back(DataSet("b"));
    plot.kind = kPlotDistributions;
    EXPECT_EQ(plot.count(), 2);
    plot.ClearData();
    EXPECT_EQ(plot.kind, -1);
    EXPECT_EQ(plot.count(), 0);
    EXPECT_TRUE(plot.dataSets.empty());

    plot.SetKind(kPlotChart, 1e-20);
    plot.cells.resize(3);
    plot.chartCells.resize(5);
    plot.chartCellsBuilt = true;
    EXPECT_EQ(plot.count(), 3);
    plot.ClearData();
    EXPECT_TRUE(plot.cells.empty());
    EXPECT_EQ(plot.chartCellCount(), 0);
    EXPECT_FALSE(plot.chartCellsBuilt);
    EXPECT_FALSE(plot.levelTablesAllocated());

    plot.peaks.resize(2);
    plot.kind = kPlotPeakSearch;
    EXPECT_EQ(plot.count(), 2);
    plot.ClearData();
    EXPECT_TRUE(plot.peaks.empty());
}

TEST(TMyPlot, SetKindMakesOneSetOfLevelTables)
{
    TMyPlot plot(Options{});
    EXPECT_EQ(plot.SetKind(28, 1e-20), 1);
    EXPECT_EQ(plot.SetKind(28, 1e-20), 1);
    ASSERT_TRUE(plot.levelTablesAllocated());
    EXPECT_EQ(plot.kind, 28);
    EXPECT_TRUE(plot.colored);
    EXPECT_DOUBLE_EQ(plot.zMinimumLog, 1.0);        // a threshold below 1 counts as 1
    EXPECT_DOUBLE_EQ(plot.GetZMinimum(), 1.0);
    plot.SetKind(29, 250.0);
    EXPECT_DOUBLE_EQ(plot.zMinimumLin, 250.0);
    plot.zLog = false;
    EXPECT_DOUBLE_EQ(plot.GetZMinimum(), 250.0);
}

TEST(TMyPlot, ColourScaleLevelsFollowTheZSettings)
{
    TMyPlot plot(Options{});
    plot.BuildColorScale();                         // no tables: nothing to fill
    EXPECT_FALSE(plot.levelTablesAllocated());

    plot.SetKind(25, 100.0);                        // logarithmic from 100, one decade per step
    plot.zLogStep = 0.5;
    plot.BuildColorScale();
    const auto& tables = *plot.levelColors;
    for (int i : {0, 1, 16}) {
        SCOPED_TRACE(i);
        const double exponent = 2.0 + i * (0.5 + 1e-6);   // the step carries 1e-6 decades more
        EXPECT_NEAR(tables[1][i].level, exponent, 1e-12);
        EXPECT_NEAR(tables[3][i].level, exponent, 1e-12);
        EXPECT_NEAR(tables[0][i].level, std::pow(10.0, exponent), 1e-9 * std::pow(10.0, exponent));
    }
    EXPECT_EQ(tables[0][0].color, (Color{79, 63, 143}));
    EXPECT_EQ(tables[1][16].color, (Color{255, 31, 255}));
    EXPECT_EQ(tables[2][0].color, (Color{240, 240, 240}));
    EXPECT_EQ(tables[3][16].color, (Color{0, 0, 0}));

    plot.ToggleLogScale();                          // a chart toggles its z scale
    EXPECT_FALSE(plot.zLog);
    plot.zLinStep = 2.0;
    plot.zMinimumLin = 5.0;
    plot.BuildColorScale();
    for (int t = 0; t < 4; ++t)
        EXPECT_DOUBLE_EQ((*plot.levelColors)[t][3].level, 11.0);
}

namespace {

struct ToggleRow {
    int kind;
    bool zToggled, yToggled;
};

constexpr ToggleRow kToggleRows[] = {
    {4, true, false}, {25, true, false}, {29, true, false}, {35, true, false},
    {20, false, false}, {1, false, true}, {-1, false, true},
};

} // namespace

TEST(TMyPlot, ToggleLogScaleChoosesTheAxisByKind)
{
    for (const ToggleRow& row : kToggleRows) {
        SCOPED_TRACE(row.kind);
        TMyPlot plot(Options{});
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 1, 1000, false, false, false);
        plot.kind = row.kind;
        plot.ToggleLogScale();
        EXPECT_EQ(plot.zLog, !row.zToggled);
        EXPECT_EQ(plot.yLog, row.yToggled);
        EXPECT_EQ(plot.scale.yLog, row.yToggled ? 1 : 0);
    }
}

TEST(TMyPlot, SwappingAxesTwiceRestoresThePlot)
{
    Calibration energy("MeV");
    TMyPlot plot(Options{});
    plot.SetKind(kPlotChart, 1.0);
    plot.cells.push_back({20, 0.5, 28, 0.5, 3.5, 0, "Ni"});
    plot.chartCells.push_back({21, 0.5, 29, 0.4, 0, 0, ""});
    plot.chartCellsBuilt = true;
    plot.SetFrame(0, 1000, 900, 0, 1, 10, 40, 5, 50, true, false, false);
    plot.SetAxisTitles("N", "Z");
    plot.SetXCalibration(&energy);
    plot.SetXBand(0.5, 28);
    plot.SetChainKinds(3, -1);
    plot.displayMode = 0;

    plot.SwapAxes();
    EXPECT_EQ(plot.cells[0].xCentre, 28);
    EXPECT_EQ(plot.chartCells[0].yHalfSize, 0.5);
    EXPECT_EQ(plot.xTitle, "Z");
    EXPECT_EQ(plot.yCalibration, &energy);
    EXPECT_EQ(plot.xCalibration, nullptr);
    EXPECT_DOUBLE_EQ(plot.yBandCentre, 28.0);
    EXPECT_EQ(plot.chainKindY, 3);
    EXPECT_DOUBLE_EQ(plot.xMin, 5.0);
    EXPECT_DOUBLE_EQ(plot.yMax, 40.0);
    EXPECT_TRUE(plot.yLog);                         // each axis keeps its own log flag
    EXPECT_TRUE(plot.rangesChanged);
    EXPECT_TRUE(plot.mcAxesSwapped);

    plot.SwapAxes();
    EXPECT_EQ(plot.cells[0], (PlotCell{20, 0.5, 28, 0.5, 3.5, 0, "Ni"}));
    EXPECT_EQ(plot.chartCells[0], (PlotCell{21, 0.5, 29, 0.4, 0, 0, ""}));
    EXPECT_EQ(plot.xTitle, "N");
    EXPECT_EQ(plot.xCalibration, &energy);
    EXPECT_DOUBLE_EQ(plot.xBandHalfWidth, 0.5);
    EXPECT_EQ(plot.chainKindX, 3);
    EXPECT_EQ(plot.scale, PlotScale(10, 40, 5, 50, 0, 1));
    EXPECT_EQ(plot.frame, (Rect{0, 1000, 900, 0}));
    EXPECT_EQ(plot.yRangeMode, 1);
    EXPECT_FALSE(plot.mcAxesSwapped);
}

TEST(TMyPlot, SwappingAZoomedPlotTwiceRestoresItsRanges)
{
    TMyPlot plot(Options{});
    plot.SetFrame(0, 1000, 1000, 0, 0, 0, 10, 100, 200, false, false, false);
    plot.rangeFrozen = true;                        // as while zoomed
    plot.SwapAxes();
    EXPECT_EQ(plot.scale, PlotScale(100, 200, 0, 10, 0, 0));
    plot.SwapAxes();
    EXPECT_EQ(plot.scale, PlotScale(0, 10, 100, 200, 0, 0));
    plot.Unzoom();
    EXPECT_EQ(plot.scale, PlotScale(0, 10, 100, 200, 0, 0));
}

TEST(TMyPlot, BlockPositionsAreCopiesAndAnEmptyListKeepsThem)
{
    TMyPlot plot(Options{});
    std::vector<BlockPlotPosition> line{{5, "D1", 12.0, 10.0, kMissingValue, kMissingValue},
                                        {3, nullptr, 20.0, 20.5, 4.0, -4.0}};
    plot.SetBlockPositions(line);
    line[0].label = "changed";
    plot.SetBlockPositions({});
    ASSERT_EQ(plot.blockPositions.size(), 2u);
    EXPECT_EQ(plot.blockPositions[0].label, "D1");
    EXPECT_DOUBLE_EQ(plot.blockPositions[0].xLow, 10.0);     // pairs put in order
    EXPECT_DOUBLE_EQ(plot.blockPositions[0].yLow, kMissingValue);
    EXPECT_DOUBLE_EQ(plot.blockPositions[1].yHigh, 4.0);
    EXPECT_TRUE(plot.blockPositions[1].label.empty());
    plot.ClearBlockPositions();
    EXPECT_TRUE(plot.blockPositions.empty());
}

TEST(ClassLegendMode29, TitleHasOneDifferentialPerAxisOfTheMode)
{
    const struct {
        int mode;
        const char* title;
    } rows[] = {
        {2, "dd( Rate [pps] ) / d( X [mm] ) / d( Y [mm] ) "},
        {0, "d( Rate [pps] ) / d( X [mm] ) "},
        {1, "d( Rate [pps] ) / d( Y [mm] ) "},
    };
    for (const auto& row : rows) {
        ClassLegendMode29 legend("Rate", "pps", "X", "mm", "Y", "mm");
        legend.mode = row.mode;
        EXPECT_EQ(legend.BuildTitle(), row.title);
    }

    TMyPlot plot(Options{});
    plot.SetTitle("old");
    plot.TitleFromLegend();
    EXPECT_TRUE(plot.title.empty());                // no legend: no title
    plot.legend29 = std::make_unique<ClassLegendMode29>("Rate", "pps", "X", "mm", "Y", "mm");
    plot.TitleFromLegend();
    EXPECT_EQ(plot.title, "dd( Rate [pps] ) / d( X [mm] ) / d( Y [mm] ) ");
}
