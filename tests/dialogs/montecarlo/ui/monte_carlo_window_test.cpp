// The Monte Carlo run end to end, offscreen: the beam through the separator's first drift (2 m) with an X
// slit of +-1 sigma, plotted X against Y behind it. The run makes, shows and starts the window, its batches
// fill the cells, and the picture has coloured cells only between the slit's columns, a title and a frame;
// the statistics window counts the slit's share.
#include "dialogs/montecarlo/ui/McRunHostQt.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "beamline/s_slit_one.h"
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/BEAM.h"
#include "numerics/Contour.h"
#include "plot/McLiveRun.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"
#include "views/mc_statistics_report.h"
#include "views/mc_worker_lanes.h"
#include "views/ui/TShowMCtrans.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using namespace zefo::mckind;

TEST(MonteCarloWindow, BeamThroughASlitEndToEnd)
{
    test::SeparatorFixture separator;
    Session& session = separator.state();
    BeamLine& line = *session.lineSetup.line;
    s_option& option = session.options.option;
    // No matter in the way and no reactions: the beam reaches the drift as its emittance draws it.
    line.TargetBlock()->Material().SetThickness(0.0, 3);
    line.StripperBlock()->Material().SetThickness(0.0, 3);
    option.MC_options_defect = 0;
    option.MC_options_loss_reaction = 0;
    BEAM& e = line.Optics().beam;
    const double w[6] = {1.0, 1.0, 1.0, 1.0, 0.0, 0.0};
    for (int k = 0; k < 6; ++k) {
        e(k, 0) = w[k];
        e.CoordinateOption(k).Reset();
    }
    auto* drift = static_cast<BLOCK_Drift*>(NextEnabledBlock(line.StripperAsBlock()));
    drift->SetLength(2.0, false);
    // After 2 m the x spread is sqrt(1 + 2^2) = 2.2361 mm: the slit keeps one sigma on each side.
    const double slit = std::sqrt(5.0);
    drift->SlitPair().slitShape = s_slit_pair::kRectangle;
    drift->Plane(0).Slit().Init(-slit, slit, true);
    drift->Plane(1).Slit().Init(0.0, 0.0, false);

    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    QWidget owner;   // the Monte Carlo dialog the window belongs to
    McRunHostQt host(&owner, session);
    McRunDialogState dialog;
    ASSERT_NE(session.lineSetup.projectile, nullptr);
    Creglage beam(session.options.option, *session.lineSetup.projectile);
    dialog.fragment = &beam;
    const BlockRef at(session.lineSetup, drift);
    dialog.x = TransPlot_component(kX, at, at, at);
    dialog.y = TransPlot_component(kY, at, at, at);

    session.options.values.Calculation_Threads = 3;   // the batches run on three threads of worker sessions
    const McRunResult result = RunMonteCarlo(dialog, session, host);
    ASSERT_EQ(result.outcome, McRunOutcome::NewWindow) << (hooks.messages.empty() ? "" : hooks.messages[0].text);
    EXPECT_EQ(result.accepted, 50);
    // The pre-run saw the slit: the x range is the slit's width, widened by half of it on each side.
    EXPECT_LE(result.xMax, 2.0 * slit + 1e-9);
    EXPECT_GE(result.xMax, slit);
    auto& graph = static_cast<McGraphWindow*>(result.window)->Graph();
    EXPECT_EQ(host.PreviousWindow(), result.window);
    graph.showNormal();
    graph.resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.repaint();

    // The run started as the window opened: its batches fill the cells.
    TMyPlot& plot = *graph.Plot(0);
    EXPECT_EQ(graph.runState, 0);
    QElapsedTimer t;
    t.start();
    while (plot.mcState.tries < 20000 && t.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    graph.CmPauseRun();
    ASSERT_GE(plot.mcState.tries, 20000);
    ASSERT_NE(plot.mcRun, nullptr);
    EXPECT_EQ(plot.mcRun->laneProblem(), "");
    const auto* lanes = dynamic_cast<const McWorkerLanes*>(graph.mcLanes.get());
    ASSERT_NE(lanes, nullptr);
    EXPECT_EQ(lanes->Builds(), 1);
    graph.repaint();

    const QImage shot = test::Screenshot(graph, "montecarlo-run-slit");
    const Mapping& m = plot.plotMapping();
    const Rect& box = plot.boxOnDevice;
    const int left = static_cast<int>(m.toDeviceX(plot.XToLogical(-slit)));
    const int right = static_cast<int>(m.toDeviceX(plot.XToLogical(slit)));
    const int cell = graph.Plot(0)->mcRun ? graph.Plot(0)->mcRun->cellSide() : 0;
    const int margin = 2 + static_cast<int>(std::ceil(std::fabs(cell * m.scaleX())));
    ASSERT_LT(left + margin, right - margin);
    const auto coloured = [](const QColor& c) { return c.saturation() > 60 && c != QColor(Qt::white); };
    const QRect inside(left + margin, box.top + 3, right - left - 2 * margin, box.bottom - box.top - 6);
    const QRect leftOfSlit(box.left + 3, box.top + 3, left - margin - box.left - 3, box.bottom - box.top - 6);
    const QRect rightOfSlit(right + margin, box.top + 3, box.right - right - margin - 3, box.bottom - box.top - 6);
    ASSERT_GT(leftOfSlit.width(), 0);    // the range reaches beyond the slit on both sides
    ASSERT_GT(rightOfSlit.width(), 0);
    // Outside the slit only the band line at y = 0 and the contour just inside the frame are coloured.
    const int bandRow = static_cast<int>(m.toDeviceY(plot.YToLogical(0.0)));
    const int contourLeft = static_cast<int>(m.toDeviceX(plot.XToLogical(plot.contour->GetPoint(0)->x)));
    const int contourRight = static_cast<int>(m.toDeviceX(plot.XToLogical(plot.contour->GetPoint(2)->x)));
    const auto cellPixels = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (std::abs(y - bandRow) <= 3 || std::abs(x - contourLeft) <= 3 || std::abs(x - contourRight) <= 3)
                    continue;
                n += coloured(shot.pixelColor(x, y));
            }
        return n;
    };
    EXPECT_EQ(cellPixels(leftOfSlit), 0);
    EXPECT_EQ(cellPixels(rightOfSlit), 0);
    EXPECT_GT(cellPixels(inside), 200);
    // The frame of the axis box and the title above it.
    const QColor background = shot.pixelColor(box.left - 5 > 0 ? box.left - 5 : 0, box.top + 5);
    EXPECT_GT(test::InkIn(shot, QRect(box.left - 1, box.top, 3, box.bottom - box.top), background), 50);
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), std::max(box.top - 2, 1)), background), 100);
    EXPECT_EQ(graph.plotTitle, beam.Name(10) + " : Monte Carlo Transmission Plot");

    // The statistics window: the slit keeps 68 % of the beam.
    ASSERT_TRUE(SendCommand(&graph, TGraph::kCmMonteCarloStatistics));
    auto* stats = graph.findChild<TShowMCtrans*>();
    ASSERT_NE(stats, nullptr);
    const MonteCarloStatsReport::Run run = MonteCarloStatsReport::RunOfPlotWindow(
        graph.plotTitle, graph.labels, &plot, line, session.monteCarloGates, false);
    const double percent = MonteCarloStatsReport::OverallTransmission(run);
    const double n = plot.mcState.TriesTotal();
    EXPECT_NEAR(percent, 68.27, 400.0 * std::sqrt(0.6827 * 0.3173 / n));
    bool shown = false;
    for (const std::string& l : stats->lines())
        shown = shown || (l.find(drift->GetName()) != std::string::npos);
    EXPECT_TRUE(shown);
    stats->close();
    graph.close();
}
