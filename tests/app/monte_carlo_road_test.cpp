// The user's road to a Monte Carlo transmission plot: on the shipped sample document, the Monte Carlo
// menu item of the first block after the stripper opens the dialog there; "2D-plot" opens a window whose
// run fills it batch by batch; the picture is grabbed to PNG; closing the window unticks and greys "Add in
// the previous MC plot window".
#include "app/road_fixture.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/selected_fragment.h"
#include "dialogs/fission/AbrasionFissionEditor.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "dialogs/montecarlo/McDialogModel.h"
#include "dialogs/montecarlo/fragment_info.h"
#include "dialogs/montecarlo/isotope_list_file.h"
#include "dialogs/montecarlo/ui/TMCFisInfDlg.h"
#include "dialogs/montecarlo/ui/TCN_MC_Dlg.h"
#include "montecarlo/MC_TransPlot.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/RecordingCanvas.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/window_commands.h"
#include "plot/TMyPlot.h"
#include "selection/RateDialogModel.h"
#include "selection/ui/TShowRateDlg.h"
#include "plot/ui/TGraph.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/document_writer.h"
#include "settings/ui/document_progress.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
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
    while (plot.mcState.CountedTotal() < counted && clock.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    graph.CmPauseRun();
    ASSERT_GE(plot.mcState.CountedTotal(), counted) << plot.mcState.TriesTotal() << " tries";
}

// Monte Carlo transmission > the block at place `place` of the dialog's block list (the stripper 0): the
// dialog that opens, or null.
TCN_MC_Dlg* OpenMonteCarloDialog(Road& road, int place)
{
    SendCommand(road.frame(), kCmMonteCarloAtStripper + place);
    QCoreApplication::processEvents();
    return qobject_cast<TCN_MC_Dlg*>(road.window()->dialogRegistry().OpenDialog(TCN_MC_Dlg::kResource));
}

// The dialog's source radio, then "2D-plot": the new window, or null (a failure with the last box's text).
TGraph* PlotFromDialog(Road& road, TCN_MC_Dlg& dialog, int sourceMode)
{
    FindControl<QAbstractButton>(&dialog, TCN_MC_Dlg::kFirstSource + sourceMode)->click();
    FindControl<QAbstractButton>(&dialog, TCN_MC_Dlg::kPlot)->click();
    QCoreApplication::processEvents();
    if (dialog.LastRun().outcome != McRunOutcome::NewWindow) {
        ADD_FAILURE() << "no new window: "
                      << (road.f.hooks.messages.empty() ? "" : road.f.hooks.messages.back().text);
        return nullptr;
    }
    return dialog.PreviousGraph();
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
    while (plot.mcState.tries < before + 5000 && clock.elapsed() < test::kPatience_ms)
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
    auto* dialog = OpenMonteCarloDialog(road, static_cast<int>(place - places.begin()));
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
        TGraph* graph = PlotFromDialog(road, *dialog, run.mode);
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

// The Monte Carlo of two-body and fission products, as the user runs it: a production mechanism chosen in
// Physics Models > Production Mechanism, the product calculated with "One nucleus", then Monte Carlo
// transmission > the line's last block with the dialog's reaction box on that mechanism and "2D-plot".
// The window's run makes the product in the target with its reaction kinematics and carries it along the
// line: its "Rate (pps)" is the rate the calculation gives at the block, within the run's statistics and
// the few percent by which the events' model of the line differs from the calculation's (the calculation
// folds the kinematics into distributions, the events draw them).
namespace mcreactions {

constexpr int kCmProductionMechanism = 18820;

// Physics Models > Production Mechanism: the radio of the choice, OK; for abrasion-fission the regions are
// calculated first and all three taken ("use ALL hints").
void ChooseMechanism(Road& road, int choice)
{
    WhenModalShows([choice](QWidget* mechanism) {
        QTest::mouseClick(FindControl(mechanism, TMechanismDlg::kMechanismRadio + choice), Qt::LeftButton);
        if (choice == 4) {
            WhenModalShows([](QWidget* regions) {
                QTest::mouseClick(FindControl(regions, afcell::kCalculate), Qt::LeftButton);
                QTest::mouseClick(FindControl(regions, afcell::kUseAllHints), Qt::LeftButton);
                clickOk(regions);
            });
            QWidget* settings = FindControl(mechanism, TMechanismDlg::kSettingsButton + choice);
            QTest::mouseClick(settings, Qt::LeftButton);
        }
        clickOk(mechanism);
    });
    road.trigger(kCmProductionMechanism);
}

// The sample's beam turned into 238U at 345 MeV/u on the target material Z with thickness t (mg/cm2).
void MakeUranium(Road& road, int targetZ, double thickness_mgcm2)
{
    Session& s = road.session();
    s.lineSetup.projectile->AssignNucleus(Celement("238U"));
    s.lineSetup.projectile->SetEnergy(345.0);
    Compound& target = road.line().TargetBlock()->Material();
    target.SetIngredientZ(0, targetZ, true);
    target.SetThickness(thickness_mgcm2, 1);
    SendCommand(road.window(), kCmSynchroniseState);
    QCoreApplication::processEvents();
}

// The product made the setting fragment, the line tuned to it ("Brho") and the product calculated with
// "One nucleus"; its rate at the block, or -1 when it was not calculated.
double CalculateAndTune(Road& road, int Z, int N, const BLOCK* block, int mechanism)
{
    Session& s = road.session();
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(Z, N, Z);
    if (s.lineSetup.settingFragment)
        s.lineSetup.settingFragment->SetNucleusFullyStripped(Z, N, Z);
    road.trigger(kCmTuneOnBeamAxis);
    WhenModalShows([](QWidget* modal) { clickOk(modal); });
    road.trigger(kCmOneNucleus);
    const int index = FindCalculatedFragment(SelectedFragment(s.lineSetup), 3, mechanism);
    return index < 0 ? -1.0 : FragmentRateAtBlock(block, index, 1);
}


// "Show Prefragments" on the dialog's kinematics: the fragment's energy range over its centre-of-mass angles
// at the reaction energy the window gives (the beam's, or the compound's for fusion-fission), as the
// kinematics of the isotope the run made work it out.
void ExpectPrefragmentEnergies(TCN_MC_Dlg& dialog, const ReactionCinematique& kinematics)
{
    FindControl<QAbstractButton>(&dialog, TCN_MC_Dlg::kPrefragments)->click();
    QCoreApplication::processEvents();
    auto* info = dialog.findChild<TMCFisInfDlg*>();
    ASSERT_NE(info, nullptr) << "no information window";
    const double E = std::stod(CellText(info, FragmentInfoTexts::kEnergy));
    ReactionCinematique k = kinematics;
    // The events drew the products' excitations around their means (the fission excitation spread).
    for (auto [lab, cm] :
         {std::pair{&k.Ejectile(), &k.EjectileCM()}, std::pair{&k.Residue(), &k.ResidueCM()}}) {
        lab->SetKineticEnergy(lab->meanExcitation);
        cm->SetKineticEnergy(lab->meanExcitation);
    }
    k.SetProjectileEnergy(E);
    double low = 1e300, high = 0.0;
    for (int i = 0; i <= 1800; ++i) {
        const double e = k.LabEnergyAtCmAngle(0.1 * i, 0);
        low = std::min(low, e);
        high = std::max(high, e);
    }
    ASSERT_GT(high, low);
    // Printed "%.1f"; the dialog's summary comes from its tables of the same kinematics.
    EXPECT_NEAR(std::stod(CellText(info, FragmentInfoTexts::kEnergyMax)), high, 0.05 + 0.002 * high);
    EXPECT_NEAR(std::stod(CellText(info, FragmentInfoTexts::kEnergyMin)), low, 0.05 + 0.002 * high);
    info->close();
}

} // namespace mcreactions

namespace mcreactions {

// 1500 events reach the block: a statistical error of 2.5 %, and 3 % for the models (the calculation folds
// the reaction's kinematics into distributions over the line; the events draw them). Measured at 5000 events
// the runs were within 2 % of the calculation (two-body -1.9 %, fusion-fission +0.2 %, Coulomb fission
// +0.2 %, abrasion-fission +1.9 %, +0.7 %, +0.7 %).
constexpr double kCounted = 1500.0;
constexpr double kModels = 0.03;

struct Case {
    const char* name;              // of the ctest entry
    int choice;                    // the mechanism dialog's radio
    std::vector<int> mechanisms;   // the reaction box's mechanisms run in turn
    int Z, N;                      // the product
    int targetZ = 0;               // 0: the sample's 48Ca on Be; else 238U on this target
};
const Case kCases[] = {
    {"TwoBody42SOfTheSample", 7, {7}, 16, 26},
    {"FusionFission42SOfTheSample", 2, {2}, 16, 26},
    {"CoulombFission132SnOfUraniumOnLead", 3, {3}, 50, 82, 82},
    {"AbrasionFission132SnOfUraniumOnBeryllium", 4, {4, 5, 6}, 50, 82, 4},
};

} // namespace mcreactions

class MonteCarloOfReactionProducts : public ::testing::TestWithParam<mcreactions::Case> {};

// The sample (48Ca at 140 MeV/u on Be), or 238U at 345 MeV/u on 1 g/cm2 of Pb or Be, with the case's
// mechanism: the Monte Carlo's rate at the line's last block is the calculated rate there.
TEST_P(MonteCarloOfReactionProducts, GivesTheCalculatedRate)
{
    using namespace mcreactions;
    const Case& c = GetParam();
    Road road;
    road.openSample();
    if (c.targetZ > 0)
        MakeUranium(road, c.targetZ, 1000.0);
    ChooseMechanism(road, c.choice);
    const std::vector<BLOCK*> places = McPlotBlocks(road.line());
    ASSERT_FALSE(places.empty());
    BLOCK* last = places.back();
    for (const int m : c.mechanisms) {
        SCOPED_TRACE(m);
        const double calculated = CalculateAndTune(road, c.Z, c.N, last, m);
        ASSERT_GT(calculated, 0.0) << "the calculation transmits nothing";

        auto* dialog = OpenMonteCarloDialog(road, static_cast<int>(places.size()) - 1);
        ASSERT_NE(dialog, nullptr);
        auto* reactions = FindControl<QComboBox>(dialog, TCN2reactDlg::kReactionList);
        ASSERT_NE(reactions, nullptr);
        reactions->setCurrentIndex(m);
        emit reactions->activated(m);
        TGraph* graph = PlotFromDialog(road, *dialog, 0);
        ASSERT_NE(graph, nullptr);
        TMyPlot& plot = *graph->Plot(0);
        ASSERT_EQ(plot.GetTransPlotCount(), 1);
        const MC_TransPlot& entry = *plot.GetTransPlot(0);
        ASSERT_NE(entry.kinematics, nullptr) << "no reaction kinematics";
        RunUntilCounted(*graph, kCounted);
        const double C = plot.mcState.CountedTotal();
        const double shown = RateLine(plot);
        ASSERT_FALSE(std::isnan(shown)) << "no rate line";
        const double efficiency = C / plot.mcState.TriesTotal();
        EXPECT_NEAR(shown, calculated, calculated * (4.0 * std::sqrt((1.0 - efficiency) / C) + kModels))
            << C << " counted of " << plot.mcState.TriesTotal();
        ExpectPrefragmentEnergies(*dialog, *entry.kinematics);
        graph->close();
        dialog->close();
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(UsersRoad, MonteCarloOfReactionProducts, ::testing::ValuesIn(mcreactions::kCases),
                         [](const ::testing::TestParamInfo<mcreactions::Case>& info) { return info.param.name; });

// A run whose events are all lost (the two-body 42S of the sample, the second dipole's slits moved off the
// beam) still opens its window, counts its tries and where they are lost, and pauses at the run button.
TEST(UsersRoad, MonteCarloRunWhoseEventsAreAllLostShowsItsWindowAndPauses)
{
    Road road;
    road.openSample();
    mcreactions::ChooseMechanism(road, 7);
    BLOCK* secondDipole = NextRigidityBlock(NextEnabledBlock(road.firstDipole()), false);
    ASSERT_NE(secondDipole, nullptr);
    s_slit_one& slit = secondDipole->Plane(0).Slit();
    slit.SetUsed(true);
    slit.SetEdges(300.0, 301.0, 1, 0);   // mm: far off the beam
    const std::vector<BLOCK*> places = McPlotBlocks(road.line());
    auto* dialog = OpenMonteCarloDialog(road, static_cast<int>(places.size()) - 1);
    ASSERT_NE(dialog, nullptr);
    TGraph* graph = PlotFromDialog(road, *dialog, 0);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(dialog->LastRun().accepted, 0);
    EXPECT_TRUE(graph->isVisible());
    TMyPlot& plot = *graph->Plot(0);
    ASSERT_NE(plot.GetTransPlot(0)->kinematics, nullptr);

    graph->showNormal();
    graph->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    graph->runState = 0;
    graph->SyncMonteCarloRun();
    ASSERT_TRUE(graph->MonteCarloRunning());
    QElapsedTimer clock;
    clock.start();
    while (plot.mcState.TriesTotal() < 20000 && clock.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    EXPECT_GE(plot.mcState.TriesTotal(), 20000);
    EXPECT_EQ(plot.mcState.CountedTotal(), 0);
    const LossCounters* atSlits = plot.mcCounters.Find(*secondDipole);
    ASSERT_NE(atSlits, nullptr);
    EXPECT_GT(atSlits->L[4], 0) << "no loss at the slits";   // stage 4: "Slits"

    graph->CmPauseRun();
    EXPECT_FALSE(graph->MonteCarloRunning());
    const double tries = plot.mcState.TriesTotal();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(plot.mcState.TriesTotal(), tries);
    graph->close();
    dialog->close();
    QCoreApplication::processEvents();
}

// The one-fragment run transports its isotope through the line first (for its rate): the program's own
// calculation stays as it was. After 42S was calculated, a run of 39P leaves the calculated nuclei, the
// current and the setting fragment and the document (every block setting) exactly as they were.
TEST(UsersRoad, MonteCarloOfAnotherNucleusLeavesTheCalculationAsItWas)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(16, 26, 16);
    WhenModalShows([](QWidget* modal) { clickOk(modal); });
    road.trigger(kCmOneNucleus);
    const auto documentText = [&] {
        DocumentFileContext context = MainWindowDocumentContext(s, road.window(), [] {});
        context.clock = [] { return TimeStamp{2026, 1, 15, 12, 0, 0, 0, 0.0}; };
        return DocumentFileText(context, "road.zpp", filekind::kDocument);
    };
    const auto storeValues = [] {
        std::vector<std::vector<double>> values;
        const CalculatedFragmentStore& store = CalculatedFragments();
        for (int i = 0; i <= store.Top(); ++i) {
            const Ccalc& f = store.Entry(i);
            values.emplace_back();
            for (int k = 0; k < f.GetValueCount(); ++k)
                values.back().push_back(f.GetValue(k));
        }
        return values;
    };
    const std::string document = documentText();
    const auto stored = storeValues();
    ASSERT_EQ(stored.size(), 1u);

    const std::vector<BLOCK*> places = McPlotBlocks(road.line());
    auto* dialog = OpenMonteCarloDialog(road, static_cast<int>(places.size()) - 1);
    ASSERT_NE(dialog, nullptr);
    typeOver(dialog, 530, "39");
    typeOver(dialog, 532, "15");
    QTest::keyClick(FindControl(dialog, 532), Qt::Key_Tab);
    TGraph* graph = PlotFromDialog(road, *dialog, 0);
    ASSERT_NE(graph, nullptr);
    const Ccalc& traced = *graph->Plot(0)->GetTransPlot(0)->Fragment();
    ASSERT_EQ(traced.GetZ(), 15);
    EXPECT_GT(traced.GetValue(Ccalc::kTotalTransmission), 0.0);   // transported for its rate

    EXPECT_EQ(SelectedFragment(s.lineSetup).GetZ(), 16);
    EXPECT_EQ(SelectedFragment(s.lineSetup).GetN(), 26);
    EXPECT_EQ(s.lineSetup.settingFragment->GetZ(), 16);
    EXPECT_TRUE(storeValues() == stored);
    EXPECT_EQ(documentText(), document);
    graph->close();
    dialog->close();
    QCoreApplication::processEvents();
}

// The group and list runs with several mechanisms: 42S calculated by fragmentation and by the two-body
// reaction (Physics Models: fragmentation with the two-body reaction ticked) on the line tuned to it, then
// "Group of isotopes already calculated" and "List of isotopes from file" (the calculated fragments saved
// as a list) at the line's last block. Each isotope carries the kinematics of its own mechanism (none for
// fragmentation), takes its share of the events by its rate, and the rate line is the summed calculated
// rate.
TEST(UsersRoad, MonteCarloOfGroupsAndListsGivesEachMechanismItsCalculatedRate)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    WhenModalShows([](QWidget* mechanism) {
        QTest::mouseClick(FindControl(mechanism, TMechanismDlg::kMechanismRadio + 0), Qt::LeftButton);
        ClickButtonBox(FindControl<QAbstractButton>(mechanism, TMechanismDlg::kAdditionalBox + 5));   // two-body
        clickOk(mechanism);
    });
    road.trigger(mcreactions::kCmProductionMechanism);
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(16, 26, 16);
    WhenModalShows([](QWidget* modal) { clickOk(modal); });
    road.trigger(kCmOneNucleus);
    const std::vector<BLOCK*> places = McPlotBlocks(road.line());
    BLOCK* last = places.back();
    std::map<int, double> rates;   // by mechanism
    for (const int m : {0, 7}) {
        const int index = FindCalculatedFragment(SelectedFragment(s.lineSetup), 3, m);
        ASSERT_GE(index, 0) << m;
        rates[m] = FragmentRateAtBlock(last, index, 1);
    }
    ASSERT_GT(rates[0], 0.0);
    ASSERT_GT(rates[7], 0.0);
    const std::filesystem::path list = road.f.documents / "42S_two_ways.listiso";
    ASSERT_TRUE(WriteIsotopeList(CalculatedFragments(), list));

    auto* dialog = OpenMonteCarloDialog(road, static_cast<int>(places.size()) - 1);
    ASSERT_NE(dialog, nullptr);
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "group" : "list");
        if (mode == 2) {
            const Ccalc work(CalculationContextOf(s), SelectedFragment(s.lineSetup));
            const IsotopeListReading read = ReadIsotopeList(CalculatedFragments(), work, list, road.f.hooks);
            ASSERT_EQ(read.good, 2);
        }
        TGraph* graph = PlotFromDialog(road, *dialog, mode);
        ASSERT_NE(graph, nullptr);
        TMyPlot& plot = *graph->Plot(0);
        ASSERT_EQ(plot.GetTransPlotCount(), 2);
        double expected = 0.0;
        for (int i = 0; i < 2; ++i) {
            const MC_TransPlot& entry = *plot.GetTransPlot(i);
            const int m = entry.Fragment()->GetMechanism();
            ASSERT_EQ(rates.count(m), 1u) << m;
            EXPECT_EQ(entry.kinematics != nullptr, m == 7) << m;
            expected += rates[m];
        }
        RunUntilCounted(*graph, 1500);
        const double C = plot.mcState.CountedTotal();
        for (int i = 0; i < 2; ++i) {
            const MC_TransPlot& entry = *plot.GetTransPlot(i);
            const double share = rates[entry.Fragment()->GetMechanism()] / expected;
            const double sigma = std::sqrt(C * share * (1.0 - share));
            EXPECT_NEAR(entry.passedEvents, C * share, 4.0 * sigma + 0.03 * C * share + 1.0)
                << "mechanism " << entry.Fragment()->GetMechanism();
        }
        const double shown = RateLine(plot);
        const double efficiency = C / plot.mcState.TriesTotal();
        EXPECT_NEAR(shown, expected, expected * (4.0 * std::sqrt((1.0 - efficiency) / C) + 0.03));
        graph->close();
        QCoreApplication::processEvents();
    }
    dialog->close();
    QCoreApplication::processEvents();
}

// Calculations > Transmission > Transmission statistics of the two-body 42S of the sample: the "Setting"
// row shows the product's own rate at every block, as the chart and the "All reactions" row do (it showed
// 0 for the two-body reaction).
TEST(UsersRoad, TransmissionStatisticsOfATwoBodyProductShowItsRates)
{
    Road road;
    Session& s = road.session();
    road.openSample();
    mcreactions::ChooseMechanism(road, 7);
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(16, 26, 16);
    WhenModalShows([](QWidget* modal) { clickOk(modal); });
    road.trigger(kCmOneNucleus);
    const int index = FindCalculatedFragment(SelectedFragment(s.lineSetup), 3, 7);
    ASSERT_GE(index, 0);

    road.trigger(kCmRateDialog);
    const std::vector<TShowRateDlg*> shown = Visible<TShowRateDlg>();
    ASSERT_EQ(shown.size(), 1u);
    TShowRateDlg* rates = shown.front();
    EXPECT_EQ(FindControl<QComboBox>(rates, TShowRateDlg::kReactionList)->currentIndex(), 7);
    auto* blocks = FindControl<QComboBox>(rates, TShowRateDlg::kBlockList);
    int i = 0;
    for (BLOCK* b = road.line().head(); b; b = NextEnabledBlockSkipFit(b), ++i) {
        SCOPED_TRACE(b->GetName());
        ASSERT_EQ(blocks->currentIndex(), i);
        const double setting = std::stod(CellText(rates, ratecell::kRate));
        const double calculated = FragmentRateAtBlock(b, index, 1);
        EXPECT_NEAR(setting, calculated, 1e-3 * calculated + 1e-30);
        EXPECT_GT(setting, 0.0);
        EXPECT_NEAR(std::stod(CellText(rates, ratecell::kRateAllReactions)), setting, 1e-3 * setting);
        QTest::mouseClick(FindControl(rates, TShowRateDlg::kNextBlock), Qt::LeftButton);
    }
    QTest::mouseClick(FindControl(rates, IDCANCEL), Qt::LeftButton);
    QCoreApplication::processEvents();
}
