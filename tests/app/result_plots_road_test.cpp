// The result plots that transport a fragment again, run as the user runs them on the shipped sample with
// the program's own transport: the charge-state plots after every matter block, answered as a user
// answers their two questions.
#include "app/road_fixture.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BeamLine.h"
#include "platform/ui/window_commands.h"
#include "nucdata/Creglage.h"
#include "transport/Ccalc.h"
#include "transport/CalculatedFragmentStore.h"
#include "plot/TMyPlot.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/TInputAfterMaterialDlg.h"
#include "session/Session.h"
#include "views/main_window_rules.h"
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
            if (command == kCmMeanChargePlot) {
                EXPECT_EQ(plot.count(), 7);   // the energy curve and the six models
            }
            ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
            const QImage shot = Screenshot(*graph, "road-charge-states-" + std::to_string(command) + "-" +
                                                       std::to_string(row));
            const Rect& box = plot.boxOnDevice;
            const QRect inside(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
            EXPECT_GT(PixelsIn(shot, inside, IsCurveInk), 50);
        }
    }
}

namespace {

constexpr int kChargeStateDistributionsFirstId = 40301;   // + the block's place from the target

struct StoreSnapshot {
    std::vector<std::string> names;   // in store order, with the mechanism
    std::vector<double> rates;
    double sum = 0.0;
    bool operator==(const StoreSnapshot&) const = default;
};

StoreSnapshot Snapshot(const CalculatedFragmentStore& store)
{
    StoreSnapshot s;
    for (int i = 0; i <= store.Top(); ++i) {
        s.names.push_back(std::to_string(store.Entry(i).GetZ()) + "," + std::to_string(store.Entry(i).GetN()) + " mechanism " + std::to_string(store.Entry(i).GetMechanism()));
        s.rates.push_back(store.Entry(i).GetValue(0));
    }
    s.sum = store.rateSum;
    return s;
}

void PrintTo(const StoreSnapshot& s, std::ostream* out)
{
    *out << "sum " << s.sum << ":";
    for (std::size_t i = 0; i < s.names.size(); ++i)
        *out << " " << s.names[i] << " " << s.rates[i] << ";";
}

// The [Calculations] section of a saved document.
std::string CalculationsSection(const std::filesystem::path& path)
{
    std::string section;
    bool inside = false;
    for (std::string line : FileLines(path)) {
        if (!line.empty() && line.back() == '\r')   // documents are written with CRLF line ends
            line.pop_back();
        if (!line.empty() && line[0] == '[')
            inside = line == "[Calculations]";
        else if (inside)
            section += line + "\n";
    }
    return section;
}

} // namespace

// Every block's item of "Beam and Setting fragment charge state distributions" calculates the beam and the
// setting fragment behind a temporary Faraday cup for its plot and leaves the user's calculated nuclei, their
// order, the running sum, the status bar and a saved document as they were: on the sample, and with its
// first detector in the line as a secondary target (a cup before it changes the count of reaction blocks,
// which asks for one more refresh of the views).
TEST(ResultPlotsRoad, ChargeStateDistributionsLeaveTheCalculatedNucleiAsTheyWere)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    for (const bool detectorReacts : {false, true}) {
        SCOPED_TRACE(detectorReacts ? "a detector a secondary target" : "the sample");
        Road road;
        road.openSample();
        if (detectorReacts) {
            BLOCK* detector = nullptr;
            for (BLOCK* b = road.line().head(); b; b = b->GetNext())
                if (std::string(b->GetName()) == "Material 1")
                    detector = b;
            ASSERT_NE(detector, nullptr);
            auto* matter = static_cast<BLOCK_Compound_CS*>(detector);
            ASSERT_GT(matter->GetThickness(), 0.0);
            matter->SetEnabled(true);
            matter->SetFlag(1);
            SendCommand(road.window(), kCmRefreshViews);   // as the block's dialog does after OK
            QCoreApplication::processEvents();
            ASSERT_EQ(CountedMatterBlocks(road.line()), 2);
        }
        road.trigger(kCmTuneOnBeamAxis);
        road.calculateArea("40", "15", "44", "17");   // 40P to 44Cl
        const CalculatedFragmentStore& store = CalculatedFragments();
        ASSERT_GE(store.Top(), 8) << "nine nuclei from 40P to 44Cl, and their secondary-target entries";
        const std::filesystem::path savedBefore = road.f.documents / "before.zpp";
        road.saveDocumentAs(savedBefore);   // (saving puts the store in its written order)
        const std::string calculationsBefore = CalculationsSection(savedBefore);
        ASSERT_FALSE(calculationsBefore.empty());
        const StoreSnapshot before = Snapshot(store);
        ASSERT_GT(before.sum, 0.0);
        const QString statusBefore = StatusBarSum(*road.frame());
        ASSERT_TRUE(statusBefore.startsWith("Sum="));

        int plotted = 0;
        for (int place = 0; place < road.line().CountBlocks(); ++place) {
            SCOPED_TRACE("block " + std::to_string(place));
            for (TGraph* g : Visible<TGraph>())
                g->close();
            QCoreApplication::processEvents();
            if (!SendCommand(road.frame(), kChargeStateDistributionsFirstId + place))
                continue;   // past the line's end
            QCoreApplication::processEvents();
            if (windowTitled("Beam & SetFragment Charge States"))
                ++plotted;
            // While the plot is open: the store as it was, and the status bar with it.
            EXPECT_EQ(Snapshot(store), before);
            EXPECT_EQ(StatusBarSum(*road.frame()).toStdString(), statusBefore.toStdString());
        }
        EXPECT_GE(plotted, 2);
        for (TGraph* g : Visible<TGraph>())
            g->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(Snapshot(store), before);
        const std::filesystem::path savedAfter = road.f.documents / "after.zpp";
        road.saveDocumentAs(savedAfter);
        EXPECT_EQ(CalculationsSection(savedAfter), calculationsBefore);
    }
}
