// The ray-tracer results window as the user meets it: the trace and intersection files chosen or named at
// start, what their reads enable and say, the settings typed in, the plot windows it opens, the ray
// tracer's button and the program's close from it.
#include "analysis/ui/TMoterPlotDlg.h"

#include "app/app_fixture.h"
#include "base/number_text.h"
#include "options/Options.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "plot/BlockPlotPosition.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

// One point line: ray, time, (unused), S, X, BX, Y, BY, Z, BZ, VZ, T, P, BT.
std::string pointLine(int ray, double time, double x, double by)
{
    return StringPrintf("%d %g 0 %g %g 0.1 0.5 %g %g 0.2 5 0 0 0.3\n", ray, time, time, x, by, time);
}

// Rays 7 and 9 over times 0..10, X from -2 to 2 and from 2 to -2; one quadrupole from 3 to 6 with half
// apertures 1 (horizontal) and 4 (vertical).
std::string traceText(int rays = 2)
{
    std::string text = "!BLOCK 1 3 0 3 6 0 1 4 \"Q1\"\n";
    for (int r = 0; r < rays; ++r)
        for (int i = 0; i <= 10; ++i)
            text += pointLine(7 + 2 * r, i, (r % 2 ? -1 : 1) * (i - 5) / 2.5, 0.05 * i);
    return text;
}

// Three rays at locations 10 and 20; at 20 their (X, X') are (-1, -2), (0.2, 0.4) and (1, 2): cell centres of
// the 51 x 51 grid over those ranges.
constexpr double kRayX[3] = {-1.0, 0.2, 1.0}, kRayXPrime[3] = {-2.0, 0.4, 2.0};
std::string sectionText()
{
    std::string text;
    for (int r = 0; r < 3; ++r) {
        text += StringPrintf("%d 10 0 0 0 0 0 0\n", r + 1);
        text += StringPrintf("%d 20 %g %g 0.3 0.1 12 0.5\n", r + 1, kRayX[r], kRayXPrime[r]);
    }
    return text;
}

// A window on a bare session, its file choices answered from a script (an empty answer cancels).
struct ResultsWindow {
    TempDir dir;
    Session session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    s_moter_plot_options options;
    std::deque<std::string> choices;
    int rayTracerStarts = 0;
    std::unique_ptr<TMoterPlotDlg> dialog;

    std::string write(const char* name, const std::string& text)
    {
        WriteFile(dir / name, text);
        return (dir / name).string();
    }
    TMoterPlotDlg& open(int mode = 0)
    {
        TMoterPlotDlg::Links links;
        links.chooseFile = [this](QWidget*, const FileDialogData&) -> std::optional<std::string> {
            if (choices.empty())
                return std::nullopt;
            std::string next = choices.front();
            choices.pop_front();
            if (next.empty())
                return std::nullopt;
            return next;
        };
        links.startRayTracer = [this] { ++rayTracerStarts; };
        dialog = std::make_unique<TMoterPlotDlg>(nullptr, mode, session, options, std::move(links));
        dialog->show();
        return *dialog;
    }
    // A click near the left edge: on a radio's or check box's own mark, inside every button.
    void click(int id)
    {
        QWidget* c = dialog->control(id);
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    }
    std::string text(int id) const { return CellText(dialog.get(), id); }
    QComboBox* combo(int id) const { return dialog->control<QComboBox>(id); }
    // A choice as the user makes it (the window hears the combo's activation).
    void choose(int id, int index)
    {
        combo(id)->setCurrentIndex(index);
        emit combo(id)->activated(index);
    }
};

std::vector<std::string> titles(const std::vector<TGraph*>& graphs)
{
    std::vector<std::string> out;
    for (const TGraph* g : graphs)
        out.push_back(g->windowTitle().toStdString());
    return out;
}

} // namespace

TEST(TMoterPlotDlg, TraceFileFillsTheRayChoiceAndAReadFailureSaysWhy)
{
    ResultsWindow w;
    w.options.rayChoice = 5;   // more rays than the next file has
    w.session.options.paths.moterTraceFile = w.write("two.motrace", traceText());
    TMoterPlotDlg& dialog = w.open();
    ASSERT_TRUE(dialog.traceLoaded());
    EXPECT_TRUE(w.hooks.messages.empty());
    EXPECT_EQ(w.text(TMoterPlotDlg::kTraceName), "two.motrace");
    EXPECT_EQ(w.text(TMoterPlotDlg::kPointsPerRay), "11");
    EXPECT_EQ(w.text(TMoterPlotDlg::kRayCount), "2");
    QComboBox* rays = w.combo(TMoterPlotDlg::kRayCombo);
    ASSERT_EQ(rays->count(), 3);
    EXPECT_EQ(rays->itemText(0), "== ALL ==");
    EXPECT_EQ(rays->itemText(2), "ray # 9");
    // The choice is cut to the last ray, which the combo shows.
    EXPECT_EQ(w.options.rayChoice, 2);
    EXPECT_EQ(rays->currentIndex(), 2);
    for (int id : {TMoterPlotDlg::kViewTrace, TMoterPlotDlg::kFieldPlots, TMoterPlotDlg::kDebugPlots,
                   TMoterPlotDlg::kTrajectoryPlots, TMoterPlotDlg::kRayCombo})
        EXPECT_TRUE(dialog.control(id)->isEnabled()) << id;
    // The rays' distributions were built with the read.
    EXPECT_FALSE(dialog.trace().derivedStale);

    // The user's choice in the combo is the ray choice.
    w.choose(TMoterPlotDlg::kRayCombo, 1);
    EXPECT_EQ(w.options.rayChoice, 1);

    struct Row { const char* name; std::string text; const char* caption; };
    const Row rows[] = {
        {"missing.motrace", "", "Couldn't open file"},
        {"empty.motrace", "!BLOCK 1 3 0 3 6 0 1 4 \"Q1\"\n", "No rays in the file!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.hooks.messages.clear();
        w.choices = {row.text.empty() ? (w.dir / row.name).string() : w.write(row.name, row.text)};
        w.click(TMoterPlotDlg::kChooseTrace);
        EXPECT_FALSE(dialog.traceLoaded());
        ASSERT_EQ(w.hooks.messages.size(), 1u);
        EXPECT_EQ(w.hooks.messages[0].caption, row.caption);
        EXPECT_EQ(w.hooks.messages[0].text, row.name);
        EXPECT_EQ(w.text(TMoterPlotDlg::kTraceName), " ");
        EXPECT_EQ(w.text(TMoterPlotDlg::kRayCount), " ");
        for (int id : {TMoterPlotDlg::kFieldPlots, TMoterPlotDlg::kDebugPlots, TMoterPlotDlg::kTrajectoryPlots})
            EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;
        // The earlier file's rays are still whole.
        EXPECT_EQ(dialog.trace().rayCount, 2);
        EXPECT_EQ(dialog.trace().rays.size(), 2u);
    }
    // Plot buttons do nothing while no trace is loaded.
    dialog.PlotFieldTrace();
    EXPECT_TRUE(dialog.plotWindows().empty());
}

TEST(TMoterPlotDlg, IntersectionFileChoiceEnablesThePhaseSpacePlotsAndCancelDisablesThem)
{
    ResultsWindow w;
    w.options.location1 = 7;   // beyond the file's locations
    w.options.location2 = 1;
    const std::string section = w.write("rays.motsec", sectionText());
    w.choices = {section};
    TMoterPlotDlg& dialog = w.open();
    const int phaseControls[] = {TMoterPlotDlg::kPlotOne, TMoterPlotDlg::kPlotSix, TMoterPlotDlg::kViewSection,
                                 TMoterPlotDlg::kXLocationCombo, TMoterPlotDlg::kYLocationCombo};
    for (int id : phaseControls)
        EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;

    w.click(TMoterPlotDlg::kChooseSection);
    ASSERT_TRUE(dialog.intersectionLoaded());
    EXPECT_EQ(w.session.options.paths.moterSectionFile, section);
    for (int id : phaseControls)
        EXPECT_TRUE(dialog.control(id)->isEnabled()) << id;
    EXPECT_EQ(w.text(TMoterPlotDlg::kSectionName), "rays.motsec");
    EXPECT_EQ(w.text(TMoterPlotDlg::kLocationCount), "2");
    EXPECT_EQ(w.text(TMoterPlotDlg::kSectionRays), "3");
    QComboBox* xLocation = w.combo(TMoterPlotDlg::kXLocationCombo);
    ASSERT_EQ(xLocation->count(), 2);
    EXPECT_EQ(xLocation->itemText(1), "location 20");
    EXPECT_EQ(w.options.location1, 1);   // reduced to the last location
    EXPECT_EQ(xLocation->currentIndex(), 1);
    EXPECT_EQ(w.options.location2, 1);
    w.choose(TMoterPlotDlg::kYLocationCombo, 0);
    EXPECT_EQ(w.options.location2, 0);

    // The coordinates follow the radios.
    w.click(TMoterPlotDlg::kFirstXRadio + 5);
    w.click(TMoterPlotDlg::kFirstYRadio + 1);
    EXPECT_EQ(w.options.xCoordinate, 5);
    EXPECT_EQ(w.options.yCoordinate, 1);

    // "Plot [1]" opens the phase-space window and leaves this one open.
    w.click(TMoterPlotDlg::kPlotOne);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialog.plotWindows().size(), 1u);
    TGraph* graph = dialog.plotWindows()[0];
    EXPECT_EQ(graph->windowTitle(), "MOTER PHASE SPACE plot");
    EXPECT_EQ(graph->plotCount(), 1);

    // Cancelling the next choice drops the loaded file.
    w.choices = {""};
    w.click(TMoterPlotDlg::kChooseSection);
    EXPECT_FALSE(dialog.intersectionLoaded());
    for (int id : {TMoterPlotDlg::kPlotOne, TMoterPlotDlg::kPlotSix, TMoterPlotDlg::kViewSection})
        EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;
    EXPECT_EQ(w.text(TMoterPlotDlg::kSectionName), " ");
    EXPECT_TRUE(w.hooks.messages.empty());
}

TEST(TMoterPlotDlg, IntersectionReadFailuresNameTheFileAndTheReason)
{
    std::string tooMany;
    for (int location = 1; location <= 22; ++location)
        tooMany += StringPrintf("1 %d 0 0 0 0 0 0\n", location);
    struct Row { const char* name; std::string text; const char* caption; };
    const Row rows[] = {
        {"missing.motsec", "", "Couldn't open file"},
        {"many.motsec", tooMany, "STL allocation error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResultsWindow w;
        w.session.options.paths.moterSectionFile =
            row.text.empty() ? (w.dir / row.name).string() : w.write(row.name, row.text);
        TMoterPlotDlg& dialog = w.open();
        EXPECT_FALSE(dialog.intersectionLoaded());
        ASSERT_EQ(w.hooks.messages.size(), 1u);
        EXPECT_EQ(w.hooks.messages[0].caption, row.caption);
        EXPECT_EQ(w.hooks.messages[0].text, row.name);
        EXPECT_FALSE(dialog.control(TMoterPlotDlg::kPlotSix)->isEnabled());
    }
}

TEST(TMoterPlotDlg, StartModesPlotAtOnceAndOfferTheProgramsClose)
{
    struct Row {
        int mode;
        bool trace, section;
        std::vector<std::string> windows;
        bool closeShown;
    };
    const Row rows[] = {
        {0, true, true, {}, false},
        {2, true, false, {"MOTER FIELD TRACE plot", "MOTER TRAJECTORY plot"}, true},
        {1, false, true, {"MOTER PHASE SPACE plot"}, true},
        {2, false, true, {}, false},   // the trace file named at start was not read
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ResultsWindow w;
        if (row.trace)
            w.session.options.paths.moterTraceFile = w.write("two.motrace", traceText());
        if (row.section)
            w.session.options.paths.moterSectionFile = w.write("rays.motsec", sectionText());
        TMoterPlotDlg& dialog = w.open(row.mode);
        EXPECT_EQ(titles(dialog.plotWindows()), row.windows);
        EXPECT_EQ(!dialog.control(TMoterPlotDlg::kCloseProgram)->isHidden(), row.closeShown);
        if (row.mode == 1) {
            // Both coordinates at the last location; six plots.
            EXPECT_EQ(w.options.location1, 1);
            EXPECT_EQ(w.options.location2, 1);
            EXPECT_EQ(dialog.plotWindows()[0]->plotCount(), 6);
        }
    }
}

TEST(TMoterPlotDlg, SmoothingSettingsAreLimitedAndShownOnTheFieldPlots)
{
    ResultsWindow w;
    w.session.options.paths.moterTraceFile = w.write("two.motrace", traceText());
    TMoterPlotDlg& dialog = w.open();
    auto* edit = dialog.control<QLineEdit>(TMoterPlotDlg::kSmoothingEdit);
    EXPECT_EQ(edit->text(), "1");
    EXPECT_TRUE(edit->isEnabled());
    struct Row { const char* typed; double used; };
    for (const Row& row : {Row{"25", 10.0}, Row{"-1", 0.0}, Row{"2.5", 2.5}}) {
        SCOPED_TRACE(row.typed);
        edit->selectAll();
        QTest::keyClicks(edit, row.typed);
        EXPECT_DOUBLE_EQ(w.options.smoothingCoefficient, row.used);
        EXPECT_TRUE(dialog.trace().derivedStale);
    }
    // Field plots rebuild the distributions with the new settings first.
    w.click(TMoterPlotDlg::kFieldPlots);
    EXPECT_FALSE(dialog.trace().derivedStale);
    ASSERT_EQ(dialog.plotWindows().size(), 1u);
    EXPECT_EQ(dialog.plotWindows()[0]->plotCount(), 9);
    EXPECT_EQ(dialog.plotWindows()[0]->labels[2].value_or(""), "B$i$ distribution modification : YES        Smoothing coefficient : 2.500");

    // Off: the edit is greyed and the derivative curves are zero.
    w.click(TMoterPlotDlg::kSmoothingCheck);
    EXPECT_FALSE(w.options.smoothing);
    EXPECT_FALSE(edit->isEnabled());
    w.click(TMoterPlotDlg::kFieldPlots);
    ASSERT_EQ(dialog.plotWindows().size(), 2u);
    EXPECT_EQ(dialog.plotWindows()[1]->labels[2].value_or(""), "B$i$ distribution modification : NO");
    const distribution2* derivative = dialog.trace().rays[0]->field[MOTER_TraceRay::FdBY];
    for (int i = 0; i <= derivative->GetNumberOfBins(); ++i)
        EXPECT_EQ(derivative->GetBin(i), 0.0) << i;

    // The raw columns: twelve plots, one curve per chosen ray.
    w.choose(TMoterPlotDlg::kRayCombo, 0);
    w.click(TMoterPlotDlg::kDebugPlots);
    ASSERT_EQ(dialog.plotWindows().size(), 3u);
    TGraph* debug = dialog.plotWindows()[2];
    EXPECT_EQ(debug->windowTitle(), "MOTER TRACE plot (debug)");
    ASSERT_EQ(debug->plotCount(), 12);
    EXPECT_EQ(debug->Plot(0)->count(), 2);
}

// The raw columns' window as the user opens it: every one of the twelve frames shows the rays inside it,
// also the seven columns the rays leave at one value (Y, P, the fields and the velocity of the file):
// their curves run through the frame, not along its edge.
TEST(TMoterPlotDlg, DebugWindowDrawsEveryColumnInsideItsFrame)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    ResultsWindow w;
    w.session.options.paths.moterTraceFile = w.write("two.motrace", traceText());
    TMoterPlotDlg& dialog = w.open();
    w.click(TMoterPlotDlg::kDebugPlots);
    ASSERT_EQ(dialog.plotWindows().size(), 1u);
    TGraph& graph = *dialog.plotWindows()[0];
    ASSERT_EQ(graph.plotCount(), 12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "ray-tracer-raw-columns");
    const auto isRayInk = [](const QColor& c) {
        const bool band = c.green() > 200 && c.red() < 80 && c.blue() < 80;
        return c.saturation() > 120 && c.value() > 60 && !band;
    };
    for (int k = 0; k < 12; ++k) {
        const TMyPlot& plot = *graph.Plot(k);
        SCOPED_TRACE(plot.title);
        const Rect& box = plot.boxOnDevice;
        ASSERT_GT(box.right - box.left, 100);
        ASSERT_GT(box.bottom - box.top, 100);
        // Below the strip of the plot's title and legend button, off the frame's edges.
        const QRect inside(box.left + 4, box.top + 30, box.right - box.left - 8, box.bottom - box.top - 34);
        EXPECT_GT(PixelsIn(shot, inside, isRayInk), 20);
    }
}

TEST(TMoterPlotDlg, ViewButtonsShowTheFilesInTextWindows)
{
    ResultsWindow w;
    w.session.options.paths.moterTraceFile = w.write("two.motrace", traceText(1));
    w.session.options.paths.moterSectionFile = w.write("rays.motsec", sectionText());
    TMoterPlotDlg& dialog = w.open();
    for (const auto& [id, file, lines] : {std::tuple{TMoterPlotDlg::kViewTrace, "two.motrace", 12},
                                          std::tuple{TMoterPlotDlg::kViewSection, "rays.motsec", 6}}) {
        SCOPED_TRACE(file);
        w.click(id);
        TListWin* list = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<TListWin*>(widget); l && l->isVisible() && l->name() == (w.dir / file).string())
                list = l;
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->fileMode());
        EXPECT_EQ(list->lines().count(), lines);
        list->close();
    }
    QCoreApplication::processEvents();
    (void)dialog;
}

TEST(TMoterPlotDlg, PhaseSpaceWindowDrawsACellAtEachRay)
{
    ResultsWindow w;
    w.session.options.paths.moterSectionFile = w.write("rays.motsec", sectionText());
    TMoterPlotDlg& dialog = w.open(1);
    ASSERT_EQ(dialog.plotWindows().size(), 1u);
    TGraph& graph = *dialog.plotWindows()[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "ray-tracer-phase-space");
    // The first plot is X against X' at location 20.
    const TMyPlot& plot = *graph.Plot(0);
    EXPECT_EQ(plot.title, "X  vs  X '");
    const auto pixel = [&](double x, double y) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return shot.pixelColor(p.x, p.y);
    };
    const QColor empty = pixel(0.0, -1.0);
    EXPECT_EQ(pixel(-0.5, 1.5), empty);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(pixel(kRayX[r], kRayXPrime[r]), empty) << r;
}

TEST(TMoterPlotDlg, TrajectoryWindowMarksTheElementWithinItsAperture)
{
    ResultsWindow w;
    w.session.options.paths.moterTraceFile = w.write("two.motrace", traceText());
    TMoterPlotDlg& dialog = w.open(2);
    ASSERT_EQ(dialog.plotWindows().size(), 2u);
    TGraph& graph = *dialog.plotWindows()[1];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QImage shot = Screenshot(graph, "ray-tracer-trajectories");
    const TMyPlot& plot = *graph.Plot(0);
    ASSERT_EQ(plot.title, "X");
    const auto device = [&](double x, double y) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return QPoint(p.x, p.y);
    };
    const Color marker = *BlockMarkerColor(TraceElementMarkerKind(3));
    const auto isMarker = [&](const QColor& c) { return c == QColor(marker.r, marker.g, marker.b); };
    // Between 3 and 6 along the time axis, within the horizontal half aperture of 1 cm only.
    const QRect inside = QRect(device(3.5, -0.6), device(5.5, 0.6)).normalized();
    const QRect above = QRect(device(3.5, 1.3), device(5.5, 1.9)).normalized();
    const QRect before = QRect(device(0.5, -0.6), device(2.5, 0.6)).normalized();
    EXPECT_GT(PixelsIn(shot, inside, isMarker), inside.width() * inside.height() / 3);
    EXPECT_EQ(PixelsIn(shot, above, isMarker), 0);
    EXPECT_EQ(PixelsIn(shot, before, isMarker), 0);
}

TEST(TMoterPlotDlg, IsDrawnWithItsButtons)
{
    ResultsWindow w;
    TMoterPlotDlg& dialog = w.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Plot of MOTER calculation results");
    const QImage shot = Screenshot(dialog, "ray-tracer-results-window");
    const QColor background = dialog.palette().color(QPalette::Window);
    for (int id : {TMoterPlotDlg::kChooseSection, TMoterPlotDlg::kChooseTrace, TMoterPlotDlg::kStartRayTracer,
                   TMoterPlotDlg::kQuit, TMoterPlotDlg::kSmoothingCheck}) {
        QWidget* c = dialog.control(id);
        const QRect area(c->mapTo(&dialog, QPoint(0, 0)), c->size());
        EXPECT_GT(InkIn(shot, area, background), area.width() / 2) << id;
    }
    // "  M O T E R" asks the caller to start the ray tracer; Quit closes the window.
    w.click(TMoterPlotDlg::kStartRayTracer);
    EXPECT_EQ(w.rayTracerStarts, 1);
    w.click(TMoterPlotDlg::kQuit);
    EXPECT_EQ(dialog.result(), IDCANCEL);
}

// In the started program: the window as the main window opens it.
namespace {

// Hooks that start programs as the installed program does, with the start and the boxes recorded.
struct ProgramStartHooks : QtUserHooks {
    using QtUserHooks::QtUserHooks;
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override
    {
        messages.push_back({caption, text, style, IDOK});
        return IDOK;
    }
    std::vector<ScriptedUserHooks::Message> messages;
};

TMoterPlotDlg* openInProgram(StartedProgram& p, int mode)
{
    DialogRegistry& registry = p.window()->dialogRegistry();
    EXPECT_EQ(registry.Open(TMoterPlotDlg::kResource, {p.window(), p.session(), mode}), IDOK);
    return static_cast<TMoterPlotDlg*>(registry.OpenDialog(TMoterPlotDlg::kResource));
}

} // namespace

TEST(TMoterPlotDlgInProgram, RayTracerButtonTakesTheOutsideProgramsRoad)
{
    StartedProgram p;
    ProgramStartHooks hooks(p.f.programFolder());
    int started = 0;
    hooks.processStarter = [&started](const QString&, const QStringList&, const QString&) {
        ++started;
        return true;
    };
    ScopedUserHooks installed(hooks);
    TMoterPlotDlg* dialog = openInProgram(p, 0);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->control(TMoterPlotDlg::kStartRayTracer), Qt::LeftButton);
    EXPECT_EQ(started, 0);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("\"moter.exe\""), std::string::npos) << hooks.messages[0].text;
    EXPECT_NE(hooks.messages[0].text.find("not installed"), std::string::npos) << hooks.messages[0].text;

    // Installed, it starts from the program folder and nothing waits for it.
    WriteFile(p.f.program / "moter.exe", "#!/bin/sh\n");
    std::filesystem::permissions(p.f.program / "moter.exe", std::filesystem::perms::owner_all);
    QTest::mouseClick(dialog->control(TMoterPlotDlg::kStartRayTracer), Qt::LeftButton);
    EXPECT_EQ(started, 1);
    dialog->close();
}

TEST(TMoterPlotDlgInProgram, CloseProgramAsksTheSaveQuestionFirst)
{
    StartedProgram p;
    p.session().options.paths.moterTraceFile = (p.f.documents / "two.motrace").string();
    WriteFile(p.f.documents / "two.motrace", traceText());
    TMoterPlotDlg* dialog = openInProgram(p, 2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->control(TMoterPlotDlg::kCloseProgram)->isVisible());

    // Cancel to the save question: the program and the window go on.
    p.window()->answer = IDCANCEL;
    QTest::mouseClick(dialog->control(TMoterPlotDlg::kCloseProgram), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.f.exits.empty());
    EXPECT_TRUE(p.frame()->isVisible());
    ASSERT_NE(p.window()->dialogRegistry().OpenDialog(TMoterPlotDlg::kResource), nullptr);

    // Answered: the main window closes, then the program ends with -7.
    p.window()->answer = IDNO;
    QTest::mouseClick(dialog->control(TMoterPlotDlg::kCloseProgram), Qt::LeftButton);
    EXPECT_EQ(p.f.exits, std::vector<int>{-7});
    EXPECT_FALSE(p.frame()->isVisible());
}
