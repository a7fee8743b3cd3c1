// The charge-state plots as the user opens them in the started program on the sample document: the block
// and nucleus questions, a material of zero thickness, the window with its two plots (grabbed and checked
// for curve ink and the energy curve's place), the mean-charge window, the material dialog, and the
// isomeric gamma items greyed while no isomer is stored. The transport is a stand-in that makes the
// target's distributions anew and leaves a momentum distribution in every block, the incoming one at another
// momentum than the outgoing one (the charge-state plots after every matter block on the program's own
// transport: tests/app/result_plots_road_test.cpp).
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "platform/ui/ScreenMetrics.h"
#include "views/ui/TMyButton.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/TInputAfterMaterialDlg.h"
#include "resultplots/ui/charge_state_plot_commands.h"
#include "session/current_fragment.h"
#include "session/Session.h"
#include "support/painted_texts.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Cisomer.h"
#include "transport/s_gamma_detector.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr double kMomentum_MeVc = 12000.0;           // 42S at about 42 MeV/u, leaving each block
constexpr double kIncomingMomentum_MeVc = 14000.0;   // about 57 MeV/u, entering it

class MomentumTransport : public FragmentTransport {
public:
    explicit MomentumTransport(BeamLine& line) : m_line(line) {}
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int, int) override
    {
        ++calls;
        // As the program's transport does: the target's distributions are made anew, so a pointer to one
        // taken before the transport dangles. Without sanitizers the new incoming distribution takes the
        // freed outgoing one's memory: the two differ, so that reading the wrong one shows.
        m_line.head()->Reset();
        for (BLOCK* b = m_line.head(); b; b = b->GetNext()) {
            if (distribution* in = b->MomentumDistribution(BLOCK::kIncomingMomentum))
                in->SetGauss(-300.0, 300.0, kIncomingMomentum_MeVc, 60.0);
            if (distribution* out = b->MomentumDistribution(BLOCK::kOutgoingMomentum))
                out->SetGauss(-300.0, 300.0, kMomentum_MeVc, 60.0);
        }
        return transmission;
    }
    int calls = 0;
    double transmission = 0.5;

private:
    BeamLine& m_line;
};

struct Sample {
    StartedProgram p;
    Session& s = p.session();
    MomentumTransport* transport = nullptr;
    std::unique_ptr<FragmentTransport> previous;

    Sample()
    {
        EXPECT_TRUE(test::ReadSampleDocument(s));
        for (BLOCK* b = p.line().head(); b; b = b->GetNext())
            b->CreateDistributions();
        auto t = std::make_unique<MomentumTransport>(p.line());
        transport = t.get();
        previous = InstallFragmentTransport(std::move(t));
    }
    ~Sample() { InstallFragmentTransport(std::move(previous)); }

    // The questions answered: the target (the sample's stripper has no thickness) or the given block, then
    // the fragment as it is (the setting fragment).
    ChargeStatePlotSteps steps(int nucleusAnswer = 1, BLOCK* after = nullptr)
    {
        ChargeStatePlotSteps st;
        st.chooseBlock = [this, after] { return after ? after : p.line().head(); };
        st.chooseNucleus = [this, nucleusAnswer](const std::string& caption) {
            captions.push_back(caption);
            return nucleusAnswer;
        };
        return st;
    }
    std::vector<std::string> captions;
};

bool IsCurveInk(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }

} // namespace

TEST(ChargeStatePlotCommands, DistributionsWindowShowsTwoPlotsWithTheEnergyCurveInRange)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    TGraph* graph = RunChargeStatePlot(ChargeStatePlotKind::Distributions, sample.p.window(), sample.s, sample.steps());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(sample.captions, std::vector<std::string>{"Choose Fragment <Charge State Plot>"});
    EXPECT_EQ(sample.transport->calls, 1);
    EXPECT_TRUE(sample.p.messages().empty());
    ASSERT_EQ(graph->plotCount(), 2);
    EXPECT_NE(graph->plotTitle.find("equil.charge distr-n after"), std::string::npos) << graph->plotTitle;
    const TMyPlot& energy = *graph->Plot(0);
    EXPECT_EQ(energy.title, "Fraction versus fragment energy");
    EXPECT_EQ(energy.xTitle, "Energy after material (MeV/u)");
    EXPECT_EQ(graph->Plot(1)->xTitle, "Charge state (Q+)");
    EXPECT_GE(energy.count(), 4);   // the energy curve and at least three charge states
    EXPECT_EQ(graph->Plot(1)->count(), 6);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "charge-distributions");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Rect& box = graph->Plot(i)->boxOnDevice;
        ASSERT_GT(box.right - box.left, 100);
        ASSERT_GT(box.bottom - box.top, 100);
        const QRect inside(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
        EXPECT_GT(PixelsIn(shot, inside, IsCurveInk), 50);
    }
    // The energy curve's peak (the x band) lies inside the energy axis, not at its edges, at the energy of
    // the momentum leaving the block.
    const double peak = energy.xBandCentre;
    EXPECT_GT(peak, energy.scale.x0 + 0.05 * (energy.scale.x1 - energy.scale.x0));
    EXPECT_LT(peak, energy.scale.x1);
    const Celement& fragment = *sample.s.lineSetup.settingFragment;   // the nucleus question's answer
    const auto energyOf = [&sample, &fragment](double p_MeVc) {
        return EnergyPerNucleonFromMomentum(sample.s.options, sample.s.nuclear, fragment, p_MeVc, 0.0);
    };
    const double leaving_MeVu = energyOf(kMomentum_MeVc), entering_MeVu = energyOf(kIncomingMomentum_MeVc);
    ASSERT_GT(entering_MeVu - leaving_MeVu, 0.1 * leaving_MeVu);
    EXPECT_NEAR(peak, leaving_MeVu, 0.02 * leaving_MeVu);
    graph->close();
}

TEST(ChargeStatePlotCommands, MaximisedDistributionsWindowShowsEveryTextWholeAndApart)
{
    // The window as a 1366 x 768 screen shows it maximised, under a document with a long path: the
    // right-hand plot's title with the models outside their range, both legends, the x titles above the
    // caption line and the date, and nothing under the plots' select buttons.
    ScopedScreenMetrics screen({1366, 768, 23});
    Sample sample;
    TGraph* graph = RunChargeStatePlot(ChargeStatePlotKind::Distributions, sample.p.window(), sample.s, sample.steps());
    ASSERT_NE(graph, nullptr);
    graph->showNormal();
    graph->resize(1366, 768);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    Screenshot(*graph, "charge-distributions-1366x768");

    PlotWindowPaint paint;
    paint.mainCaption = " Z E F O ++   [/home/physicist/experiments/2024-spring/48Ca_Be_two_dipoles_run17.zpp]";
    paint.option = &sample.s.options.option;
    const PaintedTexts texts = PaintTexts(*graph, graph->size(), paint);
    SaveScreenshot(texts.image, "charge-distributions-1366x768-long-caption");
    EXPECT_EQ(Describe(texts.Overlaps()), "");
    EXPECT_EQ(Describe(texts.Outside(QRect(QPoint(0, 0), graph->size()))), "");
    for (int i = 0; i < graph->plotCount(); ++i) {
        const TMyGlyphButton* button = graph->selectButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Describe(texts.Within(button->geometry())), "") << "under the select button of plot " << i;
    }
    // The title of the model comparison stands whole beside (not under) its legend.
    const PaintedRun* energy = texts.Find("Fragment energy");
    ASSERT_NE(energy, nullptr);
    const PaintedRun* outside = texts.Find("5-Schiwietz");
    ASSERT_NE(outside, nullptr) << "the models outside their range are named";
    QRect legend;
    for (const char* name : {"0-Winger", "1-Leon", "2-Shima", "3-GLOBAL+W", "4-GLOBAL+L"}) {
        const PaintedRun* entry = nullptr;
        for (const PaintedRun& r : texts.runs)
            if (r.text == name)
                entry = &r;
        ASSERT_NE(entry, nullptr) << name;
        legend = legend.united(entry->box);
    }
    const PaintedRun* last = nullptr;
    for (const PaintedRun& r : texts.runs)
        if (r.text == "5-Schiwietz")
            last = &r;
    ASSERT_NE(last, nullptr);
    legend = legend.united(last->box).adjusted(-8, -8, 8, 8);
    for (const PaintedRun& r : texts.runs) {
        if (r.colour == QColor(255, 0, 255) && r.text.find("MeV/u") != std::string::npos) {
            EXPECT_FALSE(r.box.intersects(legend)) << r.text;
        }
    }
    graph->close();
}

TEST(ChargeStatePlotCommands, MeanChargeWindowHasOnePlotOfSevenCurves)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    sample.s.options.option.Mechanism_EquilibriumMode = 1;
    TGraph* graph = RunChargeStatePlot(ChargeStatePlotKind::MeanCharge, sample.p.window(), sample.s, sample.steps());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plotCount(), 1);
    EXPECT_EQ(graph->Plot(0)->yTitle, "Qmean");
    EXPECT_EQ(graph->Plot(0)->count(), 7);
    // The six models drawn over every energy: the plot's title says which energies each was made for.
    EXPECT_EQ(graph->Plot(0)->title, "Made for: Winger > 15, Leon > 5, Shima < 5, Schiwietz < 15 MeV/u");
    EXPECT_NE(graph->plotTitle.find("Mean Ionic Charge Q after"), std::string::npos);
    ASSERT_TRUE(graph->labels[2].has_value());
    EXPECT_NE(graph->labels[2]->find("use NonEquilibrium option"), std::string::npos) << *graph->labels[2];
    graph->close();
}

TEST(ChargeStatePlotCommands, MeanChargeHidesTheEnergyCurveOfAFragmentThatWasNotTransported)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    struct Row {
        const char* what;
        double transmission;
        int curves;
    };
    const Row rows[] = {{"transmitted", 0.5, 7}, {"nothing arrives", 0.0, 6}, {"cannot be transported", -777.0, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Sample sample;
        sample.transport->transmission = row.transmission;
        TGraph* graph = RunChargeStatePlot(ChargeStatePlotKind::MeanCharge, sample.p.window(), sample.s, sample.steps());
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->Plot(0)->count(), row.curves);
        graph->close();
    }
}

TEST(ChargeStatePlotCommands, CancelledQuestionsAndAnEmptyMaterial)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    Session& s = sample.s;

    // Cancel in the block question: nothing else is asked.
    ChargeStatePlotSteps none = sample.steps();
    none.chooseBlock = [] { return nullptr; };
    EXPECT_EQ(RunChargeStatePlot(ChargeStatePlotKind::Distributions, sample.p.window(), s, none), nullptr);
    EXPECT_TRUE(sample.captions.empty());

    // Cancel in the nucleus question: the current fragment has taken the setting fragment, nothing is
    // transported.
    CurrentFragment().SetNucleusFullyStripped(6, 6, 6);
    EXPECT_EQ(RunChargeStatePlot(ChargeStatePlotKind::Distributions, sample.p.window(), s, sample.steps(0)), nullptr);
    EXPECT_TRUE(CurrentFragment().SameNucleus(*s.lineSetup.settingFragment));
    EXPECT_EQ(sample.transport->calls, 0);

    // The sample's stripper has no thickness: the notice, then the plots as usual.
    ASSERT_EQ(sample.p.line().StripperBlock()->Material().GetThicknessUnit3(), 0.0);
    TGraph* graph = RunChargeStatePlot(ChargeStatePlotKind::MeanCharge, sample.p.window(), s,
                                       sample.steps(1, sample.p.line().StripperAsBlock()));
    ASSERT_EQ(sample.p.messages().size(), 1u);
    EXPECT_EQ(sample.p.messages()[0].caption, "Charge states plot");
    EXPECT_EQ(sample.p.messages()[0].text, "Thickness of selected \n\rmaterial is equal to 0!");
    ASSERT_NE(graph, nullptr);
    graph->close();
}

TEST(ChargeStatePlotCommands, MaterialDialogListsTheMatterBlocks)
{
    Sample sample;
    BLOCK* chosen = sample.p.line().StripperAsBlock();
    TInputAfterMaterialDlg dlg(nullptr, sample.p.line(), chosen);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Charge Distribution plot AFTER:");
    auto* list = dlg.control<QListWidget>(TInputAfterMaterialDlg::kBlockList);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2);
    for (BLOCK* b : dlg.blocks())
        EXPECT_TRUE(b->IsMatter());
    EXPECT_EQ(dlg.blocks()[static_cast<std::size_t>(list->currentRow())], chosen);   // preselected
    list->setCurrentRow(0);
    dlg.accept();
    EXPECT_EQ(chosen, sample.p.line().head());   // the target

    const QImage shot = Screenshot(dlg, "charge-plot-material");
    const QRect area(list->mapTo(&dlg, QPoint(0, 0)), list->size());
    EXPECT_GT(InkIn(shot, area.adjusted(2, 2, -2, -2), dlg.palette().color(QPalette::Base)), 30);
}

TEST(ChargeStatePlotCommands, MenuCommandsAskThroughTheRegisteredDialogs)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    // The material dialog opens (it is registered) and its Cancel ends the command without a window.
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<TInputAfterMaterialDlg*>(w); dlg && dlg->isVisible()) {
                asked = true;
                dlg->reject();
            }
    });
    sample.p.menu().action(18889)->trigger();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(sample.p.messages().empty());   // no "not available in this build"
    EXPECT_TRUE(sample.p.window()->findChildren<TGraph*>().empty());
}

TEST(ChargeStatePlotCommands, IsomericGammaItemsNeedAStoredIsomer)
{
    Sample sample;
    CalculatedFragmentStore& store = CalculatedFragments();
    store.isomers.clear();
    sample.p.menu().updateAll();
    for (const int id : {18886, 18887})
        EXPECT_FALSE(sample.p.menu().action(id)->isEnabled()) << id;
    store.isomers.push_back(std::make_unique<Cisomer>(Global().nuclear.isomerTable.get(), GlobalGammaDetector(),
                                                      Celement(16, 26, 16, 1), 0, 1, 100.0));
    sample.p.menu().updateAll();
    for (const int id : {18886, 18887})
        EXPECT_TRUE(sample.p.menu().action(id)->isEnabled()) << id;
    store.isomers.clear();
}
