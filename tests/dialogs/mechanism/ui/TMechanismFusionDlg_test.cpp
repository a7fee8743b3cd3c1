// The fusion mechanism settings as the user meets them, on a fake entrance channel whose limits follow the
// settings: live angular momenta, floors, the forced vanishing model and what Cancel restores, the two
// variants, OK's commands to the main window, the first-step grid kept between plots and dropped when the
// settings change, the details report, and the plot windows drawn on the fake.
#include "dialogs/mechanism/ui/TMechanismFusionDlg.h"

#include "dialogs/mechanism/FusionReactionSource.h"
#include "dialogs/mechanism/fusion_plots.h"
#include "dialogs/mechanism/ui/fusion_plot_windows.h"
#include "dialogs/mechanism/ui/fusion_registration.h"
#include "dialogs/mechanism/ui/mechanism_plot_windows.h"
#include "nucleus_dialog_fixture.h"
#include "options/Options.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "press_button.h"
#include "reaction_fixture.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "views/ui/TListShowWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace zefo;
using test::press;
using test::typeOver;

namespace {

// An entrance channel with known radii, barriers and limits; L critical, L max at Rint and L direct move
// with the diffuseness, the depth and the curvature so that a recomputation shows.
class FakeSource : public FusionReactionSource {
public:
    int compoundZ = 102;
    int recomputes = 0;
    int decays = 0;
    double d = 1.0, V0 = 105.0, hOmega = 3.0;

    void Recompute(const Options& options) override
    {
        const s_option& o = options.option;
        ++recomputes;
        d = o.Fusion_Diffuseness;
        V0 = o.Fusion_WS_V0;
        hOmega = o.Fusion_H_omega;
    }
    FusionPlotReaction PlotReaction() const override
    {
        FusionPlotReaction r;
        r.view.Lgrazing = 45.0;
        r.view.LmaxRint = 40.0 + V0 / 100.0;
        r.view.Lcrit = 30 + static_cast<int>(2.0 * d);
        r.view.Ldirect = 50 + static_cast<int>(hOmega);
        r.view.k_perfm = 2.0;
        r.view.transmission = [](int L) { return 1.0 / (1.0 + std::exp((L - 35.0) / 2.0)); };
        r.view.compoundFormation = [](int L) { return 0.3 / (1.0 + L / 20.0); };
        r.projectileName = "$48$Ca";
        r.targetName = "$208$Pb";
        r.compoundName = "$256$No";
        r.EperA = 4.5;
        r.Ecm = 180.0;
        r.Csum = 11.0;
        r.Rint = 14.0;
        r.Rsum = 12.5;
        r.Lsharp = 40.0;
        r.VBass = 175.0;
        r.RBass = 13.0;
        r.coulomb = [](double R) { return 1900.0 / R; };
        r.nuclear = [](double R) { return -105.0 / (1.0 + std::exp((R - 11.5) / 0.75)); };
        r.centrifugal = [](double R, double L) { return 0.6 * L * (L + 1.0) / (R * R); };
        r.total = [r](double R, double L) { return r.coulomb(R) + r.nuclear(R) + r.centrifugal(R, L); };
        r.barrierScan = [](int L) { return std::pair<double, double>{175.0 + 0.1 * L, 13.0}; };
        r.closestApproach = [](double, int L) { return 12.0 + 0.05 * L; };
        return r;
    }
    FusionDetailsReaction DetailsReaction() const override
    {
        FusionDetailsReaction d;
        d.Elab = 216.0;
        d.Ecm = 180.0;
        d.PcnAtL0 = 0.3;
        d.fusionCrossSection = 10.0;
        d.k_perfm = 2.0;
        return d;
    }
    FirstStepDecayRecord Decay(int L) override
    {
        ++decays;
        return {1.0, 0.9 - 0.01 * L, 0.1 + 0.01 * L, 0.0};
    }
    std::pair<FusionBassRun, FusionBassRun> BassRuns(const s_option&) override
    {
        FusionBassRun run{{10, 11, 12, 13}, {0, 5, 8, 9}, {0, 180, 176, 170}, 177.0, 11.8, 12.6, 9.0};
        return {run, run};
    }
    int CompoundZ() const override { return compoundZ; }
    std::string ReactionText() const override { return "48Ca(4.5 MeV/u) + 208Pb -> 256No* (Ex=20.0MeV)"; }
};

class FusionDialogTest : public ::testing::Test {
protected:
    FusionDialogTest() { SetMainCommandWindow(&main); }
    ~FusionDialogTest() override { SetMainCommandWindow(nullptr); }

    std::unique_ptr<TMechanismFusionDlg> open(int index = 0, FusionLimits limits = {45, 60, 55.5})
    {
        auto fake = std::make_unique<FakeSource>();
        source = fake.get();
        TMechanismFusionDlg::Services s;
        s.evaporationSettings = [this](QWidget*) { return subDialogAnswer; };
        s.fissionBarrier = [this](QWidget*) { return subDialogAnswer; };
        s.showPlot = [this](QWidget*, const PlotWindowContents& c) { plots.push_back(c.title); };
        s.showMaps = [this](QWidget*, const FusionPlotReaction&) { plots.push_back("maps"); };
        auto dlg = std::make_unique<TMechanismFusionDlg>(nullptr, index, options, std::move(fake), limits, s);
        dlg->show();
        return dlg;
    }
    std::string text(QWidget& dlg, int id) { return CellText(&dlg, id); }

    Options options;
    test::RecordingTarget main;
    FakeSource* source = nullptr;
    int subDialogAnswer = IDOK;
    std::vector<std::string> plots;
};

} // namespace

// A Zivev L(Bfis=0) below 1 forces the rotating liquid drop and keeps its button disabled; Cancel restores
// every [Fusion] value, the vanishing model included, whatever was typed meanwhile.
TEST_F(FusionDialogTest, ZivevBelowOneForcesLiquidDropUntilCancel)
{
    options.option.Fusion_VanishMode = 0;
    const FusionKeptWords before = KeepFusionWords(options.option);
    auto dlg = open(0, {0, 64, 50.0});
    EXPECT_EQ(options.option.Fusion_VanishMode, 1);
    EXPECT_FALSE(dlg->control(TMechanismFusionDlg::kZivev)->isEnabled());
    EXPECT_TRUE(dlg->control(TMechanismFusionDlg::kFisRot)->isEnabled());
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLVanishing), "64");
    typeOver(*dlg, TMechanismFusionDlg::kDiffuseness, "2.5");
    press(*dlg, TMechanismFusionDlg::kBass);
    press(*dlg, TMechanismFusionDlg::kClassical);
    EXPECT_EQ(options.option.Fusion_Potential, 0);
    dlg->reject();
    EXPECT_EQ(KeepFusionWords(options.option), before);
    EXPECT_EQ(options.option.Fusion_VanishMode, 0);
    EXPECT_TRUE(main.log.empty());
}

// Floors for the curvature and the Woods-Saxon shape; the vanishing switch shows "-"; typing recomputes
// the reaction and the shown angular momenta at once.
TEST_F(FusionDialogTest, LiveCellsFloorsAndLimits)
{
    auto dlg = open();
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kReaction), "48Ca(4.5 MeV/u) + 208Pb -> 256No* (Ex=20.0MeV)");
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLgrazing), "45.0");
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLVanishing), "45");
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLcrit), "32");
    typeOver(*dlg, TMechanismFusionDlg::kHOmega, "0.005");
    EXPECT_DOUBLE_EQ(options.option.Fusion_H_omega, 0.01);
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLdirect), "50");
    typeOver(*dlg, TMechanismFusionDlg::kR0, "0");
    EXPECT_DOUBLE_EQ(options.option.Fusion_WS_R0, 0.01);

    const int before = source->recomputes;
    typeOver(*dlg, TMechanismFusionDlg::kDiffuseness, "4");
    EXPECT_GT(source->recomputes, before);
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLcrit), "38");
    typeOver(*dlg, TMechanismFusionDlg::kV0, "250");
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLmaxRint), "42.5");
    typeOver(*dlg, TMechanismFusionDlg::kHOmega, "7");
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLdirect), "57");

    press(*dlg, TMechanismFusionDlg::kUseVanishing);
    EXPECT_EQ(options.option.Fusion_UseVanishing, 0);
    EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kLVanishing), "-");
    EXPECT_FALSE(dlg->control(TMechanismFusionDlg::kZivev)->isEnabled());
    press(*dlg, TMechanismFusionDlg::kClassical);
    EXPECT_FALSE(dlg->control(TMechanismFusionDlg::kHOmega)->isEnabled());
    press(*dlg, TMechanismFusionDlg::kBass);
    EXPECT_FALSE(dlg->control(TMechanismFusionDlg::kV0)->isEnabled());
}

// A diffuseness of 0 is the sharp cut-off: the partial cross sections and the details report show numbers
// (L critical, an integer limit, once gave 0 / 0 there and "nan" in every class but Interaction). OK takes
// 0; an empty cell, or one beyond 50 hbar, is refused with a box that names the field and the range, and
// the dialog stays open.
TEST_F(FusionDialogTest, DiffusenessZeroIsTheSharpCutOffAndOkRefusesAnEmptyCell)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    auto dlg = open();
    typeOver(*dlg, TMechanismFusionDlg::kDiffuseness, "0");
    ASSERT_EQ(options.option.Fusion_Diffuseness, 0.0);
    const PartialCrossSections cs = dlg->CalculatePartialCrossSections();
    for (int c = 0; c < kPartialClassCount; ++c)
        EXPECT_TRUE(std::isfinite(cs.sums[c])) << kPartialClassNames[c];
    EXPECT_GT(cs.sums[kCompound], 0.0);
    press(*dlg, TMechanismFusionDlg::kDetails);
    auto* report = dlg->findChild<TListShowWindow*>(QStringLiteral("FusionDetails"));
    ASSERT_NE(report, nullptr);
    for (const std::string& line : report->lines())
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;

    struct Row { const char* typed; const char* held; };
    const Row refused[] = {{"", "the cell is empty"}, {"75", "got \"75\""}};
    for (const Row& row : refused) {
        SCOPED_TRACE(row.typed);
        hooks.messages.clear();
        auto* cell = dlg->control<QLineEdit>(TMechanismFusionDlg::kDiffuseness);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClick(cell, Qt::Key_Backspace);   // the user empties the cell, then types
        QTest::keyClicks(cell, row.typed);
        ASSERT_EQ(CellText(dlg.get(), TMechanismFusionDlg::kDiffuseness), row.typed);
        dlg->accept();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(main.log.empty());
        ASSERT_EQ(hooks.messages.size(), 1u);
        const std::string& text = hooks.messages[0].text;
        EXPECT_EQ(hooks.messages[0].caption, "Error!");
        EXPECT_NE(text.find("Fusion L-diffuseness"), std::string::npos) << text;
        EXPECT_NE(text.find("from 0 (sharp cut-off) to 50 hbar"), std::string::npos) << text;
        EXPECT_NE(text.find(row.held), std::string::npos) << text;
    }

    hooks.messages.clear();
    typeOver(*dlg, TMechanismFusionDlg::kDiffuseness, "0");
    dlg->accept();
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(main.log, (std::vector<int>{28877, 26203}));
    EXPECT_EQ(options.option.Fusion_Diffuseness, 0.0);
}

TEST_F(FusionDialogTest, VariantsShowTheirButtons)
{
    struct Row { int index; const char* caption; bool fissionProperties; const char* theory; };
    const Row rows[] = {{0, "Fusion -> Residues", false, "Evaporation"}, {1, "Fusion -> Fission", true, "Fission"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        auto dlg = open(row.index);
        EXPECT_EQ(dlg->windowTitle().toStdString(), row.caption);
        EXPECT_EQ(dlg->control(TMechanismFusionDlg::kFissionProperties)->isVisible(), row.fissionProperties);
        EXPECT_EQ(text(*dlg, TMechanismFusionDlg::kPartnerTheory), row.theory);
    }
}

// OK sends the clearing of the cached results, then the menu-text refresh; Make default marks [Fusion].
TEST_F(FusionDialogTest, OkNotifiesTheMainWindow)
{
    auto dlg = open();
    press(*dlg, TMechanismFusionDlg::kMakeDefault);
    dlg->accept();
    EXPECT_EQ(main.log, (std::vector<int>{28877, 26203}));
    EXPECT_EQ(options.OptionGroupMask, 1u << TMechanismFusionDlg::kOptionGroup);
}

// The heavy-nucleus warning follows the compound and the barrier settings.
TEST_F(FusionDialogTest, BarrierWarning)
{
    options.option.FissionBarrier_Mode = 4;
    auto heavy = open();
    EXPECT_TRUE(heavy->control(TMechanismFusionDlg::kWarning)->isVisible());
    options.option.FissionBarrier_Mode = 3;
    auto other = open();
    EXPECT_FALSE(other->control(TMechanismFusionDlg::kWarning)->isVisible());
}

// The first-step grid is computed once for the plots and the report, dropped when a cell or an accepted
// sub-dialog changes the settings, and kept when a sub-dialog is cancelled.
TEST_F(FusionDialogTest, DeexcitationGridIsKeptUntilTheSettingsChange)
{
    auto dlg = open();
    press(*dlg, TMechanismFusionDlg::kPartialPlot);
    press(*dlg, TMechanismFusionDlg::kProbabilityPlot);
    EXPECT_EQ(dlg->channels().computations(), 1);
    EXPECT_EQ(plots, (std::vector<std::string>{"Partial cross sections", "Probabilities as f (L)"}));

    typeOver(*dlg, TMechanismFusionDlg::kDiffuseness, "2");
    EXPECT_TRUE(dlg->channels().NeedsCompute()) << "a changed cell drops the grid";
    press(*dlg, TMechanismFusionDlg::kPartialPlot);
    EXPECT_EQ(dlg->channels().computations(), 2);

    subDialogAnswer = IDCANCEL;
    press(*dlg, TMechanismFusionDlg::kEvaporation);
    EXPECT_FALSE(dlg->channels().NeedsCompute());
    EXPECT_TRUE(main.log.empty());
    subDialogAnswer = IDOK;
    press(*dlg, TMechanismFusionDlg::kFissionBarrier);
    EXPECT_TRUE(dlg->channels().NeedsCompute());
    EXPECT_EQ(main.log, (std::vector<int>{28877, 26203}));
    for (const int id : {TMechanismFusionDlg::kBarrierPlot, TMechanismFusionDlg::kPotentialPlot,
                         TMechanismFusionDlg::kBassPlot, TMechanismFusionDlg::kMapPlot})
        press(*dlg, id);
    EXPECT_EQ(plots.back(), "maps");
    EXPECT_EQ(plots[plots.size() - 2], "Fusion Cross Section from Bass");
}

TEST_F(FusionDialogTest, DetailsReportIsAChildListWindow)
{
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        auto dlg = open(index);
        press(*dlg, TMechanismFusionDlg::kDetails);
        auto* window = dlg->findChild<TListShowWindow*>(QStringLiteral("FusionDetails"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Fusion Details"));
        const std::vector<std::string>& lines = window->lines();
        const std::string own = index == 0 ? "Fusion-Residue" : "Fusion-Fission";
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(own) == 2; });
        ASSERT_NE(it, lines.end());
        EXPECT_EQ((*it)[0], '_');
        EXPECT_EQ(window->styleOf(static_cast<std::size_t>(it - lines.begin())).font, LineFont::Bold);
    }
}

// The partial cross sections in a real plot window: each curve's ink at the model's points, the two L
// marks at their x.
TEST_F(FusionDialogTest, PartialCrossSectionWindowScreenshot)
{
    ScopedSession state;
    Session& session = state.state();
    FakeSource fake;
    const FusionPlotReaction r = fake.PlotReaction();
    DeexcitationChannels grid;
    grid.Compute(r.view.Lmax(), 45, r.view.Lcrit, [&](int L) { return fake.Decay(L); });
    const PartialCrossSections cs = CalculatePartialCrossSections(options.option, r.view, 45, grid);
    TGraph* graph = ShowPlotWindow(nullptr, session.options, session.calculation, session.windows,
                                   PartialCrossSectionPlot(options.option, r, cs));
    QPointer<TGraph> alive(graph);
    graph->showNormal();
    graph->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = test::Screenshot(*graph, "fusion-partial-cross-sections");
    TMyPlot& plot = *graph->Plot(0);
    const auto device = [&](double x, double y) { return plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)}); };
    const QColor paper = shot.pixelColor(plot.boxOnDevice.left + 3, plot.boxOnDevice.top + 3);
    // Every shown curve passes through its values (within 2 px), below and above L critical and beyond L max.
    for (int c = 0; c < kPartialClassCount; ++c) {
        if (!cs.shown[c])
            continue;
        for (const int L : {10, 30, 47}) {
            const double y = cs.perL[c][static_cast<std::size_t>(L)];
            if (y < 0.03 * plot.yMax || y > plot.yMax)
                continue;   // on the axis or above the frame
            const Point p = device(L, y);
            EXPECT_GT(test::InkIn(shot, QRect(p.x - 2, p.y - 2, 5, 5), paper), 0) << kPartialClassNames[c] << " L " << L;
        }
    }
    for (const double L : {static_cast<double>(r.view.Lcrit), r.view.Lmax()}) {
        const Point top = device(L, 0.5 * (plot.yMin + plot.yMax));
        EXPECT_GT(test::InkIn(shot, QRect(top.x - 2, top.y - 2, 5, 5), paper), 0) << L;
    }
    delete alive.data();
}

// The potential maps in a real window: each cell coloured by the scale's level, the first column of the
// derivative map left empty; the gauge advances once per row of L.
TEST_F(FusionDialogTest, PotentialMapWindowScreenshot)
{
    ScopedSession state;
    Session& session = state.state();
    FakeSource fake;
    const FusionPlotReaction r = fake.PlotReaction();
    TGraph* graph = ShowPotentialMapWindow(nullptr, session.options, session.calculation, session.windows, r);
    QPointer<TGraph> alive(graph);
    graph->showNormal();
    graph->resize(1100, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = test::Screenshot(*graph, "fusion-potential-maps");
    const FusionPotentialMaps maps = PotentialMaps(options.option, r);
    TMyPlot& upper = *graph->Plot(0);
    TMyPlot& lower = *graph->Plot(1);
    EXPECT_EQ(upper.cells.size(), maps.potential.size());
    EXPECT_EQ(lower.cells.size(), maps.derivative.size() - static_cast<std::size_t>(maps.rows))
        << "the first column of the derivative map is missing";
    EXPECT_DOUBLE_EQ(upper.zMinimumLin, maps.potentialScale.start);
    EXPECT_DOUBLE_EQ(upper.zLinStep, maps.potentialScale.step);
    const auto centre = [](TMyPlot& plot, double R, double L) {
        return plot.plotMapping().toDevice({plot.XToLogical(R), plot.YToLogical(L)});
    };
    const QColor empty(Qt::white);   // the plot's paper
    const Point firstColumn = centre(lower, maps.Rmin, 5.0);
    EXPECT_EQ(shot.pixelColor(firstColumn.x, firstColumn.y), empty) << "no cell is drawn where the value is missing";
    for (const double L : {0.0, 5.0, 12.0}) {
        const Point filled = centre(lower, 11.5, L);   // the rising flank of the nuclear potential
        EXPECT_NE(shot.pixelColor(filled.x, filled.y), empty) << L;
        const Point upperCell = centre(upper, 13.0, L);   // the barrier region
        EXPECT_NE(shot.pixelColor(upperCell.x, upperCell.y), empty) << L;
    }
    delete alive.data();
}

// Through the registry on 48Ca + natural lead with the installation's data: the dialog opens on the beam and
// the target's element, and the sub-dialogs this build does not have say so instead of doing nothing.
TEST(FusionRegistration, OpensOnTheReactionInForce)
{
    test::InstalledSession installed;
    Session& session = installed.state();
    test::ReactionInForce reaction(session, 20, 28, 4.8, 82);
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    DialogRegistry registry;
    RegisterFusionMechanismDialog(registry);
    std::string reactionText, caption, lVanishing;
    bool fissionProperties = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TMechanismFusionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        reactionText = CellText(dlg, TMechanismFusionDlg::kReaction);
        lVanishing = CellText(dlg, TMechanismFusionDlg::kLVanishing);
        caption = dlg->windowTitle().toStdString();
        fissionProperties = dlg->control(TMechanismFusionDlg::kFissionProperties)->isVisible();
        press(*dlg, TMechanismFusionDlg::kFissionProperties);
        press(*dlg, TMechanismFusionDlg::kReactionCharacteristics);
        dlg->reject();
    });
    EXPECT_EQ(registry.Open(TMechanismFusionDlg::kResource, {nullptr, session, 1}), IDCANCEL);
    EXPECT_EQ(caption, "Fusion -> Fission");
    EXPECT_TRUE(fissionProperties);
    // Natural lead: its typical mass number, 207.
    EXPECT_EQ(reactionText.rfind("48Ca(4.8 MeV/u) + 207Pb -> 255No* (Ex=", 0), 0u) << reactionText;
    EXPECT_NE(lVanishing, "0");
    ASSERT_EQ(hooks.messages.size(), 2u);
    for (const auto& message : hooks.messages)
        EXPECT_EQ(message.caption, "Not built yet") << message.text;
}
