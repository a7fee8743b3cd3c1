// The user's road to a Monte Carlo transmission plot: on the shipped sample document, the Monte Carlo
// menu item of the first block after the stripper opens the dialog there; "2D-plot" opens a window whose
// run fills it batch by batch; the picture is grabbed to PNG; closing the window unticks and greys "Add in
// the previous MC plot window".
#include "app/road_fixture.h"

#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "dialogs/montecarlo/McDialogModel.h"
#include "dialogs/montecarlo/ui/TCN_MC_Dlg.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

TEST(UsersRoad, MonteCarloPlotFromTheMenuPaintsAndItsClosingFreesTheAddBox)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    ASSERT_NE(s.lineSetup.settingFragment, nullptr);

    // Monte Carlo > the block after the stripper (place 2).
    SendCommand(road.frame(), 41303);
    QCoreApplication::processEvents();
    auto* dialog = qobject_cast<TCN_MC_Dlg*>(road.window()->dialogRegistry().OpenDialog(TCN_MC_Dlg::kResource));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const std::vector<BLOCK*> blocks = McPlotBlocks(road.line());
    const BLOCK* second = NextNonFitBlock(road.line().StripperAsBlock());
    auto* xBlock = FindControl<QComboBox>(dialog, TCN_MC_Dlg::kXBlock);
    ASSERT_NE(xBlock, nullptr);
    EXPECT_EQ(xBlock->currentText().toStdString(), second->GetName());
    EXPECT_EQ(dialog->Fragment().GetZ(), s.lineSetup.settingFragment->GetZ());
    // While it is open the menu opens no second one.
    SendCommand(road.frame(), 41304);
    EXPECT_EQ(road.window()->dialogRegistry().OpenDialog(TCN_MC_Dlg::kResource), dialog);
    Screenshot(*dialog, "road_monte_carlo_dialog");

    // X against Y after the block: "2D-plot".
    auto* plotButton = FindControl<QAbstractButton>(dialog, TCN_MC_Dlg::kPlot);
    ASSERT_NE(plotButton, nullptr);
    plotButton->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog->LastRun().outcome, McRunOutcome::NewWindow)
        << (road.f.hooks.messages.empty() ? "" : road.f.hooks.messages.back().text);
    TGraph* graph = dialog->PreviousGraph();
    ASSERT_NE(graph, nullptr);
    auto* add = FindControl<QAbstractButton>(dialog, TCN_MC_Dlg::kAddToPrevious);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(add->isChecked());

    // The batches, as the window's run button starts them: the counters rise.
    graph->showNormal();
    graph->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    TMyPlot& plot = *graph->Plot(0);
    const int before = plot.mcState.tries;
    graph->runState = 0;
    graph->SyncMonteCarloRun();
    QElapsedTimer clock;
    clock.start();
    while (plot.mcState.tries < before + 5000 && clock.elapsed() < 30000)
        QApplication::processEvents();
    graph->CmPauseRun();
    ASSERT_GE(plot.mcState.tries, before + 5000);
    EXPECT_GT(plot.mcState.TriesTotal(), before);
    graph->repaint();

    const QImage shot = Screenshot(*graph, "road_monte_carlo_plot");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 100);
    ASSERT_GT(box.bottom - box.top, 100);
    // Cells inside the frame, ink of the title above it, and the labels drawn.
    int cells = 0;
    for (int y = box.top + 3; y < box.bottom - 3; ++y)
        for (int x = box.left + 3; x < box.right - 3; ++x) {
            const QColor c = shot.pixelColor(x, y);
            cells += c.saturation() > 60 && c != QColor(Qt::white);
        }
    EXPECT_GT(cells, 200);
    const QColor background = shot.pixelColor(std::max(box.left - 5, 0), box.top + 5);
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), std::max(box.top - 2, 1)), background), 100);
    EXPECT_NE(graph->plotTitle.find("Monte Carlo"), std::string::npos) << graph->plotTitle;
    ASSERT_TRUE(graph->labels[0].has_value());
    EXPECT_FALSE(graph->labels[0]->empty());

    // Closing the window: "Add in the previous MC plot window" unticked and greyed.
    add->setChecked(true);
    graph->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(add->isChecked());
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(dialog->PreviousGraph(), nullptr);

    dialog->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.options.monteCarloMemory.dialogOpen);
    EXPECT_EQ(road.window()->dialogRegistry().OpenDialog(TCN_MC_Dlg::kResource), nullptr);
}
