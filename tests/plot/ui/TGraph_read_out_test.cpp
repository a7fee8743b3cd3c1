// The plot window as the user meets it, offscreen: the read-out box follows the mouse over a peak plot and
// names the peak under the cursor; a plot's select button opens that plot in a window of its own.
#include "plot/ui/TGraph.h"

#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"
#include "views/ui/TMyButton.h"

#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

struct GraphState {
    Options options;
    CalculationState calculation;
    WindowFlags windows;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

bool IsReadOutYellow(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() < 30; }
bool IsNameRed(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }

} // namespace

TEST(TGraphReadOut, MovingOverAPeakShowsItsNameInTheBox)
{
    GraphState s;
    TGraph graph(nullptr, kGraphPeakSearch, 1, 0, s.options, s.calculation, s.windows);
    graph.resize(900, 700);
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    plot.SetKind(kPlotPeakSearch, 1e-20);
    PlotPeak peak;
    peak.longName = "Z=50 A=132";
    peak.xMean = 40;
    peak.yMean = 60;
    peak.xSigma = 5;
    peak.ySigma = 5;
    peak.value = 2500;
    peak.good = true;
    plot.peaks.push_back(std::move(peak));
    plot.SetFrame(0, 1000, 900, 0, 2, 0, 100, 0, 100, false, false, false);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.repaint();
    graph.EvActivate(true);

    // The read-out box in the margin right of the axis box, in device pixels.
    const auto device = [&](int lx, int ly) {
        const Point p = plot.plotMapping().toDevice({lx, ly});
        return QPoint(p.x, p.y);
    };
    const int a = std::abs(plot.textStyles[2].height);
    const QRect box = QRect(device(10000, plot.axisBox.top), device(11060, plot.axisBox.top - 5 * a - 12)).normalized();
    const auto onAxes = [&](double x, double y) { return device(plot.XToLogical(x), plot.YToLogical(y)); };

    QTest::mouseMove(&graph, onAxes(41, 59));
    const QImage over = Screenshot(graph, "plot-read-out-over-peak");
    EXPECT_EQ(plot.cursorCell, 0);
    EXPECT_GT(PixelsIn(over, box, IsReadOutYellow), box.width() * box.height() / 3);
    EXPECT_GT(PixelsIn(over, box, IsNameRed), 10);   // the peak's name in light red

    QTest::mouseMove(&graph, onAxes(85, 15));
    const QImage beside = Screenshot(graph, "plot-read-out-beside-peak");
    EXPECT_EQ(plot.cursorCell, -1);
    EXPECT_GT(PixelsIn(beside, box, IsReadOutYellow), box.width() * box.height() / 3);
    EXPECT_EQ(PixelsIn(beside, box, IsNameRed), 0);
    // Still a plot with its axes and peak, not a blank window.
    EXPECT_GT(PixelsIn(beside, QRect(0, 0, graph.width(), graph.height()),
                       [](const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }),
              500);
}

TEST(TGraphReadOut, ASelectButtonOpensItsPlotInAWindowOfItsOwn)
{
    GraphState s;
    auto* graph = new TGraph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    QPointer<TGraph> alive(graph);
    graph->resize(900, 700);
    graph->SetTitle("Two plots");
    graph->CreatePlots(2, false);
    graph->Plot(0)->SetFrame(0, 1000, 1000, 500, 2, 0, 10, 0, 10, false, false, false);
    graph->Plot(1)->SetFrame(0, 500, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    graph->Plot(0)->SetTitle("first");
    graph->Plot(1)->SetTitle("second");
    graph->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    graph->repaint();
    TMyGlyphButton* button = graph->selectButton(1);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // The button shows its picture: a small frame with a red rising line, not an empty square.
    const QImage picture = SaveScreenshot(button->grab().toImage(), "plot-select-button");
    EXPECT_GT(PixelsIn(picture, picture.rect(), IsNameRed), 3);
    EXPECT_GT(PixelsIn(picture, picture.rect(), [](const QColor& c) { return c.blue() > 100 && c.red() < 60; }), 8);

    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(button, Qt::LeftButton);
    TGraph* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            if (auto* g = qobject_cast<TGraph*>(w))
                opened = g;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->plotCount(), 1);
    EXPECT_TRUE(opened->windowTitle().contains("second"));
    opened->close();
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
