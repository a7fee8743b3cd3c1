// The user's road to a Monte Carlo transmission plot: on the shipped sample document, the Monte Carlo
// menu item of the first block after the stripper opens the dialog there; "2D-plot" opens a window whose
// run fills it batch by batch; the picture is grabbed to PNG; closing the window unticks and greys "Add in
// the previous MC plot window".
#include "app/road_fixture.h"

#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/selected_fragment.h"
#include "dialogs/montecarlo/McDialogModel.h"
#include "dialogs/montecarlo/ui/TCN_MC_Dlg.h"
#include "montecarlo/MC_TransPlot.h"
#include "nucdata/Creglage.h"
#include "platform/RecordingCanvas.h"
#include "platform/ui/DialogRegistry.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmMonteCarloAtStripper = 41302;   // Monte Carlo transmission > Stripper; later blocks follow

// The number under "Rate (pps)" in the rates box as the window paints it; NaN when the box has no rate line.
double RateLine(TMyPlot& plot)
{
    RecordingCanvas dc;
    plot.PaintRates(dc, false);
    const std::vector<std::string> texts = dc.texts();
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == "Rate (pps)")
            return std::stod(texts[i + 1]);
    return std::nan("");
}

// The window's batches, as its run button starts them, until the plot counted `counted` events (or the
// time is up); then paused.
void RunUntilCounted(TGraph& graph, double counted)
{
    graph.showNormal();
    graph.resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    TMyPlot& plot = *graph.Plot(0);
    graph.runState = 0;
    graph.SyncMonteCarloRun();
    QElapsedTimer clock;
    clock.start();
    while (plot.mcState.CountedTotal() < counted && clock.elapsed() < 120000)
        QApplication::processEvents();
    graph.CmPauseRun();
    ASSERT_GE(plot.mcState.CountedTotal(), counted) << plot.mcState.TriesTotal() << " tries";
}

} // namespace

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

// The rate a Monte Carlo plot shows is the rate calculated at its block. On the sample, "One nucleus"
// calculates 42S and two neighbours of its magnetic rigidity; Monte Carlo transmission > Wien with "Group
// of isotopes already calculated" draws the three in proportion to their rates there, and its "Rate (pps)"
// is their summed rate at the Wien filter; "One selected fragment" shows the rate of 42S alone.
TEST(UsersRoad, MonteCarloRateLineIsTheRateCalculatedAtItsBlock)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    BLOCK* wien = nullptr;
    for (BLOCK* b = road.line().head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kWien)
            wien = b;
    ASSERT_NE(wien, nullptr);

    // Calculations > Transmission > One nucleus, for each nucleus; the rate at the Wien filter (leaving it).
    struct Nucleus {
        int Z, N;
        double rate = 0.0;
    };
    std::vector<Nucleus> nuclei{{17, 28}, {15, 24}, {16, 26}};   // 45Cl, 39P, then 42S: the setting's own
    for (Nucleus& n : nuclei) {
        SelectedFragment(s.lineSetup).SetNucleusFullyStripped(n.Z, n.N, n.Z);
        WhenModalShows([](QWidget* modal) { clickOk(modal); });
        road.trigger(kCmOneNucleus);
        const int index = FindCalculatedFragment(SelectedFragment(s.lineSetup), 1, s.options.option.Mechanism_Reaction);
        ASSERT_GE(index, 0) << n.Z << "," << n.N;
        n.rate = FragmentRateAtBlock(wien, index, 1);
        EXPECT_GT(n.rate, 0.0);
    }
    const Nucleus& setting = nuclei.back();

    // Monte Carlo transmission > Wien.
    const std::vector<BLOCK*> places = McPlotBlocks(road.line());
    const auto place = std::find(places.begin(), places.end(), wien);
    ASSERT_NE(place, places.end());
    SendCommand(road.frame(), kCmMonteCarloAtStripper + static_cast<int>(place - places.begin()));
    QCoreApplication::processEvents();
    auto* dialog = qobject_cast<TCN_MC_Dlg*>(road.window()->dialogRegistry().OpenDialog(TCN_MC_Dlg::kResource));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FindControl<QComboBox>(dialog, TCN_MC_Dlg::kXBlock)->currentText().toStdString(), wien->GetName());
    EXPECT_EQ(dialog->Fragment().GetZ(), setting.Z);
    EXPECT_EQ(dialog->Fragment().GetN(), setting.N);

    struct Run {
        const char* source;
        int mode;
        int isotopes;
    };
    for (const Run& run : {Run{"Group of isotopes already calculated", 1, static_cast<int>(nuclei.size())},
                           Run{"One selected fragment", 0, 1}}) {
        SCOPED_TRACE(run.source);
        FindControl<QAbstractButton>(dialog, TCN_MC_Dlg::kFirstSource + run.mode)->click();
        FindControl<QAbstractButton>(dialog, TCN_MC_Dlg::kPlot)->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog->LastRun().outcome, McRunOutcome::NewWindow)
            << (road.f.hooks.messages.empty() ? "" : road.f.hooks.messages.back().text);
        TGraph* graph = dialog->PreviousGraph();
        ASSERT_NE(graph, nullptr);
        TMyPlot& plot = *graph->Plot(0);
        ASSERT_EQ(plot.GetTransPlotCount(), run.isotopes);
        RunUntilCounted(*graph, 5000);
        const double C = plot.mcState.CountedTotal();

        // Each isotope's share of the counted events is its share of the rate at the block.
        double expected = 0.0;
        std::vector<double> rates;
        for (int i = 0; i < plot.GetTransPlotCount(); ++i) {
            const Ccalc* f = plot.GetTransPlot(i)->Fragment();
            double rate = 0.0;
            for (const Nucleus& n : nuclei)
                if (f->GetZ() == n.Z && f->GetN() == n.N)
                    rate = n.rate;
            rates.push_back(rate);
            expected += rate;
        }
        for (int i = 0; i < plot.GetTransPlotCount(); ++i) {
            const MC_TransPlot& entry = *plot.GetTransPlot(i);
            const double share = rates[static_cast<std::size_t>(i)] / expected;
            const double sigma = std::sqrt(C * share * (1.0 - share)) + 1.0;
            EXPECT_NEAR(entry.passedEvents, C * share, 4.0 * sigma)
                << "Z=" << entry.Fragment()->GetZ() << " N=" << entry.Fragment()->GetN();
        }
        // The rate line: the summed rate at the block, within four standard deviations of the run's count
        // (binomial: C of N tries) and 2 % for the events' model of the line against the calculation's.
        const double shown = RateLine(plot);
        ASSERT_FALSE(std::isnan(shown)) << "no rate line";
        const double efficiency = C / plot.mcState.TriesTotal();
        EXPECT_NEAR(shown, expected, expected * (4.0 * std::sqrt((1.0 - efficiency) / C) + 0.02))
            << C << " counted of " << plot.mcState.TriesTotal();
        graph->close();
        QCoreApplication::processEvents();
    }
    dialog->close();
    QCoreApplication::processEvents();
}
