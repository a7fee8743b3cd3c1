// The plot window as the user meets it, offscreen: its place on the screen, its text sizes after a resize,
// the progress bar, the selection buttons and greyed tools of windows of several plots, ESC, closing (the
// parent told, the peak-search question), suppression, and a picture of two plots whose curves must lie
// where their values say.
#include "plot/ui/TGraph.h"

#include "base/installed.h"
#include "nucdata/Compound.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/CalculationState.h"
#include "views/ui/TMyButton.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

using namespace zefo;
using namespace zefo::test;

namespace {

// The program state a plot window reads, without a session.
struct GraphState {
    Options options;
    CalculationState calculation;
    WindowFlags windows;
    ScriptedUserHooks hooks;
    // Declared after hooks because members are built in declaration order and destroyed in
    // reverse: the hooks exist before they are installed, and the installation ends before they
    // go.
    ScopedUserHooks installed{hooks};
};

// A window that takes the plot windows' closing message, as the Monte Carlo dialog does.
class ParentWindow : public Window {
public:
    // The handler runs inside the child's close(), so the count can be read as soon as close()
    // returns, before the child itself is deleted.
    ParentWindow() { addCommandTable().on(TGraph::kPlotWindowClosing, [this] { ++closings; }); }
    int closings = 0;
};

// Thresholds rather than one exact colour, so that lighter shades at a line's edge still count:
// (255, 119, 119) is red, (255, 120, 120) is not.
bool IsRed(const QColor& c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; }

// The red pixels of column x between rows top and bottom.
std::vector<int> RedRows(const QImage& image, int x, int top, int bottom)
{
    // Filled from the top down with both end rows included, so front() is the highest red pixel
    // and back() the lowest. A column without red gives an empty vector, which callers must rule
    // out before using either.
    std::vector<int> rows;
    for (int y = top; y <= bottom; ++y)
        if (IsRed(image.pixelColor(x, y)))
            rows.push_back(y);
    return rows;
}

// Samples f at 17 points, index 0 to 16 inclusive. The x of each point is taken from the
// distribution's own grid, so a value cannot be stored against a position the plot would draw
// elsewhere.
distribution2 Line(double x0, double x1, const std::function<double(double)>& f)
{
    distribution2 d(x0, x1, 16, "u", nullptr);
    for (int i = 0; i <= 16; ++i)
        d.SetBin(i, f(d.GetGridX(i)));
    return d;
}

// Attaches a set of one curve: the leading count of 1 has to match the length of the three
// parallel arrays. The curve is passed by address and stays the caller's.
void AttachOne(TMyPlot& plot, const distribution2& curve)
{
    const distribution2* sets[] = {&curve};
    const char* names[] = {"curve"};
    const double weights[] = {1.0};
    plot.AttachDistributions2(1, sets, names, weights, 2, true, 0, false);
}

} // namespace

// On a screen of 1600 x 1200 the normal window leaves an eighth free on every side: 1600 / 8 =
// 200, 1200 / 8 = 150, and three quarters of each side remain, 1200 x 900. With the fourth
// argument 1 the window takes the full width and keeps the same height and top.
TEST(TGraph, PlacedByTheScreen)
{
    GraphState s;
    // The metrics must be in place before a window is constructed, since the geometry is checked
    // straight after construction, without a show or a resize.
    ScopedScreenMetrics screen({1600, 1200, 23});
    TGraph normal(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    EXPECT_EQ(normal.geometry(), QRect(200, 150, 1200, 900));
    EXPECT_EQ(normal.windowTitle(), "Plot");
    EXPECT_TRUE(normal.isWindow());
    TGraph wide(nullptr, kGraphCurves, 1, 1, s.options, s.calculation, s.windows);
    EXPECT_EQ(wide.geometry(), QRect(0, 150, 1600, 900));
    normal.SetTitle("Plot 12C range in Be");
    // A null title is ignored: both the caption and plotTitle keep the text set before.
    normal.SetTitle(nullptr);
    EXPECT_EQ(normal.windowTitle(), "Plot 12C range in Be");
    EXPECT_EQ(normal.plotTitle, "Plot 12C range in Be");
}

TEST(TGraph, TextSizesFollowTheWindowSize)
{
    GraphState s;
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph.show();
    struct Row { int width, height, fontSize, lineUnit; };
    // The two windows 400 wide differ only in height: the font size stays 20 at both, while the
    // line unit drops from 2 to 1 at the height of 200.
    for (const Row& row : {Row{1600, 900, 35, 2}, Row{400, 300, 20, 2}, Row{400, 200, 20, 1}}) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        graph.resize(row.width, row.height);
        QCoreApplication::processEvents();
        EXPECT_EQ(graph.fontSize, row.fontSize);
        EXPECT_EQ(graph.lineUnit, row.lineUnit);
    }
    // A text size set in the options wins over the one worked out from the window. 12 is smaller
    // than the 20 given to the smallest window above, so it cannot be mistaken for a computed
    // size. It takes effect at the next resize.
    s.options.DefaultPlotTextSize = 12;   // changed by the text-size commands
    graph.resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.fontSize, 12);
}

TEST(TGraph, ProgressBarWhileTheCallerComputes)
{
    GraphState s;
    // On the heap because closing the window deletes it; a local would be destroyed twice. The
    // QPointer turns null when the object is gone, which is how the end of the test sees the
    // deletion.
    auto* graph = new TGraph(nullptr, kGraphVariable, 1, 0, s.options, s.calculation, s.windows);
    QPointer<TGraph> alive(graph);
    graph->Create();
    graph->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    auto* bar = FindControl<QProgressBar>(graph, TGraph::kProgressBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    // The bar's starting value is remembered rather than assumed, because only the lack of a
    // change matters here: SetProgress does nothing until StartProgress has made the window busy.
    const int before = bar->value();
    graph->SetProgress(40);                 // before the start: nothing
    EXPECT_EQ(bar->value(), before);
    graph->StartProgress();
    EXPECT_TRUE(graph->busy);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    // Values above the range are held at its end: 150 shows as 100%.
    graph->SetProgress(150);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(bar->text(), "100%");
    graph->SetProgress(37);
    EXPECT_EQ(bar->text(), "37%");
    // For a window of 1200 x 800 the bar is half as wide as the window and centred, from 300 to
    // 900, with its top three quarters of the way down, 800 * 3 / 4 = 600.
    EXPECT_EQ(bar->geometry(), QRect(300, 600, 600, 30));

    const QImage busy = Screenshot(*graph, "plot-window-busy");
    // The wait text in light blue around the middle of the window.
    EXPECT_GT(PixelsIn(busy, QRect(400, 330, 500, 80), [](const QColor& c) {
                  return c.blue() > 180 && c.red() < 120 && c.green() < 120;
              }),
              100);

    graph->StopProgress();
    EXPECT_FALSE(graph->busy);
    EXPECT_FALSE(bar->isVisible());
    // After the stop the window is no longer busy, so the 80 is dropped and the bar still holds
    // the last accepted value, 37.
    graph->SetProgress(80);
    EXPECT_EQ(bar->value(), 37);
    graph->close();
    // close() only posts the deletion, and no event loop runs here to carry it out. Sending the
    // deferred deletes by hand makes it happen before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// A single plot gets no selection button, as there is nothing to choose between; from two plots on
// there is one button for each. The rows of 6 and 7 plots stand on either side of the limit where
// the tools go grey.
TEST(TGraph, SelectionButtonsAndToolsByPlotCount)
{
    struct Row { int plots; int buttons; bool toolsEnabled; };
    for (const Row& row : {Row{1, 0, true}, Row{2, 2, true}, Row{6, 6, true}, Row{7, 7, false}}) {
        SCOPED_TRACE(row.plots);
        GraphState s;
        TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
        graph.resize(1000, 900);
        EXPECT_EQ(graph.CreatePlots(row.plots, false), row.plots);
        // The frames stack downwards from 1000 without gaps, since the bottom of plot i and the
        // top of plot i + 1 come from the same integer expression. With 6 plots, plot 1 runs from
        // 1000 - 166 = 834 to 1000 - 333 = 667.
        for (int i = 0; i < row.plots; ++i)
            graph.Plot(i)->SetFrame(0, 1000 - 1000 * i / row.plots, 1000, 1000 - 1000 * (i + 1) / row.plots, 2, 0,
                                    10, 0, 10, false, false, false);
        for (const int id : {kCmSaveAsText, kCmAxisScales, kCmStatistics}) {
            CommandEnabler ce(id);
            graph.EvCommandEnable(ce);
            EXPECT_EQ(ce.enabled(), row.toolsEnabled) << id;
        }
        int buttons = 0;
        // Looks through 12 ids although no row has more than 7 plots, so that surplus buttons
        // would be counted too.
        for (int i = 0; i < 12; ++i)
            buttons += FindControl<TMyGlyphButton>(&graph, kCmFirstPlotSelect + i) ? 1 : 0;
        EXPECT_EQ(buttons, row.buttons);
        if (row.buttons == 0)
            continue;
        // After a paint each button sits at its plot's top-right corner, 15 x 15.
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        // The grab forces a paint. boxOnDevice and the button positions come from painting, so
        // neither can be relied on before it.
        graph.grab();
        for (int i = 0; i < row.plots; ++i) {
            const TMyPlot& plot = *graph.Plot(i);
            auto* button = graph.selectButton(i);
            EXPECT_TRUE(button->isVisible());
            // A button 15 wide that starts 17 left of the box's right edge leaves a gap of 2
            // pixels, the same as at the top.
            EXPECT_EQ(button->geometry(),
                      QRect(plot.boxOnDevice.right - 17, plot.boxOnDevice.top + 2, 15, 15));
        }
    }
}

TEST(TGraph, SimulationWindowsShowTheRunButtonAndDoWithoutContourTools)
{
    struct Row { int kind; bool simulation; };
    for (const Row& row : {Row{kGraphCurves, false}, Row{28, true}}) {
        SCOPED_TRACE(row.kind);
        GraphState s;
        TGraph graph(nullptr, row.kind, 1, 0, s.options, s.calculation, s.windows);
        graph.CreatePlots(1, false);
        graph.Plot(0)->SetFrame(0, 1000, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
        graph.resize(1200, 800);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        // Asked through the command enabler, the same way the window greys its tools, so no tool
        // button needs to be found or clicked.
        for (const int id : {kCmContour, kCmProjection}) {
            CommandEnabler ce(id);
            graph.EvCommandEnable(ce);
            EXPECT_EQ(ce.enabled(), !row.simulation) << id;
        }
        const QImage shot = Screenshot(graph, "plot-window-kind-" + std::to_string(row.kind));
        // The start picture, 112 x 24, at the top right corner.
        const QRect corner(1200 - 112 - 3, 1, 112, 23);
        if (row.simulation) {
            EXPECT_EQ(graph.runButtonRect, (Rect{1085, 1, 1196, 24}));
            EXPECT_GT(InkIn(shot, corner, QColor(255, 255, 255)), 100);
        } else {
            // A window without the start picture keeps an all-zero rectangle, and the corner must
            // be as empty as the rest of the background.
            EXPECT_EQ(graph.runButtonRect, (Rect{0, 0, 0, 0}));
            EXPECT_EQ(InkIn(shot, corner, QColor(255, 255, 255)), 0);
        }
    }
}

TEST(TGraph, ColourScaleButtonsAreLentToTheFirstPlotOrToEveryChart)
{
    struct Row { int kind; bool suppressed; std::vector<int> sizes; };
    const Row rows[] = {
        {kGraphCurves, false, {20, 0, 0}},
        {kGraphChart, false, {20, 20, 20}},
        {kGraphChart, true, {0, 0, 0}},    // a suppressed window has no pictures to lend
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + (row.suppressed ? " suppressed" : ""));
        GraphState s;
        // Must be set before the window is constructed: a window takes its suppression from the
        // flag at that moment and does not follow later changes.
        s.windows.PlotsSuppressed = row.suppressed;
        TGraph graph(nullptr, row.kind, 1, 0, s.options, s.calculation, s.windows);
        graph.CreatePlots(3, false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(graph.Plot(i)->zScaleButtonWidth, row.sizes[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(graph.Plot(i)->zScaleButtonHeight, row.sizes[static_cast<std::size_t>(i)]) << i;
        }
    }
}

// ESC can reach the window as a key or as a command, and the two differ during a long calculation:
// the command sets StopFlag at once, while the key leaves the flag alone and is found later by the
// hooks' own check. In neither case may the window close while the calculation runs.
TEST(TGraph, EscapeClosesOrOnlyStopsTheCalculation)
{
    struct Row { const char* what; int kind; bool inCalculation; bool byKey; bool closes; bool stops; };
    const Row rows[] = {
        {"a simulation window ignores ESC", 26, false, true, false, false},
        {"a curve window closes", kGraphCurves, false, true, true, false},
        {"during a long calculation the command only stops it", kGraphCurves, true, false, false, true},
        {"during a long calculation the key waits for the calculation's poll", kGraphCurves, true, true, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options options;
        CalculationState state;
        WindowFlags windows;
        // The real Qt hooks instead of the scripted ones, because the test needs their escape
        // check and the long-calculation scope that is opened on them.
        QtUserHooks qtHooks;
        ScopedUserHooks installed(qtHooks);
        auto* graph = new TGraph(nullptr, row.kind, 1, 0, options, state, windows);
        QPointer<TGraph> alive(graph);
        graph->Create();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
        graph->activateWindow();
        {
            // Optional so that only the rows with a calculation open the scope. It ends with this
            // block, after the key or command has been handled and the pending deletes sent, so
            // all of that happens while the calculation still counts as active.
            std::optional<LongCalculationScope> calculation;
            if (row.inCalculation)
                calculation.emplace(qtHooks);
            EXPECT_EQ(LongCalculationActive(), row.inCalculation);
            if (row.byKey)
                QTest::keyClick(graph, Qt::Key_Escape);
            else
                graph->EvCommand(TGraph::kCmEscape);
            // Sent while the scope is still open: a deletion wrongly posted during the calculation
            // would show up in the check of alive below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (row.inCalculation && row.byKey) {
                EXPECT_TRUE(qtHooks.checkEscapeBreak());   // the break the calculation will see
            }
        }
        EXPECT_EQ(alive.isNull(), row.closes);
        EXPECT_EQ(state.StopFlag, row.stops);
        // Windows that stayed open are deleted here, while the options and state they refer to
        // still exist. For a window already closed the pointer is null and the delete does
        // nothing.
        delete alive.data();
    }
}

TEST(TGraph, KeysSendTheirCodesToTheWindowsMadeFromIt)
{
    // A window made from the plot window that pages and moves with the keys, as the identification
    // window does.
    class PagingGraph : public TGraph {
    public:
        PagingGraph(Options& options, CalculationState& state, WindowFlags& windows)
            : TGraph(nullptr, 20, 2, 0, options, state, windows)
        {
            // A table added by the derived class receives the commands, so the base window needs
            // to know nothing of what the keys do there.
            auto& table = addCommandTable();
            // id is captured by value, since the handlers run long after the loop variable is
            // gone.
            for (int id = 33; id <= 40; ++id)
                table.on(id, [this, id] { commands.push_back(id); });
        }
        std::vector<int> commands;
    };
    GraphState s;
    PagingGraph graph(s.options, s.calculation, s.windows);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const Qt::Key keys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                            Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};
    for (const Qt::Key key : keys)
        QTest::keyClick(&graph, key);
    // Had Ctrl+Left been taken for plain Left, a second 37 would follow the 40 in the list
    // compared below.
    QTest::keyClick(&graph, Qt::Key_Left, Qt::ControlModifier);   // not one of the window's keys
    EXPECT_EQ(graph.commands, (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 40}));

    // A plain plot window takes the keys without a command of its own.
    TGraph plain(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    QTest::keyClick(&plain, Qt::Key_PageDown);
    EXPECT_TRUE(plain.isVisible());
}

TEST(TGraph, ClosingTellsTheParent)
{
    GraphState s;
    ParentWindow parent;
    auto* graph = new TGraph(&parent, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    QPointer<TGraph> alive(graph);
    EXPECT_TRUE(graph->isWindow());   // a window of its own, owned by its parent
    graph->Create();
    EXPECT_TRUE(graph->close());
    // The parent has been told by the time close() returns, while the window object still exists;
    // the deletion follows only with the posted events.
    EXPECT_EQ(parent.closings, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// The question comes first, then the save if wanted, and only then the message to the parent and
// the deletion. Cancel or a failed save ends the sequence early, leaving a window that is still
// open and a parent that has heard nothing.
TEST(TGraph, PeakSearchAsksBeforeClosing)
{
    struct Row { const char* what; int answer; bool writable; bool closes; bool written; };
    const Row rows[] = {
        {"Cancel keeps the window", IDCANCEL, true, false, false},
        {"No closes without saving", IDNO, true, true, false},
        {"Yes saves, then closes", IDYES, true, true, true},
        {"Yes with a failed save keeps the window", IDYES, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GraphState s;
        // The scripted answer stands in for the user's click, so the question never opens a dialog
        // that would block the test.
        s.hooks.answers = {row.answer};
        TempDir dir;
        ParentWindow parent;
        auto* graph = new TGraph(&parent, kGraphPeakSearch, 1, 0, s.options, s.calculation, s.windows);
        QPointer<TGraph> alive(graph);
        graph->Create();
        graph->CreatePlots(1, false);
        TMyPlot& plot = *graph->Plot(0);
        plot.kind = kPlotPeakSearch;
        plot.peaks.emplace_back();
        plot.peaks.back().good = true;
        // The unwritable path lies in a folder that was never made, so opening the file fails
        // without any change of permissions.
        plot.peakFileName = (row.writable ? dir / "peaks.csv" : dir / "missing" / "peaks.csv").string();
        plot.peaksModified = true;

        EXPECT_EQ(graph->close(), row.closes);
        // At least one and not exactly one, because a failed save adds a second message, which is
        // checked further down.
        ASSERT_GE(s.hooks.messages.size(), 1u);
        EXPECT_EQ(s.hooks.messages[0].caption, "\"ZEFO++\" -  Attention!");
        EXPECT_EQ(s.hooks.messages[0].text, "Save changes in file?");
        EXPECT_EQ(s.hooks.messages[0].style, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(parent.closings, row.closes ? 1 : 0);   // a window that stays has not said it closes
        EXPECT_EQ(std::filesystem::exists(dir / "peaks.csv"), row.written);
        if (row.answer == IDYES && !row.writable) {
            ASSERT_EQ(s.hooks.messages.size(), 2u);
            EXPECT_EQ(s.hooks.messages[1].caption, "Error!");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alive.isNull(), row.closes);
        // Removes the window in the rows that keep it, before the parent, the hooks and the state
        // of this row are destroyed.
        delete alive.data();
    }
}

// With plots suppressed the window object still serves the calculation: it holds plots and works
// out text sizes, but it has no child widgets, does not show itself and never becomes busy.
TEST(TGraph, ASuppressedWindowMakesNoWidgets)
{
    GraphState s;
    s.windows.PlotsSuppressed = true;
    ParentWindow parent;
    auto* graph = new TGraph(&parent, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    // Clearing the flag now shows that the window remembers how it was made; everything below
    // would fail if it read the flag again.
    s.windows.PlotsSuppressed = false;   // the window keeps what it was made as
    QPointer<TGraph> alive(graph);
    EXPECT_TRUE(graph->suppressed());
    EXPECT_FALSE(graph->isWindow());
    EXPECT_EQ(graph->progressBar(), nullptr);
    graph->Create();
    EXPECT_FALSE(graph->isVisible());
    graph->StartProgress();
    EXPECT_FALSE(graph->busy);
    EXPECT_EQ(graph->CreatePlots(3, false), 3);   // plots serve the calculation
    EXPECT_TRUE(graph->findChildren<QWidget*>().isEmpty());
    graph->resize(1600, 900);
    // The same 35 that a visible window of 1600 x 900 gets, so sizes are computed although nothing
    // is painted, as the paint width of 0 confirms.
    EXPECT_EQ(graph->fontSize, 35);
    EXPECT_EQ(graph->paintWidth, 0);
    EXPECT_TRUE(graph->close());
    // A suppressed window closes without telling its parent, yet it still deletes itself like the
    // others.
    EXPECT_EQ(parent.closings, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(TGraph, MaterialsOnlyForTheOptimalTargetWindow)
{
    GraphState s;
    // Has to come before the two compounds, whose construction reads the installed options.
    ScopedInstall<Options> installed(s.options);   // new materials take the layer defaults
    const Compound target(LayerDefaults{}, 4, 100.0, 1), stripper(LayerDefaults{}, 6, 10.0, 1);
    TGraph curves(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    curves.SetMaterials(target, stripper);
    EXPECT_FALSE(curves.optimalMaterials[0]);
    TGraph optimal(nullptr, kGraphOptimalTarget, 1, 0, s.options, s.calculation, s.windows);
    optimal.SetMaterials(target, stripper);
    ASSERT_TRUE(optimal.optimalMaterials[1]);
    const Compound* kept = optimal.optimalMaterials[1].get();
    // The arguments are swapped to prove that the second call copies into the existing object:
    // slot 1 first held the stripper with Z = 6 and now holds the target with Z = 4, at the same
    // address. The raw pointer kept above therefore stays valid.
    optimal.SetMaterials(stripper, target);
    EXPECT_EQ(optimal.optimalMaterials[1].get(), kept);   // reused
    EXPECT_EQ(kept->GetElementZ(0), 4);
}

TEST(TGraphScreenshot, TwoPlotsDrawTheirCurvesWhereTheirValuesSay)
{
    GraphState s;
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph.resize(1225, 800);
    graph.CreatePlots(2, false);
    graph.SetTitle("Two plots");
    TMyPlot& upper = *graph.Plot(0);
    TMyPlot& lower = *graph.Plot(1);
    upper.SetFrame(0, 1000, 1000, 500, 2, 0, 10, 0, 10, false, false, false);
    lower.SetFrame(0, 500, 1000, 0, 2, 0, 10, 0, 10, false, false, false);
    // Both curves span 1 to 9 on an axis of 0 to 10, which leaves a strip at the left where no
    // curve may be drawn.
    const distribution2 flat = Line(1, 9, [](double) { return 7.0; });
    const distribution2 rising = Line(1, 9, [](double x) { return x; });
    AttachOne(upper, flat);
    AttachOne(lower, rising);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "plot-window-two-plots");
    // Asserted, since every later check addresses pixels by window coordinates and would mean
    // nothing in a picture of another size.
    ASSERT_EQ(shot.size(), QSize(1225, 800));

    // The title in light magenta at the top, the upper plot's box in the upper half, the lower one's below.
    EXPECT_GT(PixelsIn(shot, QRect(400, 0, 500, 40),
                       [](const QColor& c) { return c.red() > 180 && c.blue() > 180 && c.green() < 100; }),
              30);
    EXPECT_LT(upper.boxOnDevice.bottom, lower.boxOnDevice.top);
    EXPECT_GT(lower.boxOnDevice.bottom, 600);
    for (const TMyPlot* plot : {&upper, &lower}) {
        const Rect& box = plot->boxOnDevice;
        // The box's frame is black where the paint says it is.
        const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
        EXPECT_LT(QColor(shot.pixel(midX, box.top)).lightness(), 100);
        EXPECT_LT(QColor(shot.pixel(box.left, midY)).lightness(), 100);
        EXPECT_GT(box.right - box.left, 1000);
    }
    // Each curve: at x = 2, 5 and 8 the red pixels of the column lie at the value's height (2 pixels), and
    // nowhere else inside the box.
    const auto expectCurve = [&](const TMyPlot& plot, const std::function<double(double)>& f) {
        const Rect& box = plot.boxOnDevice;
        for (const double x : {2.0, 5.0, 8.0}) {
            SCOPED_TRACE(x);
            // Maps the axis 0 to 10 linearly onto the box. In a box 1000 wide x = 2 lies 200
            // pixels from its left edge; device rows grow downwards, so in a box 300 high the
            // value 7 lies 210 pixels above its bottom.
            const int px = box.left + static_cast<int>(std::lround((box.right - box.left) * x / 10.0));
            const double py = box.bottom - (box.bottom - box.top) * f(x) / 10.0;
            const std::vector<int> rows = RedRows(shot, px, box.top + 2, box.bottom - 2);
            // The assert leaves the lambda before front() and back() are called on an empty
            // vector. With both the highest and the lowest red pixel near the expected row, there
            // can be no stray red elsewhere in the column.
            ASSERT_FALSE(rows.empty());
            EXPECT_NEAR(rows.front(), py, 2.5);
            EXPECT_NEAR(rows.back(), py, 2.5);
        }
        // Nothing red left of the curve's first point.
        const int before = box.left + (box.right - box.left) / 20;
        EXPECT_TRUE(RedRows(shot, before, box.top + 2, box.bottom - 2).empty());
    };
    {
        SCOPED_TRACE("upper");
        expectCurve(upper, [](double) { return 7.0; });
    }
    {
        SCOPED_TRACE("lower");
        expectCurve(lower, [](double x) { return x; });
    }

    // Ctrl+C puts the plots on the clipboard as a picture, as the window shows them (its buttons aside):
    // each curve where the screen has it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Emptied first, so that a picture left by something else cannot pass for the copy.
    clipboard->clear();
    // The key goes to the focused widget of the active window, which an offscreen run does not
    // settle by itself.
    QApplication::setActiveWindow(&graph);
    graph.setFocus();
    QTest::keyClick(&graph, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = clipboard->image().convertToFormat(shot.format());
    ASSERT_EQ(copied.size(), shot.size());
    for (const TMyPlot* plot : {&upper, &lower}) {
        const Rect& box = plot->boxOnDevice;
        // A quarter and half of the width are x = 2.5 and x = 5, both within the curves' range, so
        // red must be found there.
        for (const int px : {box.left + (box.right - box.left) / 4, (box.left + box.right) / 2}) {
            const std::vector<int> rows = RedRows(shot, px, box.top + 2, box.bottom - 2);
            EXPECT_FALSE(rows.empty());
            // Compared exactly, without the tolerance used above: the copy is to match the
            // screen's drawing, not just the curve's values.
            EXPECT_EQ(RedRows(copied, px, box.top + 2, box.bottom - 2), rows);
        }
    }
}

TEST(TGraphScreenshot, TheTurnedYTitleStaysClearOfTheTickLabels)
{
    // Tick labels of every width the y axis writes: decades of a logarithmic axis, small and negative
    // fractions, single digits (which the usual margin holds).
    struct Row { const char* what; const char* shot; double yMin, yMax; bool yLog; };
    const Row rows[] = {
        {"logarithmic decades", "plot-window-y-title-log", 1.0, 1e6, true},   // "1.000e+00" .. "1.000e+05"
        {"small fractions", "plot-window-y-title-fractions", 0.0, 0.0025, false},   // "0.0004" .. "0.0024"
        {"negative fractions", "plot-window-y-title-negative", -0.0025, 0.0, false},
        {"single digits", "plot-window-y-title-digits", 0.0, 8.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GraphState s;
        TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
        graph.resize(900, 600);
        graph.CreatePlots(1, false);
        graph.SetTitle("Excitation function");
        TMyPlot& plot = *graph.Plot(0);
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, row.yMin, row.yMax, row.yLog, false, false);
        plot.SetAxisTitles("Energy (MeV/u)", "Cross section (mb)");
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        const QImage titled = Screenshot(graph, row.shot);
        // The same plot with a blank title: the layout is the same, so the pixels that differ are the title's.
        plot.yTitle = " ";
        // The title was changed directly in the plot, so the window is told to paint afresh;
        // otherwise the second picture could repeat the first.
        graph.Invalidate();
        const QImage blank = Screenshot(graph, std::string(row.shot) + "-blank");
        const Rect& box = plot.boxOnDevice;
        // Starts empty and grows by each differing pixel to the smallest rectangle around them
        // all. Only the columns left of the box are compared, so the plot area plays no part.
        QRect title;
        for (int y = 0; y < titled.height(); ++y)
            for (int x = 0; x < box.left; ++x)
                if (titled.pixel(x, y) != blank.pixel(x, y))
                    title |= QRect(x, y, 1, 1);
        ASSERT_GT(title.height(), 50) << "no turned title drawn";
        // Text turned upright is much taller than wide, whereas a title written level would fail
        // this.
        EXPECT_GT(title.height(), 2 * title.width());
        EXPECT_GE(title.left(), 0);
        // The tick labels: ink of the blank plot between the title's left edge and the box, level with the
        // box. The first column holding any lies right of the title.
        const QColor background = blank.pixelColor(title.left(), box.top + 2);
        int labelsLeft = -1;
        // Scans column by column from the left and stops at the first one with ink; -1 remains if
        // there is none. The limit box.left - 1 keeps the frame line from being taken for a label.
        for (int x = title.left(); x < box.left - 1 && labelsLeft < 0; ++x)
            if (InkIn(blank, QRect(x, box.top + 2, 1, box.bottom - box.top - 4), background) > 0)
                labelsLeft = x;
        ASSERT_GE(labelsLeft, 0) << "no tick labels drawn";
        // QRect's right() is the last column inside the rectangle, so a title covering columns 10
        // to 24 needs labels that start at 25 or later.
        EXPECT_GT(labelsLeft, title.right()) << "the title's right edge " << title.right();
        graph.close();
    }
}
