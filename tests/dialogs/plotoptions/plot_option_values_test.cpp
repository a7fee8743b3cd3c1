// What the option dialogs of a plot window show and apply: the plot buttons' numbers, axis limits through
// a real scale and back, the logarithmic z steps and thresholds, the linear z cells, the summary of a chart
// text style, the pending drawing methods and the names cut to what the dialogs keep.
#include "dialogs/plotoptions/plot_option_values.h"

#include "plot/PlotScale.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(PlotButtons, NumbersRunAlongTheRowsUpToThreePlotsAndDownTheColumnsBeyond)
{
    struct Row {
        int plots;
        std::array<int, 6> numberOnButton;   // the number shown by 18731 .. 18736
    };
    const Row rows[] = {{1, {1, 2, 3, 4, 5, 6}}, {3, {1, 2, 3, 4, 5, 6}}, {4, {1, 3, 5, 2, 4, 6}},
                        {6, {1, 3, 5, 2, 4, 6}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plots);
        const auto order = PlotButtonOrder(row.plots);
        std::array<int, 6> shown{};
        for (int k = 1; k <= 6; ++k)
            shown[static_cast<std::size_t>(PlotButtonId(order, k) - kFirstPlotButton)] = k;
        EXPECT_EQ(shown, row.numberOnButton);
    }
}

TEST(AxisLimits, ALogarithmicAxisShowsItsLimitsAsPowersOfTen)
{
    AxisLimits record{-2.0, 3.0, 1.0, 2.0, true, false};
    EXPECT_EQ(ShownAxisLimits(record), (std::array<double, 4>{0.01, 1000.0, 1.0, 2.0}));
    const auto shown = ShownAxisLimits(record);
    EXPECT_EQ(AxisLimitText(shown[0]), "0.01");
    EXPECT_EQ(AxisLimitText(shown[1]), "1000");
    EXPECT_EQ(AxisLimitText(2.5e-7), "2.5e-7");   // tidied: the exponent loses its leading zero
}

// The scale raises a logarithmic top by a tenth of the span; the record takes it off again, so that the
// cells show what was set and unchanged cells set the same scale (a mirrored linear x axis stays so).
TEST(AxisLimits, TheRecordOfAScaleShowsTheLimitsItWasGiven)
{
    struct Row {
        const char* what;
        double x0, x1, y0, y1;
        int xLog, yLog;
    };
    const Row rows[] = {{"linear", 0.0, 10.0, -5.0, 120.0, 0, 0},
                        {"mirrored linear x", 10.0, 2.0, 0.0, 1.0, 0, 0},
                        {"logarithmic y", 0.0, 10.0, 1e-3, 1e5, 0, 1},
                        {"both logarithmic", 0.5, 2000.0, 2e-9, 3e-2, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PlotScale scale(row.x0, row.x1, row.y0, row.y1, row.xLog, row.yLog);
        const AxisLimits record = AxisRecordOf(scale);
        const auto shown = ShownAxisLimits(record);
        EXPECT_NEAR(shown[0], row.x0, 1e-9 * std::abs(row.x0) + 1e-12);
        EXPECT_NEAR(shown[1], row.x1, 1e-9 * std::abs(row.x1));
        EXPECT_NEAR(shown[2], row.y0, 1e-9 * std::abs(row.y0) + 1e-15);
        EXPECT_NEAR(shown[3], row.y1, 1e-9 * std::abs(row.y1));
        std::array<std::string, 4> cells;
        for (std::size_t i = 0; i < 4; ++i)
            cells[i] = AxisLimitText(shown[i]);
        const auto applied = AppliedAxisLimits(cells, record.xLog, record.yLog);
        ASSERT_TRUE(applied);
        const PlotScale again(applied.value->xMin, applied.value->xMax, applied.value->yMin, applied.value->yMax,
                              row.xLog, row.yLog);
        EXPECT_NEAR(again.x0, scale.x0, 1e-5 * (1 + std::abs(scale.x0)));
        EXPECT_NEAR(again.x1, scale.x1, 1e-5 * (1 + std::abs(scale.x1)));
        EXPECT_NEAR(again.y0, scale.y0, 1e-5 * (1 + std::abs(scale.y0)));
        EXPECT_NEAR(again.y1, scale.y1, 1e-5 * (1 + std::abs(scale.y1)));
    }
}

TEST(AxisLimits, OkOrdersYKeepsXAsTypedAndRefusesLimitsOfNoLogarithm)
{
    struct Row {
        const char* what;
        std::array<std::string, 4> cells;
        bool xLog, yLog;
        bool accepted;
        AxisLimits applied;
    };
    const Row rows[] = {
        {"y typed descending", {"0", "10", "5", "1"}, false, false, true, {0, 10, 1, 5, false, false}},
        {"x typed descending", {"8", "2", "0", "1"}, false, false, true, {8, 2, 0, 1, false, false}},
        {"no number reads 0", {"abc", "1e2", "-3", ""}, false, false, true, {0, 100, -3, 0, false, false}},
        {"logarithmic, all above 0", {"1e-3", "10", "2", "7"}, true, true, true, {1e-3, 10, 2, 7, true, true}},
        {"0 on a log x axis", {"0", "10", "1", "2"}, true, false, false, {}},
        {"negative on a log y axis", {"1", "10", "-1", "2"}, false, true, false, {}},
        {"no number on a log y axis", {"1", "10", "1", "x"}, false, true, false, {}},
        {"0 on the linear axis of a log plot", {"1", "10", "0", "2"}, true, false, true, {1, 10, 0, 2, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto result = AppliedAxisLimits(row.cells, row.xLog, row.yLog);
        ASSERT_EQ(bool(result), row.accepted);
        if (row.accepted)
            EXPECT_EQ(*result.value, row.applied);
        else
            EXPECT_EQ(result.error.message, "A logarithmic axis needs limits above 0.");
    }
}

TEST(ZScales, ALogarithmicStepSelectsTheLastEntryNotAboveIt)
{
    struct Row {
        double step;
        const char* shown;
    };
    const Row rows[] = {{0.3, "0.25"}, {0.05, "0.1"}, {20.0, "10"}, {1.0 / 3.0, "0.333"}, {1.0, "1"},
                        {0.1, "0.1"}, {4.99, "4"}, {-1.0, "0.1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        EXPECT_EQ(LogZStepText(LogZStepIndex(row.step)), row.shown);
    }
    std::string list;
    for (int i = 0; i < 12; ++i)
        list += LogZStepText(i) + " ";
    EXPECT_EQ(list, "0.1 0.2 0.25 0.333 0.5 1 1.5 2 3 4 5 10 ");
}

TEST(ZScales, TheThresholdIsShownWithOneDigitAndStoredAboveZero)
{
    EXPECT_EQ(LogThresholdText(0.00012), "1e-04");
    EXPECT_EQ(LogThresholdText(1e-8), "1e-08");
    EXPECT_EQ(LogThresholdText(35.0), "4e+01");
    struct Row {
        const char* typed;
        double stored;
    };
    for (const Row row : {Row{"0", 1e-10}, Row{"-5", 1e-10}, Row{"", 1e-10}, Row{"2e-6", 2e-6}, Row{" 7", 7.0}}) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(LogThresholdFromText(row.typed), row.stored);
    }
}

TEST(ZScales, ALinearScaleNeedsAStepAboveZero)
{
    EXPECT_EQ(LinearZText(0.0), "0");
    EXPECT_EQ(LinearZText(2.5), "2.5");
    EXPECT_EQ(LinearZText(1.23456), "1.2346");
    struct Row {
        const char *minimum, *step;
        bool accepted;
        LinearZScale scale;
    };
    const Row rows[] = {{"-3", "0.5", true, {-3.0, 0.5}}, {"x", "2", true, {0.0, 2.0}}, {"1", "0", false, {}},
                        {"1", "-2", false, {}}, {"1", "step", false, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        const auto result = LinearZScaleFromText(row.minimum, row.step);
        ASSERT_EQ(bool(result), row.accepted);
        if (row.accepted)
            EXPECT_EQ(*result.value, row.scale);
        else
            EXPECT_EQ(result.error.message, "The step must be above 0.");
    }
}

TEST(IdentStyles, TheSummaryNamesEveryItemOnALineOfItsOwn)
{
    s_ident_options defaults;
    InitIdentOptions(defaults);
    EXPECT_EQ(IdentStyleSummary(defaults.identText),
              "Height   : +0\nWidth    : +0\nItalic      : no\nBold      : no\nULine    : no\n"
              "Show     : If good seen\nColor     : Black Color\nVertShift : +0\n");
    const s_ident_text styled{.Width = -3, .Height = 6, .Italic = 1, .Bold = 1, .Under = 1, .Show = 2, .Color = 5,
                              .VShift = -1};
    EXPECT_EQ(IdentStyleSummary(styled),
              "Height   : +6\nWidth    : -3\nItalic      : Yes\nBold      : Yes\nULine    : Yes\n"
              "Show     : Never\nColor     : B/W+Shading\nVertShift : -1\n");
}

TEST(IdentStyles, TheStepListsRunFromMinusThreeToPlusSix)
{
    EXPECT_EQ(IdentStepText(-3), "-3");
    EXPECT_EQ(IdentStepText(0), "+0");
    EXPECT_EQ(IdentStepText(6), "+6");
    EXPECT_EQ(IdentStepEntry(-3), 0);
    EXPECT_EQ(IdentStepEntry(6), 9);
    EXPECT_EQ(IdentStepEntry(12), 9);   // out of the list: its nearest end
    EXPECT_EQ(IdentStepValue(0), -3);
    EXPECT_EQ(IdentStepValue(9), 6);
}

TEST(DrawingMethods, PendingValuesChangeOnlyOnceReady)
{
    const DrawingMethodChoice start{2, false, true, false, true, 4};
    DrawingMethodsPending pending(start);
    // The notifications of the filling come before the dialog is ready.
    pending.chooseMethod(5);
    pending.invert(DrawingMethodsPending::Flag::Symbols);
    pending.chooseThicknessEntry(0);
    EXPECT_EQ(pending.values(), start);
    EXPECT_EQ(pending.thicknessEntry(), 3);

    pending.setReady();
    pending.chooseMethod(6);
    pending.chooseMethod(7);   // no such method
    for (const auto flag : {DrawingMethodsPending::Flag::Symbols, DrawingMethodsPending::Flag::Errors,
                            DrawingMethodsPending::Flag::Slits, DrawingMethodsPending::Flag::Grids})
        pending.invert(flag);
    pending.invert(DrawingMethodsPending::Flag::Grids);
    pending.chooseThicknessEntry(8);
    pending.chooseThicknessEntry(9);   // no such entry
    EXPECT_EQ(pending.values(), (DrawingMethodChoice{6, true, false, true, true, 9}));
}

TEST(DialogNames, DistributionAndPeakNamesAreCutToWhatTheDialogsKeep)
{
    const std::string sixty(60, 'n');
    EXPECT_EQ(ListedDistributionName(sixty), std::string(48, 'n'));
    EXPECT_EQ(ListedDistributionName("gauss"), "gauss");
    EXPECT_EQ(PeakNameFromCell(std::string(45, 'p')), std::string(39, 'p'));
    EXPECT_EQ(PeakNameFromCell(""), "");
}
