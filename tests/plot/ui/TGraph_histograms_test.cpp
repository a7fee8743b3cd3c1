// Spectrum files in plot windows as the user meets them, offscreen: a spectrum opens in a window of its
// own, one that cannot be read is reported and its window closed, its counts project onto either axis
// inside the window or inside a contour drawn with the mouse, and the export command saves the cell grid
// of a simulation window.
#include "plot/ui/TGraph.h"

#include "analysis/histogram_record.h"
#include "dialogs/plotoptions/ui/TPlotContourDlg.h"
#include "dialogs/plotoptions/ui/TProjectionDlg.h"
#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "plot/ui/TGraphTool.h"
#include "transport/CalculationState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

struct SessionWithHooks {
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Options& options() { return state.state().options; }
    CalculationState& calculation() { return state.state().calculation; }
    WindowFlags& windows() { return state.state().windows; }
};

// A 4 x 3 spectrum with a bright diagonal, in the laboratory text format.
const char* const kSpectrum = "\"S\" (4 3)\n*** 03- 07 09:05:30 024 \n 1\n2 word\n(\"X\" \"Y\")\n"
                              "--------------------------------------------\n"
                              "(0 0) 500\n(1 1) 5000\n(2 2) 30000\n(3 0) 20\n(-1 -1) -1\n";

std::vector<TGraph*> ShownGraphs()
{
    std::vector<TGraph*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<TGraph*>(w); g && g->isVisible())
            shown.push_back(g);
    return shown;
}

int Graphs() { return static_cast<int>(ShownGraphs().size()); }

// The spectrum above, written to a file in dir and opened as the user opens it, 900 x 700, shown.
QPointer<TGraph> ShowSpectrum(SessionWithHooks& s, const TempDir& dir)
{
    WriteFile(dir / "s.spa", kSpectrum);
    G_spectre spectrum(2, 0, G_spectre::kWord);
    spectrum.SetName((dir / "s.spa").string());
    QPointer<TGraph> graph = TGraph::ShowSpectrumFile(nullptr, spectrum, s.options(), s.calculation(),
                                                      s.windows());
    if (graph) {
        graph->resize(900, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(graph));
    }
    return graph;
}

class ExportingGraph : public TGraph {
public:
    using TGraph::TGraph;
    std::optional<std::pair<std::string, int>> chosen;
    std::optional<std::pair<std::string, int>> ChooseExportFile() override { return chosen; }
};

} // namespace

TEST(TGraphSpectra, ASpectrumOpensAsAColouredCellPlot)
{
    SessionWithHooks s;
    TempDir dir;
    QPointer<TGraph> graph = ShowSpectrum(s, dir);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(s.hooks.messages.empty());
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.kind, kPlotSpectrum2D);
    EXPECT_EQ(plot.spectrumBuffers.counts.size(), 12u);

    const QImage shot = Screenshot(*graph, "spectrum-window");
    const Rect& b = plot.boxOnDevice;
    const QRect box(b.left, b.top, b.right - b.left, b.bottom - b.top);
    // Cells take colours of the scale: a good part of the box is neither white nor grey.
    const int coloured = PixelsIn(shot, box, [](const QColor& c) { return c.saturation() > 80; });
    EXPECT_GT(coloured, box.width() * box.height() / 20);
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// Clicks the projection button of graph, chooses the radio button in the dialog and confirms; the window
// the projection opened, or null.
TGraph* ProjectWithButton(TGraph& graph, int radio)
{
    const std::vector<TGraph*> before = ShownGraphs();
    WhenModalShows([radio](QWidget* modal) {
        ClickButtonBox(FindControl<QAbstractButton>(modal, radio));
        QTest::mouseClick(FindControl<QAbstractButton>(modal, IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(graph.toolBox->ButtonOf(kCmProjection), Qt::LeftButton);
    TGraph* opened = nullptr;
    for (TGraph* g : ShownGraphs())
        if (std::find(before.begin(), before.end(), g) == before.end())
            opened = g;
    return opened;
}

bool IsProjectionInk(const QColor& c) { return c.red() > 180 && c.green() < 170 && c.blue() < 170; }

// The highest pixel of the projection's curve inside area; y -1 when there is none.
QPoint HighestInk(const QImage& shot, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsProjectionInk(shot.pixelColor(x, y)))
                return {x, y};
    return {-1, -1};
}

} // namespace

// The 4 x 3 spectrum's counts summed along columns (X) or rows (Y), inside the window or inside a square
// contour drawn around the three diagonal cells (which leaves out the 20 counts of the cell at (3, 0)).
TEST(TGraphSpectra, ASpectrumProjectsOntoEachAxisInsideTheWindowOrAContour)
{
    SessionWithHooks s;
    TempDir dir;
    QPointer<TGraph> graph = ShowSpectrum(s, dir);
    ASSERT_TRUE(graph);
    graph->repaint();
    graph->EvActivate(true);
    TMyPlot& plot = *graph->Plot(0);
    const auto pixelOf = [&plot](double x, double y) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return QPoint(p.x, p.y);
    };

    struct Row {
        const char* what;
        int radio;
        bool inContour;
        const char* title;            // after the plot's axis title
        std::vector<double> counts;   // bin by bin
    };
    const Row rows[] = {
        {"window on X", TProjectionDlg::kWindowX, false, ":  window projection", {500, 5000, 30000, 20}},
        {"window on Y", TProjectionDlg::kWindowY, false, ":  window projection", {520, 5000, 30000}},
        {"contour on X", TProjectionDlg::kContourX, true, ":  contour projection", {500, 5000, 30000, 0}},
        {"contour on Y", TProjectionDlg::kContourY, true, ":  contour projection", {500, 5000, 30000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.inContour && !plot.contour) {
            // The contour button, "Create new contour", four corners clicked and a right click to close.
            WhenModalShows([](QWidget* modal) {
                QTest::mouseClick(FindControl<QAbstractButton>(modal, TPlotContourDlg::kCreate), Qt::LeftButton);
            });
            QTest::mouseClick(graph->toolBox->ButtonOf(kCmContour), Qt::LeftButton);
            ASSERT_TRUE(graph->contourEditing);
            graph->activateWindow();   // back from the dialog, the clicks go to the window
            ASSERT_TRUE(QTest::qWaitForWindowActive(graph));
            for (const auto& [x, y] : {std::pair{-1.0, -1.0}, {2.0, -1.0}, {2.0, 2.0}, {-1.0, 2.0}})
                QTest::mouseClick(graph, Qt::LeftButton, {}, pixelOf(x, y));
            QTest::mouseClick(graph, Qt::RightButton, {}, pixelOf(0.5, 0.5));
            ASSERT_FALSE(graph->contourEditing);
            graph->repaint();   // the clicked points take their axis values
            ASSERT_NE(plot.contour, nullptr);
            ASSERT_EQ(plot.contour->GetCount(), 4);
        }
        TGraph* projection = ProjectWithButton(*graph, row.radio);
        ASSERT_NE(projection, nullptr) << "no projection window";
        projection->resize(900, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(projection));
        const TMyPlot& projected = *projection->Plot(0);
        const bool ontoY = row.radio == TProjectionDlg::kWindowY || row.radio == TProjectionDlg::kContourY;
        EXPECT_EQ(projected.xTitle, (ontoY ? plot.yTitle : plot.xTitle) + row.title);
        EXPECT_EQ(projection->windowTitle(), graph->windowTitle());
        ASSERT_EQ(projected.dataSets.size(), 1u);
        const distribution2& data = *projected.dataSets[0].data;
        ASSERT_EQ(data.GetNumberOfBins() + 1, static_cast<int>(row.counts.size()));
        for (std::size_t i = 0; i < row.counts.size(); ++i)
            EXPECT_DOUBLE_EQ(data.GetBin(static_cast<int>(i)), row.counts[i]) << "bin " << i;

        // The curve's highest point is near the top of the box, at the largest count (y = 2 or x = 2).
        const QImage shot = Screenshot(*projection, std::string("spectrum-projection-") + row.what);
        const Rect& b = projected.boxOnDevice;
        ASSERT_GT(b.bottom - b.top, 100);
        // (Searched below the top twelfth, where the legend's box with its red sample line sits; the peak
        // at 30000 lies a sixth of the box below the top of the axis at 36000.)
        const int height = b.bottom - b.top;
        const QPoint top = HighestInk(shot, QRect(b.left + 1, b.top + height / 12, b.right - b.left - 2,
                                                  height - height / 12 - 1));
        ASSERT_GE(top.y(), 0) << "no curve in the box";
        EXPECT_LT(top.y(), b.top + height / 4);
        const Point peak = projected.plotMapping().toDevice({projected.XToLogical(2.0), projected.YToLogical(0.0)});
        EXPECT_LT(std::abs(top.x() - peak.x), (b.right - b.left) / 8);
        projection->close();
    }
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TGraphSpectra, ASpectrumWithoutChannelsClosesItsWindowAndSaysWhy)
{
    SessionWithHooks s;
    TempDir dir;
    WriteFile(dir / "empty.spa", "\"S\" (0 3)\n*** x\n 1\n2 word\n(\"X\" \"Y\")\n----\n(-1 -1) -1\n");
    G_spectre spectrum(2, 0, G_spectre::kWord);
    spectrum.SetName((dir / "empty.spa").string());
    const int before = Graphs();
    EXPECT_EQ(TGraph::ShowSpectrumFile(nullptr, spectrum, s.options(), s.calculation(), s.windows()),
              nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Graphs(), before);
    ASSERT_EQ(s.hooks.messages.size(), 1u);
    EXPECT_STREQ(s.hooks.messages[0].caption.c_str(), kAttentionCaption);
    EXPECT_NE(s.hooks.messages[0].text.find((dir / "empty.spa").string()), std::string::npos);
    EXPECT_EQ(s.hooks.messages[0].style & 0xF0u, unsigned(MB_ICONSTOP));
    EXPECT_NE(s.hooks.messages[0].text.find("no channels"), std::string::npos);
}

TEST(TGraphSpectra, ExportWritesTheGridByTheChosenFilter)
{
    SessionWithHooks s;
    TempDir dir;
    ExportingGraph graph(nullptr, kGraphIdentification, 1, 0, s.options(), s.calculation(), s.windows());
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    plot.spectrumBlock = SpectrumBlock{2, 1, 5, 6, 0, 0, 1, 1, 0};
    plot.spectrumBuffers.counts = {3, 0};
    plot.SetFrame(0, 1000, 900, 0, 2, 5, 6, 0, 1, false, false, false);
    graph.runState = 1;   // a run was made

    graph.chosen = std::make_pair((dir / "grid.spa").string(), 1);
    graph.EvCommand(12071);
    EXPECT_NE(ReadFile(dir / "grid.spa").find("\n(0 0) 3\n(-1 -1) -1\n"), std::string::npos);
    EXPECT_EQ(graph.saveFileName, (dir / "grid.spa").string());

    graph.chosen = std::make_pair((dir / "grid.txt").string(), 2);
    graph.EvCommand(12071);
    EXPECT_EQ(ReadFile(dir / "grid.txt").rfind("2 1 0 - header", 0), 0u);

    // A failed write is shown, and the old file stays.
    std::filesystem::create_directory(dir / "folder.spa");
    graph.chosen = std::make_pair((dir / "folder.spa").string(), 1);
    graph.EvCommand(12071);
    ASSERT_FALSE(s.hooks.messages.empty());
    EXPECT_STREQ(s.hooks.messages.back().caption.c_str(), kAttentionCaption);
    EXPECT_NE(s.hooks.messages.back().text.find("folder.spa"), std::string::npos) << s.hooks.messages.back().text;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.spa"));
}

TEST(TGraphSpectra, APeakListOpensInAPeakWindowAndSavesBackUnchanged)
{
    SessionWithHooks s;
    TempDir dir;
    const std::string list = " N ,   Area   ,   Amp   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good"
                             "\nZ=50 A=132,    2500.5,    310.2,   101.5,    47.2,   12.00,    9.50, 17, 132Sn,  1"
                             "\nnoise,       4.0,      1.0,   300.0,   -12.7,    9.00,    8.25,  3, n1,  0";
    WriteFile(dir / "peaks.csv", list);
    QPointer<TGraph> graph = TGraph::ShowPeakList(nullptr, 2, (dir / "peaks.csv").string(), s.options(),
                                                  s.calculation(), s.windows());
    ASSERT_TRUE(graph);
    graph->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.kind, kPlotPeakSearch);
    EXPECT_LE(plot.xMin, 101.5 - 3 * 12.0);
    EXPECT_GE(plot.xMax, 300.0 + 27.0);
    const QImage shot = Screenshot(*graph, "peak-list-window");
    const Rect& b = plot.boxOnDevice;
    EXPECT_GT(PixelsIn(shot, QRect(b.left, b.top, b.right - b.left, b.bottom - b.top),
                       [](const QColor& c) { return c.saturation() > 80; }),
              30);   // the good peak's ellipse

    std::filesystem::remove(dir / "peaks.csv");
    graph->EvCommand(12068);   // save the peaks
    EXPECT_EQ(ReadFile(dir / "peaks.csv"), list);
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A damaged list: told with its line, no window stays.
    WriteFile(dir / "bad.csv", list + "\nbroken,1,2");
    const int before = Graphs();
    EXPECT_EQ(TGraph::ShowPeakList(nullptr, 3, (dir / "bad.csv").string(), s.options(),
                                                  s.calculation(), s.windows()), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Graphs(), before);
    ASSERT_FALSE(s.hooks.messages.empty());
    EXPECT_NE(s.hooks.messages.back().text.find("line 4"), std::string::npos) << s.hooks.messages.back().text;
}
