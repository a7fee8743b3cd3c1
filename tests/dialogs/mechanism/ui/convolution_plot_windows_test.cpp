// The convolution plots in real windows on fake models: the momentum distributions with the mark of P0,
// and the two-dimensional analysis with a cell at every computed nucleus.
#include "dialogs/mechanism/ui/convolution_plot_windows.h"

#include "dialogs/mechanism/ConvolutionCells.h"
#include "fragmentation_dialog_support.h"
#include "nucdata/nuclide_chains.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

QRect Inside(const Rect& box) { return QRect(box.left + 2, box.top + 2, box.right - box.left - 4, box.bottom - box.top - 4); }

} // namespace

TEST(ConvolutionPlotWindows, MomentumDistributionsWithTheMarkOfP0)
{
    FragmentationFixture f;
    Session& s = f.ca.installed.state();
    const MomentumPlotSpec made = MomentumPlot(f.reaction, f.options(), f.models, 200);
    ASSERT_GT(made.P0, made.xmin);
    ASSERT_LT(made.P0, made.xmax);
    TGraph* graph = ShowMomentumPlotWindow(nullptr, s.options, s.calculation, s.windows, made);
    graph->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "convolution-momentum-distributions");
    TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.count(), 2);
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 300);
    // Two curves: coloured ink inside the box.
    EXPECT_GT(PixelsIn(shot, Inside(box), [](const QColor& c) { return c.saturation() > 80; }), 200);
    // The P0 mark: a vertical line within 2 px of P0's place, over most of the box's height.
    const double x = box.left + (made.P0 - plot.xMin) / (plot.xMax - plot.xMin) * (box.right - box.left);
    const int height = box.bottom - box.top;
    const QRect column(static_cast<int>(x) - 2, box.top + 2, 5, height - 4);
    EXPECT_GT(InkIn(shot, column, Qt::white), (height - 4) * 8 / 10);
    // Away from the mark, no such line.
    const QRect elsewhere(static_cast<int>(x) - 40, box.top + 2, 5, height - 4);
    EXPECT_LT(InkIn(shot, elsewhere, Qt::white), (height - 4) / 2);
    graph->close();
    delete graph;
}

TEST(ConvolutionPlotWindows, AnalysisCellsAtTheComputedNuclei)
{
    FragmentationFixture f;
    Session& s = f.ca.installed.state();
    f.models.chain = {20, 29};
    f.models.widthGrowsWithN = true;
    AnalysisRequest request;
    request.parameter = 3;
    request.fixedKind = kChainZ;
    request.runningKind = kChainN;
    request.first = 16;
    request.last = 18;
    request.parity = 2;
    request.twoDimensional = true;
    const auto made = AnalysisPlot(request, f.reaction, f.options(), f.models, nullptr);
    ASSERT_TRUE(made);
    TGraph* graph = ShowAnalysisPlotWindow(nullptr, s.options, s.calculation, s.windows, nullptr,
                                           *made.value, request);
    graph->resize(900, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "convolution-analysis-2d");
    TMyPlot& plot = *graph->Plot(0);
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 200);
    const auto place = [&](double X, double Y) {
        return QPoint(static_cast<int>(box.left + (X - plot.xMin) / (plot.xMax - plot.xMin) * (box.right - box.left)),
                      static_cast<int>(box.bottom - (Y - plot.yMin) / (plot.yMax - plot.yMin) * (box.bottom - box.top)));
    };
    ASSERT_EQ(made.value->points.size(), 18u);
    for (const AnalysisPoint& p : made.value->points) {
        SCOPED_TRACE(testing::Message() << "Z " << p.x << " N " << p.y);
        // Just above the centre: the cells of the lowest N are cut at the box's edge through their centres.
        const QPoint centre = place(p.x, p.y);
        EXPECT_EQ(InkIn(shot, QRect(centre.x() - 2, centre.y() - 4, 5, 3), Qt::white), 15);
    }
    // Z = 17 is not in the even range: its column stays empty between the marks.
    const QPoint empty = place(17.0, 24.0);
    EXPECT_EQ(InkIn(shot, QRect(empty.x() - 2, empty.y() - 2, 5, 5), Qt::white), 0);
    graph->close();
    delete graph;
}
