// The lin/log switch and the contour dialog seen through their plot window: the window's commands open
// them, the user answers them, and the picture shows the result where the axes put it.
#include "dialogs/plotoptions/ui/TPlotContourDlg.h"
#include "dialogs/plotoptions/ui/TPlotLinLogDlg.h"

#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"
#include "plot_dialog_driving.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zefo;
using namespace zefo::test;

namespace {

struct WindowState {
    Options options;
    CalculationState calculation;
    WindowFlags windows;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

// A shown window of one plot over 0..10 x 1..100 with a line rising from 10 to 100, painted once.
struct LinePlotWindow {
    WindowState s;
    TGraph graph;
    distribution2 line{0, 10, 10, "u", nullptr};

    explicit LinePlotWindow(int kind) : graph(nullptr, kind, 1, 0, s.options, s.calculation, s.windows)
    {
        graph.resize(900, 700);
        graph.CreatePlots(1, false);
        TMyPlot& p = plot();
        p.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 1, 100, false, false, false);
        for (int i = 0; i <= 10; ++i)
            line.SetBin(i, 10.0 * std::max(i, 1));
        const distribution2* sets[] = {&line};
        const char* names[] = {"line"};
        const double weights[] = {1.0};
        p.AttachDistributions2(1, sets, names, weights, 2, true, 0, false);
        graph.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&graph));
        graph.repaint();
        graph.EvActivate(true);
    }
    TMyPlot& plot() { return *graph.Plot(0); }
    // The device pixel of a plot value through the plot's scale as it now stands.
    QPoint pixelOf(double x, double y)
    {
        const Rect& b = plot().boxOnDevice;
        return QPoint(b.left + static_cast<int>(std::lround(plot().scale.XFraction(x) * (b.right - b.left))),
                      b.bottom - static_cast<int>(std::lround(plot().scale.YFraction(y) * (b.bottom - b.top))));
    }
};

bool isInk(const QColor& c) { return c.red() < 200 || c.green() < 200 || c.blue() < 200; }
bool isContourRed(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }

int pixelsNear(const QImage& shot, QPoint at, int radius, bool (*test)(const QColor&))
{
    return PixelsIn(shot, QRect(at.x() - radius, at.y() - radius, 2 * radius + 1, 2 * radius + 1), test);
}

} // namespace

TEST(PlotOptionsScreenshots, AfterSwitchingYToLogThePointSitsOnItsLogPixel)
{
    LinePlotWindow w(kGraphVariable);
    const QPoint linear = w.pixelOf(5, 50);
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<TPlotLinLogDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        PlotDialogDriving::click(*dialog, TPlotLinLogDlg::kYLog);
        QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
    });
    w.graph.EvCommand(12031);
    ASSERT_TRUE(w.plot().yLog);
    w.graph.repaint();
    const QImage shot = Screenshot(w.graph, "plot-options-y-log");
    const QPoint logPixel = w.pixelOf(5, 50);
    // log10(50) lies well above the middle of a 1..100 decade pair, where 50 sat on the linear axis.
    const Rect& box = w.plot().boxOnDevice;
    const double expected = box.bottom - (std::log10(50.0) - w.plot().scale.y0) /
                                             (w.plot().scale.y1 - w.plot().scale.y0) * (box.bottom - box.top);
    EXPECT_NEAR(logPixel.y(), expected, 1.0);
    EXPECT_GT(std::abs(logPixel.y() - linear.y()), 20);
    EXPECT_GT(pixelsNear(shot, logPixel, 3, isInk), 0) << logPixel.x() << "," << logPixel.y();
}

TEST(PlotOptionsScreenshots, ANewContourRunsThroughTheClickedPixels)
{
    LinePlotWindow w(kGraphCurves);
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<TPlotContourDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        PlotDialogDriving::click(*dialog, TPlotContourDlg::kCreate);
    });
    w.graph.EvCommand(12069);
    ASSERT_TRUE(w.graph.contourEditing);
    ASSERT_NE(w.plot().contour, nullptr);
    const Rect& b = w.plot().boxOnDevice;
    const auto at = [&b](double fx, double fy) {
        return QPoint(b.left + static_cast<int>(fx * (b.right - b.left)), b.top + static_cast<int>(fy * (b.bottom - b.top)));
    };
    const QPoint clicks[] = {at(0.2, 0.2), at(0.7, 0.25), at(0.8, 0.7), at(0.3, 0.8)};
    // The window comes forward again when the dialog has gone; the pointer moves in before the clicks.
    w.graph.EvActivate(true);
    for (int i = 0; i < 3; ++i)
        QTest::mouseMove(&w.graph, at(0.5, 0.5 + 0.01 * i));
    for (const QPoint p : clicks)
        QTest::mouseClick(&w.graph, Qt::LeftButton, {}, p);
    ASSERT_EQ(w.plot().contour->GetCount(), 4);
    w.graph.repaint();
    const QImage shot = Screenshot(w.graph, "plot-options-new-contour");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QPoint p = clicks[i], next = clicks[(i + 1) % 4];
        EXPECT_GT(pixelsNear(shot, p, 2, isContourRed), 0);
        if (i < 3) {   // the line to the next point; the polygon closes only with the right click
            EXPECT_GT(pixelsNear(shot, (p + next) / 2, 2, isContourRed), 0);
        }
    }
    // Away from the contour's edges (and from the data line) nothing of it is drawn.
    EXPECT_EQ(pixelsNear(shot, at(0.45, 0.1), 10, isContourRed), 0);
}
