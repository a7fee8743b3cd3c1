// Printing a plot window: the window paints itself into the printed part of the page (the page less a
// margin of a fortieth each side; the upper half for the half-page print) with the arrangement of the
// screen; the paper is landscape for the whole page and portrait for the half page; a PDF has one page.
#include "plot/ui/TGraph.h"

#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/printing.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraphTool.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/CalculationState.h"
#include "views/printout_layout.h"
#include "views/ui/TListPrintout.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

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

// A window of three plots one above the other that prints without a dialog.
class ThreePlots : public TGraph {
public:
    ThreePlots(Options& options, CalculationState& state, WindowFlags& windows)
        : TGraph(nullptr, kGraphCurves, 1, 0, options, state, windows)
    {
        resize(900, 700);
        SetTitle("Three plots");
        SetLabel("a label", 0);
        CreatePlots(3, false);
        for (int i = 0; i <= 10; ++i)
            m_line.SetBin(i, i);
        for (int i = 0; i < 3; ++i) {
            TMyPlot& plot = *Plot(i);
            plot.SetFrame(0, 1000 - 333 * i, 1000, 1000 - 333 * (i + 1), 2, 0, 10, 0, 10, false, false, false);
            const distribution2* sets[] = {&m_line};
            const char* names[] = {"line"};
            const double weights[] = {1.0};
            plot.AttachDistributions2(1, sets, names, weights, 2, true, 0, false);
        }
    }
    std::vector<QPageLayout::Orientation> orientations;
    std::vector<int> layouts;

protected:
    bool RunPrint(Printout& printout) override
    {
        (void)printout;
        orientations.push_back(ApplicationPrinter().pageLayout().orientation());
        layouts.push_back(printLayout);
        return true;
    }

private:
    distribution2 m_line{0, 10, 10, "u", nullptr};
};

double Fraction(int value, int from, int span) { return double(value - from) / span; }

} // namespace

TEST(TGraphPrinting, TheWindowFillsThePrintedPartOfThePageAsOnTheScreen)
{
    GraphState s;
    ThreePlots graph(s.options, s.calculation, s.windows);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.repaint();
    std::vector<Rect> screen;
    for (int i = 0; i < 3; ++i)
        screen.push_back(graph.Plot(i)->boxOnDevice);

    struct Row { const char* what; int layout; QSize page; };
    for (const Row& row : {Row{"whole page, landscape", 1, QSize(1100, 850)},
                           Row{"half page, portrait", 2, QSize(850, 1100)}}) {
        SCOPED_TRACE(row.what);
        TWindowPrintout printout("Three plots", &graph);
        printout.SetScaling(false);
        printout.SetPrintLayout(row.layout);
        const std::vector<QImage> pages = RenderPages(printout, row.page, 100);
        ASSERT_EQ(pages.size(), 1u);
        SaveScreenshot(pages[0], std::string("plot-window-printed-layout-") + std::to_string(row.layout));
        const Rect part = PrintRect({0, 0, row.page.width(), row.page.height()}, row.layout);
        const QRect ink = InkBounds(pages[0], Qt::white);
        ASSERT_FALSE(ink.isEmpty());
        // Ink only inside the margins, and for the half page only in the upper half.
        EXPECT_GE(ink.left(), part.left);
        EXPECT_GE(ink.top(), part.top);
        EXPECT_LE(ink.right(), part.right);
        EXPECT_LE(ink.bottom(), part.bottom);
        if (row.layout == 2) {
            EXPECT_LT(ink.bottom(), row.page.height() / 2);
        }
        // It fills the part: title near its top, plots down to its bottom.
        EXPECT_LT(ink.top() - part.top, (part.bottom - part.top) / 20);
        EXPECT_GT(ink.bottom(), part.bottom - (part.bottom - part.top) / 10);
        // The three boxes fall where they fall on the screen, scaled to the part.
        // (Each plot keeps the mapping of its last paint, the page's, until the screen repaints.)
        const int pw = part.right - part.left, ph = part.bottom - part.top;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TMyPlot& plot = *graph.Plot(i);
            const Point a = plot.plotMapping().toDevice({plot.axisBox.left, plot.axisBox.top});
            const Point b = plot.plotMapping().toDevice({plot.axisBox.right, plot.axisBox.bottom});
            const Rect p{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            const Rect& q = screen[static_cast<std::size_t>(i)];
            EXPECT_NEAR(Fraction(p.top, part.top, ph), Fraction(q.top, 0, graph.height()), 0.02);
            EXPECT_NEAR(Fraction(p.bottom, part.top, ph), Fraction(q.bottom, 0, graph.height()), 0.02);
            EXPECT_NEAR(Fraction(p.right, part.left, pw), Fraction(q.right, 0, graph.width()), 0.03);
            // and the curve is drawn in it.
            EXPECT_GT(PixelsIn(pages[0], QRect(p.left, p.top, p.right - p.left, p.bottom - p.top),
                               [](const QColor& c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; }),
                      100);
        }
        // The screen's boxes stay for the mouse.
        EXPECT_EQ(graph.Plot(2)->boxOnDevice, screen[2]);
        EXPECT_FALSE(s.windows.PrintingActive);
    }
}

TEST(TGraphPrinting, OnePdfPage)
{
    GraphState s;
    ThreePlots graph(s.options, s.calculation, s.windows);
    TempDir folder;
    const std::string path = (folder / "plot.pdf").string();
    TWindowPrintout printout("Three plots", &graph);
    printout.SetScaling(false);
    printout.SetPrintLayout(1);
    ASSERT_TRUE(PrintToPdf(printout, path, true));
    const std::string pdf = ReadFile(path);
    ASSERT_GT(pdf.size(), 1000u);
    const QString text = QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size()));
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 1);
}

TEST(TGraphPrinting, WholePageLandscapeHalfPagePortrait)
{
    GraphState s;
    ThreePlots graph(s.options, s.calculation, s.windows);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    // The half page first, then the whole page: landscape again. The tool box's buttons print too.
    SendCommand(&graph, TGraph::kCmPrintLandscape);
    SendCommand(&graph, TGraph::kCmPrintPortrait);
    QTest::mouseClick(graph.toolBox->ButtonOf(TGraph::kCmPrintLandscape), Qt::LeftButton);
    EXPECT_EQ(graph.orientations,
              (std::vector<QPageLayout::Orientation>{QPageLayout::Portrait, QPageLayout::Landscape,
                                                     QPageLayout::Portrait}));
    EXPECT_EQ(graph.layouts, (std::vector<int>{2, 1, 2}));
}
