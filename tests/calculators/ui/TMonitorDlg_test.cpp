// The kinematics calculator as the user meets it, offscreen and by control ids: the angle cells by set-up
// mode, Enter drawing the kinematics plots with the calculator still open, the reaction-type and particle
// rules, what a reopened calculator keeps, the fusion-fission beam, the beam dialog's chart answer, and the
// dialogs, documents and plots its buttons open (the dialogs are scripted stand-ins in the registry).
#include "calculators/ui/TMonitorDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/CIngradient.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "plot/ui/TGraph.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"
#include "support/shown_part.h"
#include "support/shown_whole.h"
#include "platform/ui/ScreenMetrics.h"
#include "transport/CalculationContext.h"
#include "transport/fusion_over_target.h"
#include "transport/transport_in_force.h"
#include "views/nucleus_choice.h"
#include "views/web_addresses.h"
#include "support/acting_dialog.h"
#include "support/ui_test_support.h"
#include "plot/TMyPlot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;
namespace mc = zefo::monitorcell;

namespace {

constexpr int kMechanismFragmentation = 0, kMechanismFusionFission = 2, kMechanismFission = 3,
              kMechanismTwoBody = 7;

// The main window as the calculator meets it: every command written down; 26205 makes `pick` the current
// fragment, as a pick on the chart does, and notes whether the calculator was hidden meanwhile.
class PickingMainWindow : public QObject, public CommandTarget {
public:
    explicit PickingMainWindow(LineSetup& setup) : CommandTarget(this), m_setup(setup)
    {
        addCommandTable().onRange(0, 65535, [this](int id) {
            log.push_back(id);
            if (id == kCmPickOnChart) {
                calculatorHiddenDuringPick = calculator && !calculator->isVisible();
                if (pick)
                    SelectedFragment(m_setup).AssignFullyStripped(*pick);
            }
        });
    }
    std::vector<int> log;
    std::optional<Celement> pick;
    QPointer<QWidget> calculator;
    bool calculatorHiddenDuringPick = false;

private:
    LineSetup& m_setup;
};

class MonitorDialogTest : public ::testing::Test {
protected:
    MonitorDialogTest() : mainWindow(session().lineSetup)
    {
        SetMainCommandWindow(&mainWindow);
        web.documentationBase = "https://docs.zefo.test/";
        // 12C at 100 MeV/u on carbon; the calculator thins the target to 0.1 micron.
        *session().lineSetup.projectile = Cproj(6, 6, 6, 100.0, 1.0, Cproj::kPnA);
        target().SetIngredientName(0, "12C", true);
        session().options.option.Mechanism_Reaction = kMechanismFragmentation;
    }
    ~MonitorDialogTest() override
    {
        // A calculator takes its plot windows with it: pick the calculators first, then delete them.
        std::vector<QPointer<TMonitorDlg>> calculators;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TMonitorDlg*>(w))
                calculators.emplace_back(d);
        for (const QPointer<TMonitorDlg>& d : calculators)
            delete d.data();
        SetMainCommandWindow(nullptr);
    }

    Session& session() { return line.state(); }
    Compound& target() { return session().lineSetup.line->TargetBlock()->Material(); }
    s_monitor_settings& settings() { return session().options.calculators.MonitorSettings; }

    TMonitorDlg* open()
    {
        auto* dialog = new TMonitorDlg(nullptr, session(), registry, &web);
        dialog->Create();
        mainWindow.calculator = dialog;
        return dialog;
    }
    // The stand-in of a registry dialog; act sees the request.
    void script(int resource, std::function<int(const DialogRequest&)> act)
    {
        registry.Register(resource, "stand-in", DialogRegistry::Mode::Modal, [this, resource, act](const DialogRequest& r) -> Dialog* {
            ++opened[resource];
            const int answer = act(r);
            return new test::ActingDialog(r.parent, resource, {}, answer);
        });
    }
    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* cell = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static void click(QWidget& dialog, int id)
    {
        auto* button = FindControl<QAbstractButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisible()) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        if (qobject_cast<QPushButton*>(button))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static bool readOnly(QWidget& dialog, int id) { return FindControl<QLineEdit>(&dialog, id)->isReadOnly(); }

    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    PickingMainWindow mainWindow;
    DialogRegistry registry;
    WebAddresses web;
    std::map<int, int> opened;
};

} // namespace

// 12C + 12C at 100 MeV/u, elastic: the CM angle of C at 90 degrees gives both lab angles 44.251 degrees.
// In mode 2 only the lab angle of C is for typing.
TEST_F(MonitorDialogTest, CmAngleGivesLabAnglesAndModeTwoLeavesOnlyTheLabAngleOfCEditable)
{
    settings().setupMode = 0;
    TMonitorDlg* dialog = open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Kinematics calculator (relativistic)");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(IsChecked(dialog, mc::kScattering));
    EXPECT_TRUE(IsChecked(dialog, mc::kModeCmC));
    EXPECT_FALSE(readOnly(*dialog, mc::kCmAngleC));
    type(*dialog, mc::kCmAngleC, "90");
    EXPECT_EQ(CellText(dialog, mc::kLabAngleC), "44.251");
    EXPECT_EQ(CellText(dialog, mc::kLabAngleD), "44.251");
    EXPECT_EQ(CellText(dialog, mc::kCmAngleD), "90");
    EXPECT_EQ(settings().fragmentCmAngle, 90.0);

    click(*dialog, mc::kModeLabC);
    EXPECT_EQ(settings().setupMode, 2);
    struct Cell {
        int id;
        bool editable;
    };
    for (const Cell& c : {Cell{mc::kLabAngleC, true}, Cell{mc::kLabAngleD, false}, Cell{mc::kCmAngleC, false},
                          Cell{mc::kCmAngleD, false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(!readOnly(*dialog, c.id), c.editable);
    }
    // A lab angle beyond the maximum (90 degrees for equal masses) says so in the derived cells.
    type(*dialog, mc::kLabAngleC, "95");
    EXPECT_EQ(CellText(dialog, mc::kCmAngleC), "Error!");
    EXPECT_TRUE(dialog->control(mc::kBeyondMaximum)->isVisible());
}

TEST_F(MonitorDialogTest, EnterDrawsTheKinematicsPlotsAndTheCalculatorStays)
{
    TMonitorDlg* dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* cell = dialog->control<QLineEdit>(mc::kDistanceC);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_Return);
    const QList<TGraph*> plots = dialog->findChildren<TGraph*>();
    ASSERT_EQ(plots.size(), 1);
    EXPECT_EQ(plots.front()->plotTitle, "Reaction's Kinematics");
    EXPECT_EQ(plots.front()->plotCount(), 4);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(hooks.messages.empty());
    // The kinematics-plot button does the same.
    click(*dialog, mc::kKinematicsPlot);
    EXPECT_EQ(dialog->findChildren<TGraph*>().size(), 2);
    EXPECT_TRUE(dialog->isVisible());
}

// A neutron or gamma cannot break up: choosing one under BREAKUP selects TWO BODY, and BREAKUP stays
// disabled until "Heavy ion" comes back.
TEST_F(MonitorDialogTest, NeutronOrGammaTurnsBreakUpIntoTwoBody)
{
    for (const int particle : {mc::kNeutron, mc::kGamma}) {
        SCOPED_TRACE(particle);
        settings().particle = 0;
        session().options.option.Mechanism_Reaction = kMechanismFission;
        TMonitorDlg* dialog = open();
        ASSERT_TRUE(IsChecked(dialog, mc::kBreakUp));
        click(*dialog, particle);
        EXPECT_TRUE(IsChecked(dialog, mc::kTwoBody));
        EXPECT_FALSE(IsChecked(dialog, mc::kBreakUp));
        EXPECT_FALSE(dialog->control(mc::kBreakUp)->isEnabled());
        EXPECT_FALSE(dialog->control(mc::kBeamButton)->isEnabled());
        EXPECT_FALSE(readOnly(*dialog, mc::kBeamEnergy));
        EXPECT_EQ(CellText(dialog, mc::kBeamEnergy), "10");
        click(*dialog, mc::kScattering);
        EXPECT_FALSE(dialog->control(mc::kBreakUp)->isEnabled());
        click(*dialog, mc::kHeavyIon);
        EXPECT_TRUE(dialog->control(mc::kBreakUp)->isEnabled());
        EXPECT_TRUE(readOnly(*dialog, mc::kBeamEnergy));
        dialog->close();
    }
}

// A second opening keeps what the user set (angles, detectors, set-up mode, particle, source), takes the
// reaction type from the production mechanism again and starts without excitations.
TEST_F(MonitorDialogTest, ReopeningKeepsTheSetUpButNotTheReactionTypeOrExcitations)
{
    TMonitorDlg* first = open();
    click(*first, mc::kModeLabC);
    type(*first, mc::kLabAngleC, "3");
    type(*first, mc::kDistanceC, "50");
    click(*first, mc::kTwoBody);
    type(*first, mc::kExcitationC, "1.5");
    click(*first, mc::kNeutron);
    type(*first, mc::kBeamEnergy, "14");
    click(*first, IDCANCEL);
    QApplication::processEvents();

    session().options.option.Mechanism_Reaction = kMechanismFragmentation;
    TMonitorDlg* second = open();
    EXPECT_TRUE(IsChecked(second, mc::kModeLabC));
    EXPECT_FALSE(readOnly(*second, mc::kLabAngleC));
    EXPECT_EQ(CellText(second, mc::kLabAngleC), "3");
    EXPECT_EQ(CellText(second, mc::kDistanceC), "50");
    EXPECT_TRUE(IsChecked(second, mc::kNeutron));
    EXPECT_EQ(CellText(second, mc::kBeamEnergy), "14");
    EXPECT_TRUE(IsChecked(second, mc::kScattering));
    for (int id : {mc::kExcitationA, mc::kExcitationB, mc::kExcitationC, mc::kExcitationD})
        EXPECT_EQ(CellText(second, id), "0") << id;
    EXPECT_DOUBLE_EQ(second->model().Excitation(2), 0.0);
}

// Two calculators at once: each has its own reaction, both share the settings record.
TEST_F(MonitorDialogTest, SeveralCalculatorsShareTheSettings)
{
    TMonitorDlg* one = open();
    TMonitorDlg* two = open();
    click(*one, mc::kTwoBody);
    EXPECT_TRUE(IsChecked(two, mc::kScattering));
    type(*one, mc::kDistanceD, "25");
    EXPECT_EQ(settings().residueDistance, 25.0);
    EXPECT_TRUE(one->isVisible() && two->isVisible());
}

// Under fusion-fission the beam is the compound nucleus of 48Ca + 9Be at 100000 pps, moving with the
// centre of mass: nearly E_p (m_p / m_CN)^2 per nucleon (the non-relativistic share of momentum), with the
// compound's excitation energy.
TEST_F(MonitorDialogTest, FusionFissionBeamIsTheCompoundNucleus)
{
    *session().lineSetup.projectile = Cproj(20, 28, 20, 140.0, 1.0, Cproj::kPnA);
    target().SetIngredientName(0, "9Be", true);
    session().options.option.Mechanism_Reaction = kMechanismFusionFission;
    TMonitorDlg* dialog = open();
    const Celement& A = dialog->model().A();
    EXPECT_EQ(A.GetZ(), 24);
    EXPECT_EQ(A.GetA(), 57);
    EXPECT_DOUBLE_EQ(dialog->model().Beam().GetPps(), 100000.0);
    const double nonRelativistic = 140.0 * (48.0 / 57.0) * (48.0 / 57.0);
    EXPECT_NEAR(dialog->model().Beam().GetEnergy(), nonRelativistic, 0.01 * nonRelativistic);
    EXPECT_EQ(CellText(dialog, mc::kBeamEnergy), StringPrintf("%.1f MeV/u", dialog->model().Beam().GetEnergy()));
    const FusionDepthTable& depths = CompoundEnergyOverTarget(CalculationContextOf(session()));
    const double Estar = depths.records[0][kDepthEstar];
    EXPECT_GT(Estar, 0.0);
    EXPECT_DOUBLE_EQ(dialog->model().Excitation(0), Estar);
    EXPECT_EQ(CellText(dialog, mc::kExcitationA), FormatNumber("%.2f", Estar));
    EXPECT_TRUE(IsChecked(dialog, mc::kBreakUp));
}

// "S" shares the excitation of the optimum Q between C and D by their masses, and does nothing while the
// optimum-Q line is not shown. 12C(12C, 11B)13N at 100 MeV/u: Q_opt = (35 - 36) / 36 E(CM) lies below Q.
TEST_F(MonitorDialogTest, ShareNeedsTheOptimumQLine)
{
    session().lineSetup.settingFragment->AssignFullyStripped(Celement(5, 6, 5, 0));
    TMonitorDlg* dialog = open();
    ASSERT_FALSE(dialog->control(mc::kShare)->isVisible());
    EXPECT_TRUE(SendCommand(dialog, mc::kShare));
    EXPECT_EQ(CellText(dialog, mc::kExcitationC), "0");
    EXPECT_EQ(CellText(dialog, mc::kExcitationD), "0");

    session().options.option.Mechanism_Reaction = kMechanismTwoBody;
    TMonitorDlg* twoBody = open();
    ASSERT_TRUE(twoBody->control(mc::kShare)->isVisible());
    // The line itself, in a plain label that writes every ampersand as it stands.
    const std::string optimum = CellText(twoBody, mc::kOptimumQ);
    EXPECT_EQ(optimum.rfind("Q_opt= ", 0), 0u) << optimum;
    EXPECT_NE(optimum.find("  &  Ex= "), std::string::npos) << optimum;
    EXPECT_EQ(optimum.find("&&"), std::string::npos) << optimum;
    EXPECT_EQ(twoBody->model().D().GetA(), 13);
    const double Ex = twoBody->model().OptimumExcitation();
    ASSERT_GT(Ex, 1.0);
    click(*twoBody, mc::kShare);
    const double forC = std::stod(CellText(twoBody, mc::kExcitationC));
    const double forD = std::stod(CellText(twoBody, mc::kExcitationD));
    EXPECT_NEAR(forC + forD, Ex, 2e-3);
    EXPECT_NEAR(forC / forD, 11.0 / 13.0, 1e-3);
    EXPECT_DOUBLE_EQ(twoBody->model().Excitation(2), forC);
}

// The beam dialog's chart answer: the calculator hides, the main window picks (26205), the calculator
// shows again and the beam dialog reopens on the picked nucleus; its OK makes that the beam.
TEST_F(MonitorDialogTest, BeamDialogChartAnswerPicksAndReopens)
{
    mainWindow.pick = Celement(8, 8, 8, 0);
    std::vector<std::pair<int, int>> beamsSeen;   // Z, A of the copy each time the dialog opens
    script(TMonitorDlg::kBeamDialog, [&](const DialogRequest& r) {
        Cproj* copy = std::any_cast<Cproj*>(r.choice->record);
        beamsSeen.emplace_back(copy->GetZ(), copy->GetA());
        if (beamsSeen.size() == 1) {
            r.choice->answer = NucleusChoice::kPickOnChart;
            return IDCANCEL;
        }
        copy->SetEnergy(50.0);
        return IDOK;
    });
    TMonitorDlg* dialog = open();
    click(*dialog, mc::kBeamButton);
    ASSERT_EQ(beamsSeen.size(), 2u);
    EXPECT_EQ(beamsSeen[0], std::make_pair(6, 12));
    EXPECT_EQ(beamsSeen[1], std::make_pair(8, 16));
    // The pick, and the set-up panel's refresh once the beam dialog is gone.
    EXPECT_EQ(mainWindow.log, (std::vector<int>{kCmPickOnChart, kCmRefreshSetupPanel}));
    EXPECT_TRUE(mainWindow.calculatorHiddenDuringPick);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->model().A().GetA(), 16);
    EXPECT_EQ(CellText(dialog, mc::kNameA), Celement(8, 8, 8, 0).Name());
    EXPECT_EQ(CellText(dialog, mc::kBeamEnergy), "50.0 MeV/u");
    const Creglage& current = SelectedFragment(session().lineSetup);
    EXPECT_EQ(current.GetZ(), 8);
    EXPECT_EQ(current.GetA(), 16);

    // Cancel changes nothing; for a neutron beam the button does nothing at all.
    script(TMonitorDlg::kBeamDialog, [&](const DialogRequest&) { return IDCANCEL; });
    click(*dialog, mc::kEnergyButton);
    EXPECT_EQ(dialog->model().A().GetA(), 16);
    click(*dialog, mc::kNeutron);
    const int before = opened[TMonitorDlg::kBeamDialog];
    EXPECT_TRUE(SendCommand(dialog, mc::kBeamButton));
    EXPECT_EQ(opened[TMonitorDlg::kBeamDialog], before);
}

// Target (the thickness dialog on a copy of the material, caption "Target") and Fragment (the
// choose-nucleus dialog in mode 10, the choice coming back as the current fragment).
TEST_F(MonitorDialogTest, TargetAndFragmentDialogs)
{
    session().options.option.Mechanism_Reaction = kMechanismTwoBody;
    std::string caption;
    script(TMonitorDlg::kThicknessDialog, [&](const DialogRequest& r) {
        caption = r.caption ? r.caption : "";
        EXPECT_EQ(r.argument, 0);
        r.material->SetIngredientName(0, "197Au", true);
        return IDOK;
    });
    int mode = -1;
    script(TMonitorDlg::kChooseNucleusDialog, [&](const DialogRequest& r) {
        mode = r.choice->mode;
        caption = r.choice->caption;
        SelectedFragment(session().lineSetup).AssignFullyStripped(Celement(5, 6, 5, 0));
        return IDOK;
    });
    TMonitorDlg* dialog = open();
    click(*dialog, mc::kTargetButton);
    EXPECT_EQ(caption, "Target");
    EXPECT_EQ(dialog->model().B().GetZ(), 79);
    EXPECT_EQ(CellText(dialog, mc::kNameB), dialog->model().B().Name());
    EXPECT_EQ(target().Ingredient(0)->GetZ(), 6);   // the line's target is not the calculator's

    click(*dialog, mc::kFragmentButton);
    EXPECT_EQ(mode, 10);
    EXPECT_EQ(caption, "Fragment");
    EXPECT_EQ(dialog->model().C().GetA(), 11);
    EXPECT_EQ(dialog->model().D().GetZ(), 6 + 79 - 5);
    EXPECT_FALSE(dialog->control(mc::kResidueButton)->isEnabled());
}

// The documents under the documentation base; the three-body calculator has no address and says so.
TEST_F(MonitorDialogTest, DocumentsAndTheThreeBodyCalculator)
{
    TMonitorDlg* dialog = open();
    const std::pair<int, const char*> documents[] = {
        {TMonitorDlg::kHelp, "4_17/zefo_4_17.html"},
        {mc::kMottInfo, "paper/2006_june_utilities.pdf#page=12"},
        {mc::kOptimumQInfo, "9_10/9_10_279_Qoptim.pdf"},
    };
    for (const auto& [id, path] : documents) {
        SCOPED_TRACE(id);
        hooks.openedDocuments.clear();
        EXPECT_TRUE(SendCommand(dialog, id));
        EXPECT_EQ(hooks.openedDocuments, std::vector<std::string>{web.documentationBase + path});
    }
    hooks.openedDocuments.clear();
    click(*dialog, TMonitorDlg::kThreeBody);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, NoWebAddressText("the three-body kinematics calculator"));
    EXPECT_TRUE(hooks.openedDocuments.empty());
    web.threeBodyKinematics = "https://three-body.zefo.test/";
    click(*dialog, TMonitorDlg::kThreeBody);
    EXPECT_EQ(hooks.openedDocuments, std::vector<std::string>{"https://three-body.zefo.test/"});
}

// 7981 is the converter for a two-body reaction (opened modeless on the calculator's kinematics, mode 1);
// 7985 asks for the fragment plot in its own dialog, modal over the calculator, with the reaction named by
// its type button; Cancel draws nothing. 7982 stays hidden.
TEST_F(MonitorDialogTest, ConverterAndFragmentPlotButtons)
{
    std::vector<int> converterArguments;
    registry.Register(TMonitorDlg::kConverterDialog, "converter", DialogRegistry::Mode::Modeless,
                      [&](const DialogRequest& r) -> Dialog* {
                          EXPECT_NE(r.kinematics, nullptr);
                          converterArguments.push_back(r.argument);
                          return new Dialog(r.parent, TMonitorDlg::kConverterDialog);
                      });
    session().options.option.Mechanism_Reaction = kMechanismTwoBody;
    TMonitorDlg* dialog = open();
    EXPECT_FALSE(dialog->control(mc::kEnergyEnergyPlot)->isVisible());
    EXPECT_EQ(CellText(dialog, mc::kRutherfordPlot), "Diff.CS converter");
    click(*dialog, mc::kRutherfordPlot);
    EXPECT_EQ(converterArguments, std::vector<int>{1});

    int asked = 0;
    QWidget* askedParent = nullptr;
    std::string label;
    test::WhenModalShows([&](QWidget* modal) {
        if (auto* d = dynamic_cast<Dialog*>(modal))
            asked = d->resourceId();
        askedParent = modal->parentWidget();
        label = CellText(modal, 10661);
        static_cast<QDialog*>(modal)->reject();
    });
    click(*dialog, mc::kFragmentPlot2D);
    EXPECT_EQ(asked, 10600);
    EXPECT_EQ(askedParent, dialog);
    EXPECT_EQ(label, "TWO BODY reaction");
    EXPECT_TRUE(dialog->findChildren<TGraph*>().isEmpty());
    registry.Close(TMonitorDlg::kConverterDialog);
}

// The break-up of 48Ca at 140 MeV/u, excited to 50 MeV, into 47Ca and a neutron: OK in the fragment plot's
// dialog opens the simulation window (kind 26) beside the calculator, titled after the fragment and
// labelled with the reaction, maximised, and its events fill the frame at once.
TEST_F(MonitorDialogTest, FragmentPlotOfABreakUpShowsItsEvents)
{
    *session().lineSetup.projectile = Cproj(20, 28, 20, 140.0, 1.0, Cproj::kPnA);
    session().options.option.Mechanism_Reaction = kMechanismFission;
    session().options.fragmentPlot = {};   // "E && Ax" of the excited fragment
    script(TMonitorDlg::kChooseNucleusDialog, [&](const DialogRequest&) {
        SelectedFragment(session().lineSetup).AssignFullyStripped(Celement(20, 27, 20, 0));
        return IDOK;
    });
    TMonitorDlg* dialog = open();
    ASSERT_TRUE(IsChecked(dialog, mc::kBreakUp));
    click(*dialog, mc::kFragmentButton);
    ASSERT_EQ(dialog->model().C().GetA(), 47);
    ASSERT_EQ(dialog->model().D().GetA(), 1);
    type(*dialog, mc::kExcitationA, "50");
    ASSERT_DOUBLE_EQ(dialog->model().Excitation(0), 50.0);

    std::string label;
    bool calculatorPicture = false;
    test::WhenModalShows([&](QWidget* modal) {
        label = CellText(modal, 10661);
        calculatorPicture = FindControl(modal, 7394)->isVisible() && !FindControl(modal, 7395)->isVisible();
        static_cast<QDialog*>(modal)->accept();
    });
    click(*dialog, mc::kFragmentPlot2D);
    EXPECT_EQ(label, "BREAKUP (FISSION)\n(gamma-emission)");
    EXPECT_TRUE(calculatorPicture);
    const QList<TGraph*> windows = dialog->findChildren<TGraph*>();
    ASSERT_EQ(windows.size(), 1);
    TGraph& graph = *windows[0];
    TMyPlot& plot = *graph.Plot(0);
    EXPECT_EQ(plot.kind, 26);
    ASSERT_NE(graph.mcFissionPlot, nullptr);
    EXPECT_EQ(plot.mcFissionPlot, graph.mcFissionPlot.get());
    EXPECT_TRUE(graph.isMaximized());
    // Titled after the fragment plotted (the excited one, by default), labelled with the reaction.
    const std::string title = graph.plotTitle;
    EXPECT_EQ(title.rfind(Celement(20, 27, 20, 0).Name(10), 0), 0u) << title;
    EXPECT_TRUE(title.ends_with(" fragment kinematics")) << title;
    const std::string reaction = graph.labels[0].value_or("");
    EXPECT_EQ(reaction.rfind(Celement(20, 28, 20, 0).Name(10) + " => ", 0), 0u) << reaction;
    EXPECT_NE(reaction.find("(Projectile Energy : 140.00 MeV/u)"), std::string::npos) << reaction;
    EXPECT_EQ(plot.xTitle, "E [Lab-MeV/u]");
    EXPECT_EQ(plot.yTitle, "Ax [Lab-mrad]");

    QElapsedTimer t;
    t.start();
    while (plot.mcState.counted < 5000 && t.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    graph.CmPauseRun();
    ASSERT_GE(plot.mcState.counted, 5000);
    graph.showNormal();
    graph.resize(1000, 700);
    graph.repaint();
    const QImage shot = test::Screenshot(graph, "calculator-fragment-plot");
    const Rect& box = plot.boxOnDevice;
    const auto coloured = [](const QColor& c) { return c.saturation() > 60 && c != QColor(0, 255, 0); };
    EXPECT_GT(test::PixelsIn(shot, QRect(box.left + 3, box.top + 3, box.right - box.left - 6,
                                         box.bottom - box.top - 6), coloured),
              200);   // the events
    EXPECT_TRUE(hooks.messages.empty());
}

// Cells that do not hold a number read 0: a detector at distance 0 says "Error!" for its width and solid
// angle, and nothing breaks.
TEST_F(MonitorDialogTest, EmptyOrBadCellsReadZero)
{
    TMonitorDlg* dialog = open();
    dialog->control<QLineEdit>(mc::kDistanceC)->setText("");
    EXPECT_EQ(CellText(dialog, mc::kLabWidthC), "Error!");
    EXPECT_EQ(CellText(dialog, mc::kLabSolidAngleC), "Error!");
    dialog->control<QLineEdit>(mc::kDistanceC)->setText("...");
    EXPECT_EQ(CellText(dialog, mc::kLabWidthC), "Error!");
    type(*dialog, mc::kDistanceC, "100");
    EXPECT_NE(CellText(dialog, mc::kLabWidthC), "Error!");
    dialog->control<QLineEdit>(mc::kExcitationA)->setText(" ");
    EXPECT_DOUBLE_EQ(dialog->model().Excitation(0), 0.0);
}

// The window as drawn: its own grey, and no two shown cells on top of each other (the user's cross section
// and the Rutherford one share a place and never show together). Where the window scrolls on a small
// screen, a cell counts by the part of it that shows, so the button row below the scrolled cells is no overlap.
TEST_F(MonitorDialogTest, ShownCellsDoNotOverlap)
{
    TMonitorDlg* dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    for (const int type : {mc::kScattering, mc::kTwoBody}) {
        SCOPED_TRACE(type);
        click(*dialog, type);
        const QImage shot = test::Screenshot(*dialog, type == mc::kTwoBody ? "kinematics-calculator-two-body"
                                                                            : "kinematics-calculator");
        EXPECT_EQ(shot.pixelColor(3, 3), QColor(195, 198, 198));
        EXPECT_NE(dialog->control(mc::kUserCrossSection)->isVisible(),
                  dialog->control(mc::kCmCrossSectionC)->isVisible());
        std::vector<std::pair<int, QRect>> shown;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const int id = ControlIdOf(w);
            if (id > 0 && w->isVisible())
                shown.emplace_back(id, test::ShownPart(*w, *dialog));
        }
        EXPECT_GT(shown.size(), 80u);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << shown[i].first << " and " << shown[j].first;
    }
}

// On a 1366 x 768 screen the calculator shows every control whole, without scrolling, in each reaction
// type: the controls a type shows (the spins, Mott's scattering, the residual's cells) widen or heighten
// it, and none of them may push the right-hand groups or the buttons out of sight.
TEST_F(MonitorDialogTest, ShowsWholeOnALaptopScreenInEveryReactionType)
{
    ScopedScreenMetrics laptop({1366, 768, ScreenMetrics::current().captionHeight});
    TMonitorDlg* dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const std::pair<int, const char*> types[] = {{mc::kTwoBody, "two-body"}, {mc::kScattering, "scattering"},
                                                 {mc::kBreakUp, "break-up"}};
    for (const auto& [type, name] : types) {
        SCOPED_TRACE(name);
        click(*dialog, type);
        QApplication::processEvents();
        EXPECT_EQ(test::PartsNotShownWhole(*dialog), std::vector<std::string>{});
        EXPECT_LE(dialog->frameGeometry().width(), 1366);
        const QImage shot = test::Screenshot(*dialog, std::string("kinematics-calculator-1366-") + name);
        const QRect quit = test::PlaceIn(*dialog->control(IDCANCEL), *dialog);
        EXPECT_GT(test::InkIn(shot, quit, shot.pixelColor(3, 3)), quit.width()) << "Quit not drawn";
    }
}
