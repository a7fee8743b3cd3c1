// A plot along the line in its window, offscreen: the blocks stand behind the curve as coloured
// rectangles, over the whole height or between their own limits, and nowhere else.
#include "plot/ui/TGraph.h"

#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

TEST(BlockMarkersScreenshot, BlocksStandBehindTheCurve)
{
    Options options;
    CalculationState calculation;
    WindowFlags windows;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TGraph graph(nullptr, kGraphCurves, 1, 0, options, calculation, windows);
    graph.resize(900, 600);
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 100, 0, 10, false, false, false);
    distribution2 envelope(0, 100, 20, "m", nullptr);
    for (int i = 0; i <= 20; ++i)
        envelope.SetBin(i, 5.0);
    const distribution2* sets[] = {&envelope};
    const double weights[] = {1.0};
    plot.AttachDistributions2(1, sets, nullptr, weights, 2, true, 1, false);
    const std::vector<BlockPlotPosition> line{{5, "D1", 20.0, 45.0, kMissingValue, kMissingValue},
                                              {15, "S1", 60.0, 70.0, 2.0, 8.0}};
    plot.SetBlockPositions(line);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "plot-block-markers");

    const auto device = [&](double x, double y) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return QPoint(p.x, p.y);
    };
    const auto isDipole = [](const QColor& c) { return c == QColor(159, 223, 235); };
    const auto isSolenoid = [](const QColor& c) { return c == QColor(0, 255, 0); };
    // The dipole fills the box from bottom to top between its ends, the solenoid only between 2 and 8.
    const QRect dipoleLow(device(25, 0.5), device(40, 1.5)), dipoleHigh(device(25, 9.0), device(40, 9.8));
    EXPECT_GT(PixelsIn(shot, dipoleLow.normalized(), isDipole), dipoleLow.normalized().width() * 3);
    EXPECT_GT(PixelsIn(shot, dipoleHigh.normalized(), isDipole), dipoleHigh.normalized().width() * 3);
    const QRect solenoidIn = QRect(device(62, 3), device(68, 4)).normalized();
    const QRect solenoidOut = QRect(device(62, 9), device(68, 9.8)).normalized();
    EXPECT_GT(PixelsIn(shot, solenoidIn, isSolenoid), solenoidIn.width() * solenoidIn.height() / 2);
    EXPECT_EQ(PixelsIn(shot, solenoidOut, isSolenoid), 0);
    // Nothing of them lies outside their extent along the line.
    const QRect between = QRect(device(50, 1), device(55, 9)).normalized();
    EXPECT_EQ(PixelsIn(shot, between, [&](const QColor& c) { return isDipole(c) || isSolenoid(c); }), 0);
}
