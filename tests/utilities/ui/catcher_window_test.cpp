// The catcher Monte Carlo in its live window as the user meets it, offscreen: the run button makes events,
// the legend's numbers are those of the run, and a narrow beam's stopping points colour one column of cells.
#include "plot/ui/TGraph.h"

#include "base/number_text.h"
#include "platform/RecordingCanvas.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "plot/McLiveRun.h"
#include "plot/TMyPlot.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "numerics/random_numbers.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "utilities/MonteCarloIsolPlot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

TEST(CatcherWindow, RunsTheCatcherEventsAndShowsItsNumbers)
{
    InstalledSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Options& options = session.state().options;
    options.option.MC_options_strag_ang = 0;
    options.option.MC_options_strag_ene = 0;
    options.option.MC_options_strag_lat = 0;
    o_isol_catcher model(options.layerDefaults);
    model.emittance = BEAM(0, 0, 0, 0, 0, 0);
    model.minimumSize = 0.0;
    model.place = 2;
    model.plot = 2;
    CatcherPhysics physics;
    physics.fusionCrossSection = [](const Celement&, const Compound&, double) { return 0.0; };

    TGraph graph{nullptr, 27, 0, 0, options, session.state().calculation, session.state().windows};
    graph.resize(900, 700);
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    graph.mcIsolPlot = std::make_unique<MonteCarloIsolPlot>(model, options, session.state().nuclear, physics);
    MonteCarloIsolPlot& mc = *graph.mcIsolPlot;
    plot.mcIsolPlot = &mc;
    plot.SetKind(27, 1e-20);
    plot.SetFrame(0, 1000, 880, 0, 2, mc.xMin, mc.xMax, mc.yMin, mc.yMax, false, false, false);
    plot.colored = true;
    options.values.Plots_MCpixelTrans = 4;
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.repaint();
    graph.EvActivate(true);

    const QPoint run(graph.runButtonRect.left + 5, graph.runButtonRect.top + 5);
    QTest::mouseClick(&graph, Qt::LeftButton, {}, run);
    ASSERT_TRUE(graph.MonteCarloRunning());
    QElapsedTimer t;
    t.start();
    while (mc.events < 500 && t.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    QTest::mouseClick(&graph, Qt::LeftButton, {}, run);   // pause
    ASSERT_GE(mc.events, 500);

    // The legend is drawn from Run's numbers: a narrow beam stopping in the catcher is all efficiency.
    graph.repaint();
    EXPECT_DOUBLE_EQ(mc.efficiency, 100.0);
    EXPECT_DOUBLE_EQ(mc.survival, 100.0);
    EXPECT_NEAR(mc.fragmentRate, model.projectile.GetIntensity(Cproj::kPps),
                1e-9 * model.projectile.GetIntensity(Cproj::kPps));

    // The legend's lines are Run's numbers as they stand after these events.
    RecordingCanvas legend;
    plot.PaintRates(legend, false);
    const std::vector<std::string> texts = legend.texts();
    const auto follows = [&](const std::string& caption, const std::string& value) {
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i] == caption)
                return texts[i + 1] == value;
        return false;
    };
    EXPECT_NE(std::find(texts.begin(), texts.end(), StringPrintf("Eff:%8.3g%%", mc.efficiency)), texts.end());
    EXPECT_TRUE(follows("Fragment  rate", StringPrintf("%8.3g pps", mc.fragmentRate)));
    EXPECT_TRUE(follows("Survived", StringPrintf("%8.3g %%", mc.survival)));

    // Every stopping point lies at one depth: the coloured cells stand in the pixel column of that depth.
    double x = 0, y = 0;
    RandomGenerator gen(5);
    ASSERT_EQ(mc.Draw(gen, &x, &y), 1);
    const QImage shot = Screenshot(graph, "catcher-live-run");
    const Rect& box = plot.boxOnDevice;
    const QRect inner(box.left + 3, box.top + 3, box.right - box.left - 6, box.bottom - box.top - 6);
    const auto coloured = [](const QColor& c) { return c.saturation() > 60 && c != QColor(Qt::white); };
    ASSERT_GT(PixelsIn(shot, inner, coloured), 0);
    const double column = box.left + (x - mc.xMin) / (mc.xMax - mc.xMin) * (box.right - box.left);
    const int halfWidth = 12;   // a cell and the box's rounding
    const QRect stopColumn(static_cast<int>(column) - halfWidth, inner.top(), 2 * halfWidth, inner.height());
    EXPECT_EQ(PixelsIn(shot, inner, coloured), PixelsIn(shot, stopColumn.intersected(inner), coloured));
}
