// A live Monte Carlo transmission window as the user meets it, offscreen, over a stand-in ray transport:
// the run button runs, pauses and continues the events; the cells show in colour; ESC pauses within one
// batch; a run started inside another command's long calculation waits for its end; the rays file.
#include "plot/ui/TGraph.h"

#include "../mc_stub_transport.h"
#include "montecarlo/MC_TransPlot.h"
#include "options/Options.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "plot/McLiveRun.h"
#include "plot/TMyPlot.h"
#include "session/Session.h"
#include "support/painted_texts.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "platform/ui/CommandTarget.h"
#include "views/mc_statistics_report.h"
#include "views/ui/TShowMCtrans.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

// A shown kind-28 window of one plot over 0..10 x 10..100 with two isotopes of the stub transport.
struct LiveWindow {
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    StubRayTransport transport;
    TGraph graph{nullptr, 28, 0, 0, session.state().options, session.state().calculation,
                 session.state().windows, {session.state().lineSetup, session.state().monteCarloGates}};

    LiveWindow()
    {
        graph.resize(900, 700);
        graph.CreatePlots(1, false);
        TMyPlot& plot = *graph.Plot(0);
        plot.SetKind(28, 1e-20);
        plot.SetFrame(0, 1000, 880, 0, 2, 0, 10, 10, 100, false, false, false);   // room for the rates
        plot.colored = true;
        session.state().options.values.Plots_MCpixelTrans = 10;   // cells of 100 plot units
        plot.AllocTransPlots(2);
        for (int i = 0; i < 2; ++i) {
            auto fragment = std::make_unique<Ccalc>(50, 82 - i);
            fragment->SizeValueArray();
            fragment->SetValue(Ccalc::kProductionRate, 1.0 + i);
            fragment->SetValue(8, 1.0);
            fragment->SetValue(Ccalc::kTotalTransmission, 1.0);
            plot.AddTransPlot(new MC_TransPlot(std::move(fragment), &transport), {0, 1e6, {}});
        }
        EXPECT_EQ(plot.InitMonteCarloIsotopes(hooks), 2);
        graph.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&graph));
        graph.repaint();
        graph.EvActivate(true);
    }
    TMyPlot& plot() { return *graph.Plot(0); }
    QPoint runButton() const { return {graph.runButtonRect.left + 5, graph.runButtonRect.top + 5}; }
    void click() { QTest::mouseClick(&graph, Qt::LeftButton, {}, runButton()); }
    int tries() { return plot().mcState.tries; }
    // Lets the window run until at least n tries were made (or the tests' patience ran out).
    void runUntil(int n)
    {
        QElapsedTimer t;
        t.start();
        while (tries() < n && t.elapsed() < test::kPatience_ms)
            QApplication::processEvents();
    }
};

TEST(TGraphMonteCarlo, RunPauseAndContinueThroughTheRunButton)
{
    LiveWindow w;
    w.click();   // the first click starts the run
    ASSERT_EQ(w.graph.runState, 0);
    EXPECT_TRUE(w.graph.MonteCarloRunning());
    w.runUntil(2000);
    EXPECT_GE(w.tries(), 2000);
    EXPECT_GT(w.plot().mcState.counted, 0);

    w.click();   // pause
    EXPECT_EQ(w.graph.runState, 1);
    EXPECT_FALSE(w.graph.MonteCarloRunning());
    const int paused = w.tries();
    QTest::qWait(60);
    EXPECT_EQ(w.tries(), paused);   // nothing advances while paused

    w.click();   // continue: the counts go on from where they were
    EXPECT_EQ(w.graph.runState, 2);
    w.runUntil(paused + 1000);
    EXPECT_GE(w.tries(), paused + 1000);

    // The picture as the user sees it: coloured cells inside the plot's box, the rates box beside it.
    w.graph.repaint();
    const QImage shot = Screenshot(w.graph, "montecarlo-live-run");
    const Rect& box = w.plot().boxOnDevice;
    const QRect inner(box.left + 3, box.top + 3, box.right - box.left - 6, box.bottom - box.top - 6);
    const int coloured = PixelsIn(shot, inner, [](const QColor& c) {
        return c.saturation() > 60 && c != QColor(Qt::white);
    });
    EXPECT_GT(coloured, inner.width() * inner.height() / 3);   // the lattice covers the whole box
    // The rates box right of the axis box: light grey with text.
    const QRect margin(box.right + 2, box.top, shot.width() - box.right - 4, (box.bottom - box.top) / 2);
    EXPECT_GT(PixelsIn(shot, margin, [](const QColor& c) { return c == QColor(192, 192, 192); }), 100);
    w.click();
}

TEST(TGraphMonteCarlo, StatisticsCommandShowsTheRunByIsotopeAndBlock)
{
    LiveWindow w;
    w.transport.lostEvery = 4;
    w.click();
    w.runUntil(400);
    w.click();   // pause
    // The ray transport fills the window's counters; here the target's, and the first gate's, by hand.
    BLOCK_Cible& target = *w.session.state().lineSetup.line->TargetBlock();
    MCEventCounters& counters = w.plot().mcCounters.At(target);
    counters.P[0] = 200;
    counters.P[1] = 50;
    counters.L[1] = 150;
    w.plot().mcCounters.Gate(0) = counters;
    w.session.state().monteCarloGates[0].SetShown(true);
    w.session.state().monteCarloGates[0].SetMode(1);

    ASSERT_TRUE(SendCommand(&w.graph, TGraph::kCmMonteCarloStatistics));
    auto* window = w.graph.findChild<TShowMCtrans*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const MonteCarloStatsReport::Run run = MonteCarloStatsReport::RunOfPlotWindow(
        w.graph.plotTitle, w.graph.labels, &w.plot(), *w.session.state().lineSetup.line,
        w.session.state().monteCarloGates, false);
    EXPECT_EQ(window->lines(), MonteCarloStatsReport::Build(run));
    // Every traced event was started by one isotope; three in four reached the plot.
    ASSERT_EQ(run.isotopes.size(), 2u);
    const int started = run.isotopes[0].started + run.isotopes[1].started;
    const int passed = run.isotopes[0].passed + run.isotopes[1].passed;
    EXPECT_EQ(started, w.tries());
    EXPECT_NEAR(passed, 0.75 * started, 2);
    EXPECT_EQ(run.isotopes[0].name, "132Sn");
    // The target at 25 %, the gate line, and the overall 25 % x 25 % on the "All" line.
    const auto has = [&](const std::string& text) {
        return std::any_of(window->lines().begin(), window->lines().end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("Filter-gate 1"));
    EXPECT_TRUE(has("6.25%"));
    window->close();
}

TEST(TGraphMonteCarlo, EscapePausesWithinOneBatch)
{
    LiveWindow w;
    w.click();
    w.runUntil(500);
    // Paused by the key itself: no batch runs after it.
    QTest::keyClick(&w.graph, Qt::Key_Escape);
    EXPECT_EQ(w.graph.runState, 1);
    EXPECT_FALSE(w.graph.MonteCarloRunning());
    const int paused = w.tries();
    QTest::qWait(50);
    EXPECT_EQ(w.tries(), paused);
    EXPECT_TRUE(w.graph.isVisible());   // ESC paused, it did not close the window
}

TEST(TGraphMonteCarlo, RunWaitsForAnotherCalculation)
{
    LiveWindow w;
    QtUserHooks qtHooks;
    ScopedUserHooks installed(qtHooks);
    {
        LongCalculationScope calculation(qtHooks);
        // Started as a command would start it (input is swallowed inside the scope).
        w.graph.runState = 0;
        w.graph.SyncMonteCarloRun();
        EXPECT_TRUE(w.graph.MonteCarloRunning());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100)
            QApplication::processEvents();
        EXPECT_EQ(w.tries(), 0);
    }
    w.runUntil(200);
    EXPECT_GE(w.tries(), 200);
    w.graph.CmPauseRun();
}

TEST(TGraphMonteCarlo, RaysFileIsWrittenAndNamedWhenPaused)
{
    LiveWindow w;
    TempDir dir;
    w.session.state().options.paths.rayFile = (dir / "run.ray").string();
    s_RayFileData settings;
    settings.Nlocations = 2;
    settings.Nrays = 50;
    MC_TransPlot& entry = *w.plot().FirstTransPlot();
    entry.rayFileFlag = 1;
    entry.rayFile = &settings;
    w.click();
    // The run pauses by itself once the file holds its rays.
    QElapsedTimer t;
    t.start();
    while (w.graph.runState != 1 && t.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    EXPECT_EQ(w.graph.runState, 1);
    const std::string text = ReadFile(dir / "run.ray");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 50);
    EXPECT_NE(text.find("\n50\t"), std::string::npos);
    // Its progress showed under the file's name and closed with the file.
    EXPECT_EQ(w.hooks.progressCaptions.back(), "run.ray");   // after the isotopes' preparation
    EXPECT_EQ(w.hooks.progressMessages.back(), "Generating Ray file");
    EXPECT_EQ(w.hooks.progressPercents.back(), 100);
    EXPECT_EQ(w.hooks.progressStops, 2);   // the isotopes' preparation, then the file

    // A file that cannot be made stops the run at once with a message naming it.
    w.session.state().options.paths.rayFile = (dir / "no" / "such" / "x.ray").string();
    w.hooks.messages.clear();
    w.click();
    QApplication::processEvents();
    ASSERT_EQ(w.hooks.messages.size(), 1u);
    EXPECT_EQ(w.hooks.messages[0].text, "Can't open rays file!");
    EXPECT_EQ(w.hooks.messages[0].caption, "x.ray");
    EXPECT_EQ(w.graph.runState, 1);
}

} // namespace

// A window opened before its run says in its frame how to start it; the colour scale beside the frame
// shows from the start and stays while the counts rise.
TEST(TGraphMonteCarlo, TheFrameSaysHowToStartAndTheColourScaleStaysWhileRunning)
{
    LiveWindow w;
    const auto scalePixels = [&w](const QImage& shot) {
        const Rect& box = w.plot().boxOnDevice;
        const int middle = (box.top + box.bottom) / 2;
        return PixelsIn(shot, QRect(box.right + 2, middle, shot.width() - box.right - 4, box.bottom - middle),
                        [](const QColor& c) { return c.saturation() > 60 && c.value() > 60; });
    };
    const auto hintPixels = [&w](const QImage& shot) {
        const Rect& box = w.plot().boxOnDevice;
        const int middle = (box.top + box.bottom) / 2;
        return PixelsIn(shot, QRect(box.left + 3, middle - 40, box.right - box.left - 6, 60),
                        [](const QColor& c) { return c.red() < 70 && c.green() < 70 && c.blue() > 90; });
    };

    // The numbers written in the scale's boxes: none before anything was counted (the colours wait for
    // the counts), the count levels while running.
    const auto scaleNumbers = [&w] {
        PlotWindowPaint paint;
        paint.option = &w.session.state().options.option;
        const PaintedTexts texts = PaintTexts(w.graph, w.graph.size(), paint);
        const Rect& box = w.plot().boxOnDevice;
        const int middle = (box.top + box.bottom) / 2;
        return texts.Within(QRect(box.right + 2, middle, w.graph.width() - box.right - 4, box.bottom - middle));
    };

    const QImage opened = Screenshot(w.graph, "montecarlo-opened");
    EXPECT_GT(hintPixels(opened), 50);
    EXPECT_GT(scalePixels(opened), 3000);
    EXPECT_EQ(Describe(scaleNumbers()), "");

    w.click();
    w.runUntil(3000);
    ASSERT_TRUE(w.graph.MonteCarloRunning());
    w.graph.repaint();
    const QImage running = Screenshot(w.graph, "montecarlo-running");
    EXPECT_GT(scalePixels(running), 3000);
    const auto counted = scaleNumbers();
    ASSERT_GE(counted.size(), 10u);
    EXPECT_EQ(counted.back().text.find_first_not_of("0123456789"), std::string::npos) << counted.back().text;
    w.click();
}
