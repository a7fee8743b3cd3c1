// The result plots that transport a fragment again, run as the user runs them on the shipped sample with
// the program's own transport: the charge-state plots after every matter block, answered as a user
// answers their two questions.
#include "app/road_fixture.h"

#include "beamline/BLOCK.h"
#include "nucdata/Creglage.h"
#include "plot/TMyPlot.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/TInputAfterMaterialDlg.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmChargeDistributions = 18889;
constexpr int kCmMeanChargePlot = 18904;

// The matter blocks the material question lists, in its order.
std::vector<std::string> MaterialChoices(Road& road, int command)
{
    std::vector<std::string> names;
    WhenModalShows([&names](QWidget* modal) {
        auto* dlg = qobject_cast<TInputAfterMaterialDlg*>(modal);
        ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
        for (const BLOCK* b : dlg->blocks())
            names.push_back(b->GetName());
        dlg->reject();
    });
    road.trigger(command);
    return names;
}

// The command with the material question answered by row `row` and the nucleus question by Return.
void RunAfter(Road& road, int command, int row)
{
    WhenModalShows([row](QWidget* modal) {
        auto* dlg = qobject_cast<TInputAfterMaterialDlg*>(modal);
        ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
        auto* list = dlg->control<QListWidget>(TInputAfterMaterialDlg::kBlockList);
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(row);
        WhenModalShows([](QWidget* nucleus) { QTest::keyClick(nucleus, Qt::Key_Return); });
        QTest::keyClick(list, Qt::Key_Return);
    });
    road.trigger(command);
}

} // namespace

TEST(ResultPlotsRoad, ChargeStatePlotsAfterEveryMatterBlockOfTheSample)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Road road;
    road.openSample();
    for (const int command : {kCmChargeDistributions, kCmMeanChargePlot}) {
        const std::vector<std::string> blocks = MaterialChoices(road, command);
        ASSERT_GE(blocks.size(), 2u);
        EXPECT_EQ(blocks[0], road.line().head()->GetName());   // the target heads the list
        for (std::size_t row = 0; row < blocks.size(); ++row) {
            SCOPED_TRACE(std::to_string(command) + " after " + blocks[row]);
            for (TGraph* g : Visible<TGraph>())
                g->close();
            QCoreApplication::processEvents();
            RunAfter(road, command, static_cast<int>(row));
            TGraph* graph = windowTitled(command == kCmChargeDistributions ? "equil.charge distr-n after"
                                                                           : "Mean Ionic Charge Q after");
            ASSERT_NE(graph, nullptr);
            EXPECT_NE(graph->windowTitle().toStdString().find(blocks[row]), std::string::npos);
            const TMyPlot& plot = *graph->Plot(0);
            // 42S gets through every block of the sample: the label names its charge states and the energy
            // curve, built from the block's momentum distribution after the transport, peaks inside the
            // axis, below the beam's 140 MeV/u.
            ASSERT_TRUE(graph->labels[1].has_value());
            EXPECT_NE(graph->labels[1]->find("16+"), std::string::npos) << *graph->labels[1];
            EXPECT_GT(plot.xBandCentre, 20.0);
            EXPECT_LT(plot.xBandCentre, 140.0);
            if (command == kCmMeanChargePlot)
                EXPECT_EQ(plot.count(), 7);   // the energy curve and the six models
            ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
            const QImage shot = Screenshot(*graph, "road-charge-states-" + std::to_string(command) + "-" +
                                                       std::to_string(row));
            const Rect& box = plot.boxOnDevice;
            const QRect inside(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
            EXPECT_GT(PixelsIn(shot, inside, IsCurveInk), 50);
        }
    }
}
