// The plot window's tool box and commands as the user meets them, offscreen: the buttons of a window by
// its kind, a click on a button doing the window's command, the display switches of every plot, text
// sizes, statistics in a text window, one plot in a window of its own, help, and the option dialogs'
// results reaching every plot.
#include "plot/ui/TGraph.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "session/Session.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraphTool.h"
#include "session/window_flags.h"
#include "support/built_help.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "support/test_support.h"
#include "transport/CalculationState.h"
#include "views/main_window_commands.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QDialog>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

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

distribution2 Gauss(double mean, double sigma)
{
    distribution2 d(0, 10, 100, "u", nullptr);
    for (int i = 0; i <= 100; ++i) {
        const double x = d.GetGridX(i);
        d.SetBin(i, 100.0 * std::exp(-0.5 * (x - mean) * (x - mean) / (sigma * sigma)));
    }
    return d;
}

void Fill(TGraph& graph, int plots)
{
    graph.CreatePlots(plots, false);
    static const distribution2 curve = Gauss(5.0, 1.0);
    for (int i = 0; i < plots; ++i) {
        TMyPlot& plot = *graph.Plot(i);
        plot.SetFrame(0, 1000 - 1000 * i / plots, 1000, 1000 - 1000 * (i + 1) / plots, 2, 0, 10, 0, 120, false,
                      false, false);
        const distribution2* sets[] = {&curve};
        const char* names[] = {"gauss"};
        const double weights[] = {1.0};
        plot.AttachDistributions2(1, sets, names, weights, 1, true, 0, false);
    }
}

template <class T>
std::vector<T*> TopLevels()
{
    std::vector<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w))
            found.push_back(t);
    return found;
}

} // namespace

TEST(TGraphTool, ACurveWindowsButtonsAndWhatTheyDo)
{
    GraphState s;
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph.resize(900, 700);
    Fill(graph, 1);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    ASSERT_NE(graph.toolBox, nullptr);
    EXPECT_EQ(graph.toolBox->ButtonCommands(),
              (std::vector<int>{12030, 12037, 12034, 12057, 12041, 12031, 12056, 12042, 12046, 12065, 12755, 12075,
                                12076, 12048}));
    // One column at the window's top left, above the plots.
    EXPECT_EQ(graph.toolBox->pos(), QPoint(0, 0));
    EXPECT_TRUE(graph.toolBox->isVisible());
    EXPECT_EQ(graph.toolBox->ButtonOf(12030)->toolTip(), "Print whole page, landscape");
    EXPECT_EQ(graph.toolBox->ButtonOf(12037)->toolTip(), "Print half page, portrait");
    EXPECT_LT(graph.toolBox->ButtonOf(12030)->y(), graph.toolBox->ButtonOf(12037)->y());
    EXPECT_EQ(graph.toolBox->ButtonOf(12030)->x(), graph.toolBox->ButtonOf(12048)->x());

    // A click on the legend button steps the legend of the plot; on log/lin switches its y axis.
    QTest::mouseClick(graph.toolBox->ButtonOf(12042), Qt::LeftButton);
    EXPECT_EQ(graph.Plot(0)->legendMode, 2);
    QTest::mouseClick(graph.toolBox->ButtonOf(12031), Qt::LeftButton);
    EXPECT_TRUE(graph.Plot(0)->yLog);
    const QImage shot = Screenshot(graph, "plot-window-tool-box");
    // The tool box's column of buttons is drawn at the left, the plot beside it.
    EXPECT_GT(InkIn(shot, QRect(0, 0, 26, 14 * 24), Qt::white), 500);
}

TEST(TGraphTool, ButtonsTheWindowGreysOrRemoves)
{
    GraphState s;
    {
        TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
        Fill(graph, 7);
        for (const int id : {12046, 12057, 12065})
            EXPECT_FALSE(graph.toolBox->ButtonOf(id)->isEnabled()) << id;
        EXPECT_TRUE(graph.toolBox->ButtonOf(12042)->isEnabled());
    }
    {
        TGraph chart(nullptr, kGraphChart, 1, 0, s.options, s.calculation, s.windows);
        EXPECT_FALSE(chart.toolBox->ButtonOf(12072)->isEnabled());
        chart.EnableChartTool();
        EXPECT_TRUE(chart.toolBox->ButtonOf(12072)->isEnabled());
    }
    {
        TGraph mc(nullptr, 28, 1, 0, s.options, s.calculation, s.windows);
        EXPECT_FALSE(mc.toolBox->ButtonOf(12069)->isEnabled());
        EXPECT_FALSE(mc.toolBox->ButtonOf(12070)->isEnabled());
        ASSERT_NE(mc.toolBox->ButtonOf(12036), nullptr);
        const std::size_t before = mc.toolBox->ButtonCommands().size();
        mc.toolBox->RemoveIdentButton();
        EXPECT_EQ(mc.toolBox->ButtonOf(12036), nullptr);
        EXPECT_EQ(mc.toolBox->ButtonCommands().size(), before - 1);
        mc.toolBox->RemoveIdentButton();   // once gone, nothing
    }
    s.windows.PlotsSuppressed = true;
    TGraph hidden(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    EXPECT_EQ(hidden.toolBox, nullptr);
}

TEST(TGraphCommands, DisplaySwitchesOfEveryPlot)
{
    GraphState s;
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    Fill(graph, 2);
    // The legend goes 1 -> 2 -> 0 -> 1 in every plot.
    for (const int expected : {2, 0, 1}) {
        SendCommand(&graph, 12042);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(graph.Plot(i)->legendMode, expected);
    }
    struct Row { int command; bool TMyPlot::*flag; };
    for (const Row row : {Row{12041, &TMyPlot::colored}, Row{12035, &TMyPlot::filledEllipses},
                          Row{12036, &TMyPlot::peakLabels}, Row{12045, &TMyPlot::pixelMap},
                          Row{12059, &TMyPlot::sizedCells}}) {
        SCOPED_TRACE(row.command);
        const bool before = graph.Plot(1)->*row.flag;
        graph.pictureValid = true;
        SendCommand(&graph, row.command);
        EXPECT_EQ(graph.Plot(0)->*row.flag, !before);
        EXPECT_EQ(graph.Plot(1)->*row.flag, !before);
        EXPECT_FALSE(graph.pictureValid);   // repainted
    }
    const double x0 = graph.Plot(0)->scale.x0, x1 = graph.Plot(0)->scale.x1;
    SendCommand(&graph, 12034);   // invert X
    EXPECT_EQ(graph.Plot(0)->scale.x0, x1);
    EXPECT_EQ(graph.Plot(1)->scale.x1, x0);
    SendCommand(&graph, 12047);   // interchange the axes
    EXPECT_EQ(graph.Plot(0)->xTitle, "Y-Axis");
}

TEST(TGraphCommands, TextSizesOfNewWindows)
{
    GraphState s;
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    Fill(graph, 1);
    struct Row { int from, command, after, again; };
    for (const Row row : {Row{65, 12075, 70, 70}, Row{12, 12076, 10, 10}, Row{35, 12075, 40, 45}}) {
        SCOPED_TRACE(row.from);
        s.options.DefaultPlotTextSize = row.from;
        SendCommand(&graph, row.command);
        EXPECT_EQ(s.options.DefaultPlotTextSize, row.after);
        EXPECT_EQ(graph.fontSize, row.after);   // the window takes the default at once
        SendCommand(&graph, row.command);
        EXPECT_EQ(s.options.DefaultPlotTextSize, row.again);
    }
}

// The font commands resize the texts as a new window size does: the plots' select buttons hide until the
// full repaint that follows places them again, and a pending light repaint becomes a full one.
TEST(TGraphCommands, TheFontCommandsResizeTheWindowTexts)
{
    GraphState s;
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    Fill(graph, 2);
    graph.resize(800, 600);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    for (const int command : {12075, 12076}) {
        SCOPED_TRACE(command);
        graph.grab();
        ASSERT_TRUE(graph.selectButton(0)->isVisible());
        ASSERT_TRUE(graph.pictureValid);
        graph.lightRepaint = true;
        SendCommand(&graph, command);
        EXPECT_FALSE(graph.selectButton(0)->isVisible());
        EXPECT_FALSE(graph.selectButton(1)->isVisible());
        EXPECT_FALSE(graph.lightRepaint);
        EXPECT_FALSE(graph.pictureValid);
        EXPECT_EQ(graph.fontSize, s.options.DefaultPlotTextSize);
    }
}

TEST(TGraphCommands, StatisticsInATextWindow)
{
    GraphState s;
    auto* graph = new TGraph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    graph->SetTitle("Gauss");
    Fill(*graph, 1);
    SendCommand(graph, 12065);
    const auto lists = TopLevels<TListWin>();
    ASSERT_EQ(lists.size(), 1u);
    TListWin* list = lists.front();
    EXPECT_EQ(list->windowTitle(), "Statistics");
    const auto& lines = list->lines().lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Gauss");
    EXPECT_EQ(lines[1], "Plot 1");
    EXPECT_EQ(lines[5].substr(0, 11), "01|  gauss ");
    list->close();
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TGraphCommands, APlotInAWindowOfItsOwn)
{
    GraphState s;
    auto* graph = new TGraph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    graph->SetTitle("Two");
    graph->SetLabel("first label", 0);
    Fill(*graph, 2);
    graph->Plot(1)->SetTitle("lower");
    graph->Plot(1)->SetAxisTitles("E (MeV/u)", "counts");
    graph->Plot(1)->SetXBand(1.0, 5.0);
    graph->Plot(1)->contour = std::make_unique<Contour>();
    graph->Plot(1)->contour->AddPoint(1, 2, 1);
    SendCommand(graph, kCmFirstPlotSelect + 1);
    std::vector<TGraph*> windows = TopLevels<TGraph>();
    std::erase(windows, graph);
    ASSERT_EQ(windows.size(), 1u);
    TGraph* own = windows.front();
    EXPECT_EQ(own->windowTitle(), "Two:  lower");
    ASSERT_EQ(own->plotCount(), 1);
    ASSERT_NE(own->GetLabel(0), nullptr);
    EXPECT_EQ(*own->GetLabel(0), "first label");
    const TMyPlot& copy = *own->Plot(0);
    EXPECT_EQ(copy.frame, (Rect{0, 1000, 1000, 0}));
    EXPECT_EQ(copy.xTitle, "E (MeV/u)");
    EXPECT_EQ(copy.dataSets.size(), 1u);
    EXPECT_EQ(copy.xBandHalfWidth, 1.0);
    EXPECT_EQ(copy.xMax, 10.0);
    ASSERT_NE(copy.contour, nullptr);
    EXPECT_NE(copy.contour.get(), graph->Plot(1)->contour.get());
    EXPECT_EQ(copy.contour->GetCount(), 1);
    own->close();
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TGraphCommands, HelpAndACancelledAxisDialog)
{
    GraphState s;
    TempDir folder;
    s.options.paths.programFolder = folder.path().string() + "/";
    TGraph graph(nullptr, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    Fill(graph, 1);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    QTest::keyClick(&graph, Qt::Key_F1);
    ASSERT_EQ(s.hooks.messages.size(), 1u);   // no help installed: said so
    EXPECT_NE(s.hooks.messages[0].text.find("help/index.html\nis not installed"), std::string::npos);
    test::InstallBuiltHelp(folder.path());
    SendCommand(&graph, 12048);   // "Help for Plot-Window": the guide's section on the plots
    ASSERT_EQ(s.hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(s.hooks.openedDocuments[0], folder.path().string() + "/help/index.html#plots");
    EXPECT_TRUE(test::HelpAddressResolves(s.hooks.openedDocuments[0]));

    const PlotScale before = graph.Plot(0)->scale;
    // The axis-scales dialog opens on the window's plot; Cancel changes nothing and says nothing.
    std::string opened;
    WhenModalShows([&opened](QWidget* modal) {
        opened = modal->windowTitle().toStdString();
        static_cast<QDialog*>(modal)->reject();
    });
    SendCommand(&graph, 12057);
    EXPECT_EQ(opened, "Change axis scales");
    EXPECT_EQ(s.hooks.messages.size(), 1u);
    EXPECT_EQ(graph.Plot(0)->scale, before);
}

// The command puts the materials into the line of the window's own session, not into the one in force; a
// window made without the line leaves every line as it was.
TEST(TGraphCommands, OptimalMaterialsGoToTheTargetAndStripperOfTheWindowsLine)
{
    ScopedSession windowState;   // made first, so no longer in force once the next one is installed
    ScopedSession inForceState;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Session& session = windowState.state();
    ASSERT_NE(&Global(), &session);
    BeamLine* lines[] = {session.lineSetup.line.get(), inForceState.state().lineSetup.line.get()};
    for (BeamLine* line : lines) {
        ASSERT_NE(line, nullptr);
        line->CreatePermanentBlocks();
        ASSERT_NE(line->TargetBlock(), nullptr);
        ASSERT_NE(line->StripperBlock(), nullptr);
    }
    BeamLine& line = *lines[0];
    const auto materials = [](const BeamLine& l) {
        return std::pair{l.TargetBlock()->Material().GetElementZ(0), l.StripperBlock()->Material().GetElementZ(0)};
    };
    const auto before = materials(line), beforeInForce = materials(*lines[1]);
    ASSERT_NE(before, std::pair(4, 79));
    ASSERT_NE(beforeInForce, std::pair(4, 79));

    TGraph curves(nullptr, kGraphCurves, 1, 0, session.options, session.calculation, session.windows);
    EXPECT_FALSE(curves.PutOptimalMaterials(line));   // no materials: nothing
    TGraph lineless(nullptr, kGraphOptimalTarget, 1, 0, session.options, session.calculation,
                    session.windows);
    lineless.SetMaterials(Compound(LayerDefaults{}, 4, 500.0, 1), Compound(LayerDefaults{}, 79, 20.0, 1));
    SendCommand(&lineless, 12039);
    EXPECT_EQ(materials(line), before);
    EXPECT_EQ(materials(*lines[1]), beforeInForce);

    TGraph optimal(nullptr, kGraphOptimalTarget, 1, 0, session.options, session.calculation, session.windows,
                   {session.lineSetup, session.monteCarloGates});
    optimal.SetMaterials(Compound(LayerDefaults{}, 4, 500.0, 1), Compound(LayerDefaults{}, 79, 20.0, 1));
    SendCommand(&optimal, 12039);
    EXPECT_EQ(materials(line), std::pair(4, 79));
    EXPECT_EQ(materials(*lines[1]), beforeInForce);
}

namespace {

// A window whose save dialog answers with a path of the test's.
class SavingGraph : public TGraph {
public:
    SavingGraph(GraphState& s, int kind) : TGraph(nullptr, kind, 1, 0, s.options, s.calculation, s.windows) {}
    std::optional<std::string> answer;

protected:
    std::optional<std::string> ChooseTextFile() override { return answer; }
};

} // namespace

TEST(TGraphCommands, SaveAsTextWritesTheChosenFileOrSaysWhyNot)
{
    GraphState s;
    TempDir folder;
    SavingGraph graph(s, kGraphCurves);
    Fill(graph, 1);
    graph.Plot(0)->SetAxisTitles("E", nullptr);
    graph.Plot(0)->curveMode = 0;

    SendCommand(&graph, 12046);   // cancelled: nothing written, nothing said
    EXPECT_TRUE(s.hooks.messages.empty());

    graph.answer = (folder / "curves.txt").string();
    SendCommand(&graph, 12046);
    const std::string text = ReadFile(folder / "curves.txt");
    EXPECT_EQ(text.substr(0, text.find('\n')), "E\tgauss\t");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 102);
    EXPECT_EQ(graph.saveFileName, *graph.answer);
    EXPECT_EQ(s.options.paths.folderFiles, folder.path().string());

    graph.answer = (folder / "no such folder" / "curves.txt").string();
    SendCommand(&graph, 12046);
    ASSERT_EQ(s.hooks.messages.size(), 1u);
    EXPECT_EQ(s.hooks.messages[0].caption, "Can't open file!");
    EXPECT_EQ(s.hooks.messages[0].text.substr(0, graph.answer->size()), *graph.answer);

    // A chart window writes its cells.
    SavingGraph chart(s, kGraphChart);
    chart.SetTitle("Chart");
    chart.CreatePlots(1, false);
    chart.Plot(0)->cells.push_back(PlotCell{.xCentre = 8, .xHalfSize = 0.5, .yCentre = 6, .yHalfSize = 0.5,
                                            .value = 2.0, .percentage = 0, .label = {}});
    chart.answer = (folder / "chart.txt").string();
    SendCommand(&chart, 12046);
    EXPECT_EQ(ReadFile(folder / "chart.txt").substr(0, 8), "! Chart\n");
}

namespace {

// A chart window whose projection dialog answers with a mode and whose projection fills bin i with i + 1.
class ProjectingGraph : public TGraph {
public:
    explicit ProjectingGraph(GraphState& s) : TGraph(nullptr, kGraphChart, 1, 0, s.options, s.calculation,
                                                     s.windows) {}
    std::optional<int> mode;
    bool fills = true;

protected:
    std::optional<int> ChooseProjection(bool) override { return mode; }
    bool FillProjection(int, distribution2& target) override
    {
        for (int i = 0; i <= target.GetNumberOfBins(); ++i)
            target.SetBin(i, i + 1.0);
        return fills;
    }
};

} // namespace

TEST(TGraphCommands, AProjectionOpensInAWindowOfItsOwn)
{
    GraphState s;
    auto* graph = new ProjectingGraph(s);
    graph->Create();
    graph->SetTitle("Chart");
    graph->SetLabel("rates at the end", 0);
    graph->CreatePlots(1, false);
    TMyPlot& chart = *graph->Plot(0);
    chart.SetKind(kPlotChart, 1.0);
    chart.SetAxisTitles("N", "Z");
    for (int z = 10; z <= 20; ++z)
        chart.cells.push_back(PlotCell{.xCentre = 30.0 + z, .xHalfSize = 0.5, .yCentre = double(z), .yHalfSize = 0.5,
                                       .value = 1.0, .percentage = 0.0, .label = {}});
    chart.SetFrame(0, 1000, 900, 0, 2, 40, 50, 10, 20, false, false, false);

    SendCommand(graph, kCmProjection);   // cancelled
    graph->fills = false;
    graph->mode = 1;
    SendCommand(graph, kCmProjection);   // nothing to project
    const auto others = [&] {
        std::vector<TGraph*> windows = TopLevels<TGraph>();
        std::erase(windows, graph);
        return windows;
    };
    EXPECT_TRUE(others().empty());

    graph->fills = true;
    SendCommand(graph, kCmProjection);   // window projection on Y
    const std::vector<TGraph*> opened = others();
    ASSERT_EQ(opened.size(), 1u);
    TGraph& projection = *opened.front();
    EXPECT_EQ(projection.windowTitle(), "Chart");
    ASSERT_NE(projection.GetLabel(0), nullptr);
    EXPECT_EQ(*projection.GetLabel(0), "Z:  window projection --- rates at the end");
    const TMyPlot& plot = *projection.Plot(0);
    EXPECT_EQ(plot.xTitle, "Z:  window projection");
    ASSERT_EQ(plot.dataSets.size(), 1u);
    const distribution2& data = *plot.dataSets[0].data;
    EXPECT_EQ(data.GetNumberOfBins(), 10);
    EXPECT_DOUBLE_EQ(data.Low(), 9.5);
    EXPECT_DOUBLE_EQ(data.High(), 20.5);
    EXPECT_DOUBLE_EQ(plot.xMin, 9.5);
    EXPECT_DOUBLE_EQ(plot.xMax, 20.5);
    EXPECT_DOUBLE_EQ(plot.yMin, 0.8);             // smallest value 1 times 0.8
    EXPECT_DOUBLE_EQ(plot.yMax, 11.0 * 1.2);
    EXPECT_TRUE(plot.yLog);                      // the chart's colour scale is logarithmic
    projection.close();
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// A window whose plot-option dialogs edit the first plot as the test says and answer OK, or Cancel when
// the test gives no edit.
class DialogGraph : public TGraph {
public:
    DialogGraph(GraphState& s, int kind) : TGraph(nullptr, kind, 1, 0, s.options, s.calculation, s.windows) {}
    std::function<void(TMyPlot&)> edit;
    std::optional<DrawingMethodChoice> method;
    std::vector<int> opened;

protected:
    int ExecutePlotDialog(int resource) override
    {
        opened.push_back(resource);
        if (!edit)
            return IDCANCEL;
        edit(*Plot(0));
        return IDOK;
    }
    bool ExecuteDrawingMethodDialog(DrawingMethodChoice& choice) override
    {
        if (!method)
            return false;
        choice = *method;
        return true;
    }
};

} // namespace

TEST(TGraphCommands, WhatTheFirstPlotsDialogChangesReachesEveryPlot)
{
    struct Row {
        const char* what;
        int kind, command, resource;
        std::function<void(TMyPlot&)> edit;
        std::function<bool(const TMyPlot&)> applied;
    };
    const Row rows[] = {
        {"lin/log of a variable plot", kGraphVariable, 12031, 11308, [](TMyPlot& p) { p.yLog = true; },
         [](const TMyPlot& p) { return p.yLog && p.scale.yLog == 1 && !p.xLog; }},
        {"z scale, logarithmic", kGraphCurves, 12061, 12062, [](TMyPlot& p) { p.zMinimumLog = 5.0; p.zLogStep = 0.5; },
         [](const TMyPlot& p) { return p.zMinimumLog == 5.0 && p.zLogStep == 0.5; }},
        {"ellipse sigmas", kGraphCurves, 12067, 5800, [](TMyPlot& p) { p.ellipseLevels = 3; },
         [](const TMyPlot& p) { return p.ellipseLevels == 3; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GraphState s;
        DialogGraph graph(s, row.kind);
        Fill(graph, 3);
        SendCommand(&graph, row.command);   // cancelled: nothing changes
        ASSERT_EQ(graph.opened, std::vector<int>{row.resource});
        EXPECT_FALSE(row.applied(*graph.Plot(2)));
        graph.edit = row.edit;
        SendCommand(&graph, row.command);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(row.applied(*graph.Plot(i))) << i;
    }
}

TEST(TGraphCommands, DrawingMethodsContourAndAxisScales)
{
    GraphState s;
    DialogGraph graph(s, kGraphCurves);
    Fill(graph, 2);
    graph.Plot(1)->curveModeLocked = true;
    graph.Plot(0)->lineWidthFactor = 3;
    SendCommand(&graph, 12056);   // cancelled: only the default line width follows the first plot
    EXPECT_EQ(s.options.DefaultPlotLineWidthFactor, 3);
    EXPECT_EQ(graph.Plot(0)->curveMode, 0);
    graph.method = DrawingMethodChoice{5, true, false, false, false, 4};
    SendCommand(&graph, 12056);
    EXPECT_EQ(graph.Plot(0)->curveMode, 5);
    EXPECT_EQ(graph.Plot(1)->curveMode, 0);   // locked
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(graph.Plot(i)->markers);
        EXPECT_FALSE(graph.Plot(i)->showGrid);
        EXPECT_EQ(graph.Plot(i)->lineWidthFactor, 4);
    }
    EXPECT_EQ(s.options.DefaultPlotLineWidthFactor, 4);

    // A new contour: drawing starts with an empty one.
    graph.edit = [](TMyPlot&) {};
    SendCommand(&graph, 12069);
    ASSERT_NE(graph.Plot(0)->contour, nullptr);
    EXPECT_EQ(graph.Plot(0)->contour->GetCount(), 0);
    EXPECT_TRUE(graph.contourEditing);

    // New axis scales unzoom, and the right click that follows closes the contour being drawn.
    graph.Plot(0)->rangeFrozen = true;
    SendCommand(&graph, 12057);
    EXPECT_FALSE(graph.Plot(0)->rangeFrozen);
    QCoreApplication::processEvents();
    EXPECT_FALSE(graph.contourEditing);
    EXPECT_TRUE(graph.Plot(0)->contour->IsClosed());
}
