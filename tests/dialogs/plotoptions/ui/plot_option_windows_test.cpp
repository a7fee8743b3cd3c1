// The option dialogs opened from a plot window, answered as the user answers them: what the window then
// shows (screenshots: a band line of the plot whose axis changed, a chart cell in its new level colour) and
// what it gives its plots (ellipse width, projection, plot choice, drawing methods, chart background,
// gamma values, a peak's name).
#include "dialogs/plotoptions/ui/TChoicePlotDlg.h"
#include "dialogs/plotoptions/ui/TEditPeakDlg.h"
#include "dialogs/plotoptions/ui/TGammaPlotDlg.h"
#include "dialogs/plotoptions/ui/TMethodsDlg.h"
#include "dialogs/plotoptions/ui/TProjectionDlg.h"
#include "dialogs/plotoptions/ui/TSetAxisDlg.h"
#include "dialogs/plotoptions/ui/TSigmaDlg.h"
#include "dialogs/plotoptions/ui/TTableOfNuclidesOptDlg.h"
#include "dialogs/plotoptions/ui/TZscaleDlg.h"
#include "dialogs/plotoptions/ui/TZscaleLinDlg.h"
#include "plot_dialog_driving.h"

#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/two_dimensional.h"
#include "plot/ui/TGraph.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zefo;
using namespace zefo::test;

namespace {

struct PlotWindowDialogTest : ::testing::Test, PlotDialogDriving {
    Options options;
    CalculationState calculation;
    WindowFlags windows;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};

    // Answers the next modal dialog, which must be of type D, with act, which must close it.
    template <class D>
    static void answer(std::function<void(D&)> act)
    {
        WhenModalShows([act](QWidget* modal) {
            auto* dialog = dynamic_cast<D*>(modal);
            ASSERT_NE(dialog, nullptr) << "another dialog opened";
            act(*dialog);
        });
    }
    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* cell = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setText(QString::fromLatin1(text));
    }
};

// The device column of x on plot's axis and the rows of its axis box, as the last paint mapped them.
struct BoxColumn {
    int x, top, bottom;
};
BoxColumn ColumnOf(const TMyPlot& plot, double x)
{
    const Point a = plot.plotMapping().toDevice({plot.XToLogical(x), plot.axisBox.bottom});
    const Point b = plot.plotMapping().toDevice({plot.XToLogical(x), plot.axisBox.top});
    return {a.x, std::min(a.y, b.y), std::max(a.y, b.y)};
}

// Light-green pixels (the band lines) within a pixel of the column.
int GreenAt(const QImage& shot, const BoxColumn& c)
{
    return PixelsIn(shot, QRect(c.x - 1, c.top + 4, 3, c.bottom - c.top - 8), [](const QColor& p) {
        return p.green() > p.red() + 40 && p.green() > p.blue() + 40;
    });
}

} // namespace

// Plot 2 of two gets x 0..20 through the dialog: its band line at x = 5 moves from the middle of its box
// to a quarter of it, while plot 1's line stays where it was.
TEST_F(PlotWindowDialogTest, AxisScalesOfTheSecondPlotMoveItsPointsAndLeaveTheFirst)
{
    TGraph graph(nullptr, kGraphCurves, 1, 0, options, calculation, windows);
    graph.resize(800, 600);
    graph.CreatePlots(2, false);
    for (int i = 0; i < 2; ++i) {
        TMyPlot& plot = *graph.Plot(i);
        plot.SetFrame(0, 1000 - 500 * i, 1000, 500 - 500 * i, 2, 0, 10, 0, 100, false, false, false);
        plot.SetXBand(0.001, 5.0);
        plot.lineWidthFactor = 9;   // a wide pen: the dashes cover most of the line
    }
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage before = Screenshot(graph, "axis-scales-before");
    const BoxColumn firstLine = ColumnOf(*graph.Plot(0), 5.0);
    const BoxColumn oldLine = ColumnOf(*graph.Plot(1), 5.0);
    ASSERT_GT(GreenAt(before, oldLine), 20);

    answer<TSetAxisDlg>([](TSetAxisDlg& dialog) {
        click(dialog, 18732);   // plot 2
        type(dialog, TSetAxisDlg::kXMax, "20");
        click(dialog, IDOK);
    });
    SendCommand(&graph, 12057);
    QCoreApplication::processEvents();
    const QImage after = Screenshot(graph, "axis-scales-second-plot");
    const BoxColumn newLine = ColumnOf(*graph.Plot(1), 5.0);
    EXPECT_EQ(graph.Plot(1)->xMax, 20.0);
    EXPECT_NEAR(newLine.x - oldLine.x, -(oldLine.x - ColumnOf(*graph.Plot(1), 0.0).x) / 2.0, 2.0);
    EXPECT_GT(GreenAt(after, newLine), 20);
    EXPECT_EQ(GreenAt(after, oldLine), 0);
    EXPECT_EQ(ColumnOf(*graph.Plot(0), 5.0).x, firstLine.x);
    EXPECT_GT(GreenAt(after, firstLine), 20);
    EXPECT_EQ(graph.Plot(0)->xMax, 10.0);
}

// A chart cell of 1000 drawn in the colour of its level: after threshold 10 and step 0.5 it takes the colour
// of the level that value reaches on the new scale, in every plot of the window.
TEST_F(PlotWindowDialogTest, AZScaleMovesTheChartCellsToTheirNewLevelColours)
{
    TGraph graph(nullptr, kGraphChart, 1, 0, options, calculation, windows);
    graph.resize(700, 600);
    graph.CreatePlots(2, false);
    for (int i = 0; i < 2; ++i) {
        TMyPlot& plot = *graph.Plot(i);
        plot.SetKind(kPlotChart, 1.0);
        plot.SetFrame(0, 1000 - 500 * i, 1000, 500 - 500 * i, 2, 15, 25, 5, 15, false, false, false);
        plot.identOptions.identText.Show = 2;   // no texts over the cells
        plot.identOptions.valueText.Show = 2;
        plot.cells.push_back(PlotCell{.xCentre = 20, .xHalfSize = 2, .yCentre = 10, .yHalfSize = 2, .value = 1000,
                                      .percentage = 0, .label = {}});
    }
    graph.Plot(0)->zMinimumLog = 1.0;
    graph.Plot(0)->zLogStep = 1.0;
    graph.Plot(0)->BuildColorScale();
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const auto levelColourOf = [](const TMyPlot& plot) {
        const auto& tables = *plot.levelColors;
        const auto& colours = plot.colored ? tables[1] : tables[3];
        const Color c = colours[static_cast<std::size_t>(HighestLevelReached(tables[0], 1000.0))].color;
        return QColor(c.r, c.g, c.b);
    };
    // A point inside the cell, off its centre.
    const auto cellPixel = [](const TMyPlot& plot) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(19.0), plot.YToLogical(9.0)});
        return QPoint(p.x, p.y);
    };
    const QColor oldColour = levelColourOf(*graph.Plot(0));
    const QImage before = Screenshot(graph, "z-scale-before");
    EXPECT_EQ(before.pixelColor(cellPixel(*graph.Plot(0))), oldColour);

    answer<TZscaleDlg>([](TZscaleDlg& dialog) {
        type(dialog, TZscaleDlg::kThreshold, "10");
        FindControl<QComboBox>(&dialog, TZscaleDlg::kStep)->setCurrentIndex(4);   // 0.5
        click(dialog, IDOK);
    });
    SendCommand(&graph, 12061);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(graph.Plot(i)->zMinimumLog, 10.0) << i;
        EXPECT_EQ(graph.Plot(i)->zLogStep, 0.5) << i;
    }
    const QImage after = Screenshot(graph, "z-scale-after");
    const QColor newColour = levelColourOf(*graph.Plot(0));
    ASSERT_NE(newColour, oldColour);
    EXPECT_EQ(after.pixelColor(cellPixel(*graph.Plot(0))), newColour);
    EXPECT_EQ(after.pixelColor(cellPixel(*graph.Plot(1))), levelColourOf(*graph.Plot(1)));
    EXPECT_EQ(levelColourOf(*graph.Plot(1)), newColour);
}

TEST_F(PlotWindowDialogTest, RadioDialogsGiveEveryPlotTheFirstPlotsChoice)
{
    TGraph graph(nullptr, kGraphIdentification, 1, 0, options, calculation, windows);
    graph.CreatePlots(2, false);
    for (int i = 0; i < 2; ++i) {
        TMyPlot& plot = *graph.Plot(i);
        plot.SetKind(kPlotIdentification, 1.0);
        PlotPeak peak;
        peak.rate = 1.0;
        peak.isomerRate = 2.0;
        peak.totalRate = 3.0;
        peak.good = true;
        plot.peaks.push_back(std::move(peak));
    }
    graph.Plot(0)->ellipseLevels = 3;
    answer<TSigmaDlg>([](TSigmaDlg& dialog) {
        EXPECT_TRUE(IsChecked(&dialog, 5813));
        click(dialog, 5812);
        click(dialog, IDOK);
    });
    SendCommand(&graph, 12067);
    EXPECT_EQ(graph.Plot(1)->ellipseLevels, 2);

    answer<TGammaPlotDlg>([](TGammaPlotDlg& dialog) {
        click(dialog, TGammaPlotDlg::kAnyGamma);
        click(dialog, IDCANCEL);
    });
    SendCommand(&graph, 12073);
    EXPECT_EQ(graph.Plot(1)->peaks[0].value, 0.0);   // Quit: nothing chosen
    answer<TGammaPlotDlg>([](TGammaPlotDlg& dialog) {
        click(dialog, TGammaPlotDlg::kIsomericGamma);
        click(dialog, IDOK);
    });
    SendCommand(&graph, 12073);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(graph.Plot(i)->peakValueIndex, 1) << i;
        EXPECT_EQ(graph.Plot(i)->peaks[0].value, 2.0) << i;
    }
}

TEST_F(PlotWindowDialogTest, ChartOptionsSwitchTheFirstPlotsBackground)
{
    TGraph graph(nullptr, kGraphChart, 1, 0, options, calculation, windows);
    graph.CreatePlots(1, false);
    graph.Plot(0)->SetKind(kPlotChart, 1.0);
    graph.Plot(0)->chartCellsBuilt = true;
    answer<TTableOfNuclidesOptDlg>([](TTableOfNuclidesOptDlg& dialog) {
        EXPECT_TRUE(IsChecked(&dialog, TTableOfNuclidesOptDlg::kUseBackground));
        click(dialog, TTableOfNuclidesOptDlg::kUseBackground);
        click(dialog, IDOK);
    });
    graph.pictureValid = true;
    SendCommand(&graph, 12072);
    EXPECT_FALSE(graph.Plot(0)->chartCellsBuilt);
    EXPECT_FALSE(graph.pictureValid);   // repainted
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(PlotWindowDialogTest, StatisticsAskWhichPlotAndProjectionsWhichKind)
{
    auto* graph = new TGraph(nullptr, kGraphCurves, 1, 0, options, calculation, windows);
    graph->Create();
    graph->SetTitle("Two");
    graph->CreatePlots(2, false);
    answer<TChoicePlotDlg>([](TChoicePlotDlg& dialog) { click(dialog, IDCANCEL); });
    SendCommand(graph, 12065);
    answer<TChoicePlotDlg>([](TChoicePlotDlg& dialog) { click(dialog, 18732); });
    SendCommand(graph, 12065);
    TListWin* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = dynamic_cast<TListWin*>(w))
            list = l;
    ASSERT_NE(list, nullptr);   // only the second request opened one
    EXPECT_EQ(list->lines().lines()[1], "Plot 2");
    list->close();

    // The projection dialog opens on the window's x projection with the contour greyed; Cancel: nothing.
    answer<TProjectionDlg>([](TProjectionDlg& dialog) {
        EXPECT_TRUE(IsChecked(&dialog, TProjectionDlg::kWindowX));
        EXPECT_FALSE(enabled(dialog, TProjectionDlg::kContourX));
        click(dialog, IDCANCEL);
    });
    SendCommand(graph, kCmProjection);
    EXPECT_TRUE(hooks.messages.empty());
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PlotWindowDialogTest, DrawingMethodsReachEveryPlotAndConfirmThemselvesInAutomaticPlots)
{
    TGraph graph(nullptr, kGraphCurves, 1, 0, options, calculation, windows);
    graph.CreatePlots(2, false);
    answer<TMethodsDlg>([](TMethodsDlg& dialog) {
        click(dialog, 15204);
        click(dialog, IDOK);
    });
    SendCommand(&graph, 12056);
    EXPECT_EQ(graph.Plot(0)->curveMode, 4);
    EXPECT_EQ(graph.Plot(1)->curveMode, 4);

    // While plots are redrawn automatically the dialog closes by itself with what it was given.
    windows.AutomaticPlotFlag = true;
    graph.Plot(0)->curveMode = 2;
    graph.Plot(1)->lineWidthFactor = 6;
    SendCommand(&graph, 12056);
    EXPECT_EQ(graph.Plot(1)->curveMode, 2);
    EXPECT_EQ(graph.Plot(1)->lineWidthFactor, graph.Plot(0)->lineWidthFactor);
}

TEST_F(PlotWindowDialogTest, APeakEditedOnOkMarksThePeakListChanged)
{
    TGraph graph(nullptr, kGraphPeakSearch, 1, 0, options, calculation, windows);
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    plot.SetKind(kPlotPeakSearch, 1.0);
    PlotPeak peak;
    peak.longName = "1";
    peak.shortName = "first";
    peak.good = true;
    plot.peaks.push_back(std::move(peak));
    plot.boxOnDevice = Rect{0, 0, 500, 500};
    plot.cursorCell = 0;
    const Point inside{100, 100};
    answer<TEditPeakDlg>([](TEditPeakDlg& dialog) {
        type(dialog, TEditPeakDlg::kName, "renamed");
        click(dialog, IDCANCEL);
    });
    graph.EvLButtonDblClk(0, inside);
    EXPECT_FALSE(plot.peaksModified);
    EXPECT_EQ(plot.peaks[0].shortName, "first");
    answer<TEditPeakDlg>([](TEditPeakDlg& dialog) {
        type(dialog, TEditPeakDlg::kName, "renamed");
        click(dialog, IDOK);
    });
    graph.EvLButtonDblClk(0, inside);
    EXPECT_TRUE(plot.peaksModified);
    EXPECT_EQ(plot.peaks[0].shortName, "renamed");
}
