// The main window's commands as the user reaches them: menu items, tool-bar buttons and the commands other
// windows send, through the started program with the shipped data, scripted message boxes and a recorded
// document side.
#include "analysis/ui/TBiDlg.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "platform/ui/ScreenMetrics.h"
#include "views/ui/TCommentsDlg.h"
#include "dialogs/fission/CsFileDialogModel.h"
#include "dialogs/fission/ui/TCSfileDlg.h"
#include "calculators/ui/TCalculDlg.h"
#include "calculators/ui/TRangeOptimDlg.h"
#include "dialogs/beamline/ui/TCalculatorMatrixDlg.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/s_ionization.h"
#include "platform/DBF.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/Window.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_commands.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "utilities/ui/TFoilLifeTimeDlg.h"
#include "utilities/ui/TIsolCatcherDlg.h"
#include "utilities/ui/TTwinsolDlg.h"
#include "views/main_menu_resource.h"
#include "views/main_window_commands.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TScheme.h"
#include "views/ui/TShowSetup.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

QToolButton* toolButton(const TFrame& frame, int id)
{
    for (QAction* action : frame.toolBar()->actions())
        if (CommandIdOf(action) == id)
            return qobject_cast<QToolButton*>(frame.toolBar()->widgetForAction(action));
    return nullptr;
}

// A dialog of a part of the program that is not built, with what its OK does.
class FakeDialog : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void()> onOk;
protected:
    void CmOk() override
    {
        if (onOk)
            onOk();
        else
            Dialog::CmOk();
    }
};

} // namespace

// The matrix calculator is modeless and single: a second command brings the open one forward.
TEST(MainWindowCommands, MatrixCalculatorOpensOnce)
{
    StartedProgram p;
    EXPECT_TRUE(SendCommand(p.frame(), 21480));
    EXPECT_TRUE(SendCommand(p.frame(), 21480));
    EXPECT_TRUE(p.messages().empty());
    int calculators = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        calculators += dynamic_cast<TCalculatorMatrixDlg*>(w) && w->isVisible();
    EXPECT_EQ(calculators, 1);
    p.window()->dialogRegistry().Close(21480);
    QApplication::processEvents();
}

// The range optimiser (21481) and the energy-loss and range utilities (18859, also the tool button) open
// their own windows, a new one for every command.
TEST(MainWindowCommands, RangeOptimizerAndGoodiesOpenANewWindowEachTime)
{
    StartedProgram p;
    p.frame()->UpdateToolBar();
    const auto count = [](auto* sample) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += dynamic_cast<decltype(sample)>(w) && w->isVisible();
        return n;
    };
    EXPECT_TRUE(SendCommand(p.frame(), 21481));
    p.menu().action(21481)->trigger();
    EXPECT_EQ(count(static_cast<TRangeOptimDlg*>(nullptr)), 2);
    EXPECT_TRUE(SendCommand(p.frame(), 18859));
    QToolButton* goodies = toolButton(*p.frame(), 18859);
    ASSERT_NE(goodies, nullptr);
    QTest::mouseClick(goodies, Qt::LeftButton);
    EXPECT_EQ(count(static_cast<TCalculDlg*>(nullptr)), 2);
    EXPECT_TRUE(p.messages().empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TRangeOptimDlg*>(w) || dynamic_cast<TCalculDlg*>(w))
            w->close();
    QApplication::processEvents();
}

// Utilities > ISOL catcher opens the catcher utility without blocking the main window.
TEST(MainWindowCommands, CatcherUtilityOpensModeless)
{
    StartedProgram p;
    EXPECT_TRUE(SendCommand(p.frame(), 11854));
    EXPECT_TRUE(p.messages().empty());
    int catchers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        catchers += dynamic_cast<TIsolCatcherDlg*>(w) && w->isVisible() && !static_cast<QDialog*>(w)->isModal();
    EXPECT_EQ(catchers, 1);
    p.window()->dialogRegistry().Close(TIsolCatcherDlg::kResource);
    QApplication::processEvents();
}

TEST(MainWindowCommands, TwinsolUtilityOpensModeless)
{
    StartedProgram p;
    EXPECT_TRUE(SendCommand(p.frame(), 19977));
    EXPECT_TRUE(p.messages().empty());
    int utilities = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        utilities += dynamic_cast<TTwinsolDlg*>(w) && w->isVisible() && !static_cast<QDialog*>(w)->isModal();
    EXPECT_EQ(utilities, 1);
    p.window()->dialogRegistry().Close(TTwinsolDlg::kResource);
    QApplication::processEvents();
}

TEST(MainWindowCommands, StripperFoilLifetimeOpensModeless)
{
    StartedProgram p;
    EXPECT_TRUE(SendCommand(p.frame(), 7018));
    EXPECT_TRUE(p.messages().empty());
    int calculators = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        calculators += dynamic_cast<TFoilLifeTimeDlg*>(w) && w->isVisible() && !static_cast<QDialog*>(w)->isModal();
    EXPECT_EQ(calculators, 1);
    p.window()->dialogRegistry().Close(TFoilLifeTimeDlg::kResource);
    QApplication::processEvents();
}

namespace {
// A build without these dialogs: their commands answer with the not-available box.
void LeaveOutDialogs(StartedProgram& p, std::initializer_list<int> resources)
{
    for (const int resource : resources)
        p.window()->dialogRegistry().Register(resource, "left out", DialogRegistry::Mode::Modal, {});
}
} // namespace

TEST(MainWindowCommands, EachCommandReachesItsHandlerByMenuButtonAndSend)
{
    StartedProgram p;
    enum Route { Send, Menu, Button };
    struct Row {
        int id;
        const char* what;   // the not-available box names the command by its menu item
        std::vector<Route> routes;
    };
    const Row rows[] = {
        // Dialogs a build leaves out: the box names the dialog by the item that opens it.
        {19977, "Twinsol (solenoid) utility", {Send, Menu}},
        {7018, "Stripper foil lifetime", {Send, Menu}},
        {18874, "Statistics of Fragment Production in Material (Wedge)", {Send, Menu}},
    };
    LeaveOutDialogs(p, {14700, 10602, 8752});
    p.frame()->UpdateToolBar();
    for (const Row& row : rows) {
        for (const Route route : row.routes) {
            SCOPED_TRACE(testing::Message() << row.id << " route " << route);
            p.messages().clear();
            switch (route) {
            case Send: EXPECT_TRUE(SendCommand(p.frame(), row.id)); break;
            case Menu:
                ASSERT_NE(p.menu().action(row.id), nullptr);
                p.menu().action(row.id)->trigger();
                break;
            case Button: {
                QToolButton* button = toolButton(*p.frame(), row.id);
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
            }
            ASSERT_EQ(p.messages().size(), 1u);
            EXPECT_EQ(p.messages()[0].caption, kNotBuiltCaption);
            EXPECT_NE(p.messages()[0].text.find(row.what), std::string::npos) << p.messages()[0].text;
            EXPECT_NE(p.messages()[0].text.find("is not built yet"), std::string::npos) << p.messages()[0].text;
        }
    }

    // The peak search opens its modeless dialog (16001) by menu and by send: one more each time.
    p.messages().clear();
    p.menu().action(14751)->trigger();
    EXPECT_TRUE(SendCommand(p.frame(), 14751));
    EXPECT_TRUE(p.messages().empty());
    std::vector<TBiDlg*> searches;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* search = dynamic_cast<TBiDlg*>(widget); search && search->isVisible())
            searches.push_back(search);
    EXPECT_EQ(searches.size(), 2u);
    for (TBiDlg* search : searches)
        search->close();
    QApplication::processEvents();

    ScriptedMainWindow* w = p.window();

    // The optics fit opens its dialog (11055) by menu and by send.
    w->dialogs.clear();
    p.messages().clear();
    p.menu().action(19905)->trigger();
    EXPECT_TRUE(SendCommand(p.frame(), 19905));
    EXPECT_TRUE(p.messages().empty());
    ASSERT_EQ(w->dialogs.size(), 2u);
    EXPECT_EQ(w->dialogs[0].first, 11055);
    EXPECT_EQ(w->dialogs[1].first, 11055);

    // The distribution and Monte Carlo commands get their ids: the fixed items from the table, the
    // dynamic ones through the frame.
    p.menu().action(36801)->trigger();
    p.menu().action(40802)->trigger();
    EXPECT_TRUE(SendCommand(p.frame(), 36303));
    p.menu().action(41302)->trigger();
    EXPECT_TRUE(SendCommand(p.frame(), 41303));
    EXPECT_EQ(w->distributionCommands, (std::vector<int>{36801, 40802, 36303}));
    EXPECT_EQ(w->monteCarloCommands, (std::vector<int>{41302, 41303}));
}

TEST(MainWindowCommands, EveryItemAndEntryIsAnsweredAndUnknownIdsDoNothing)
{
    StartedProgram p;
    for (const int id : MenuCommandIds(MainMenuResource()))
        EXPECT_TRUE(p.frame()->answersCommand(id)) << id;
    for (const MainWindowCommand& c : MainWindowCommands())
        EXPECT_TRUE(p.window()->handlesCommand(c.id)) << c.id;

    // An id nobody answers and the two that do nothing: no box, no change.
    for (const int id : {12345, 14253, 14257}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SendCommand(p.frame(), id), id != 12345);
        EXPECT_TRUE(p.messages().empty());
    }
    EXPECT_FALSE(p.session().windows.DocumentModifiedFlag);
}

TEST(MainWindowCommands, ExitClosesTheFrameWhenTheApplicationAgrees)
{
    StartedProgram p;
    ASSERT_TRUE(p.frame()->isVisible());
    p.window()->answer = IDCANCEL;   // the save question cancelled
    p.menu().action(TFrame::kCmExit)->trigger();
    EXPECT_TRUE(p.frame()->isVisible());
    p.window()->answer = IDNO;
    p.menu().action(TFrame::kCmExit)->trigger();
    EXPECT_FALSE(p.frame()->isVisible());
}

TEST(MainWindowCommands, TheFissionBarrierDialogGetsTheFissioningNucleus)
{
    StartedProgram p;
    LineSetup& setup = p.session().lineSetup;
    int opened = 0;
    p.window()->dialogRegistry().Register(1744, "TFissionBarrierDlg", DialogRegistry::Mode::Modeless,
                                          [&opened](const DialogRequest& r) {
                                              ++opened;
                                              return new FakeDialog(r.parent, 1744);
                                          });
    struct Row { int mechanism; int Z; };
    const Row rows[] = {{1, setup.fusion->GetZ()}, {2, setup.fusion->GetZ()}, {0, setup.projectile->GetZ()},
                        {4, setup.projectile->GetZ()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        p.session().options.option.Mechanism_Reaction = row.mechanism;
        setup.secondFragment->SetNucleusFullyStripped(1, 1, 1);
        SendCommand(p.frame(), 18022);
        EXPECT_EQ(setup.secondFragment->GetZ(), row.Z);
        EXPECT_EQ(setup.secondFragment->GetChargeState(0), row.Z);   // fully stripped
    }
    EXPECT_EQ(opened, 4);
    p.window()->dialogRegistry().Close(1744);
}

// The menu item reaches the real dialog: on the compound nucleus under fusion, else on the projectile.
TEST(MainWindowCommands, FissionBarrierMenuItemOpensTheDialogOnTheFissioningNucleus)
{
    StartedProgram p;
    LineSetup& setup = p.session().lineSetup;
    ASSERT_TRUE(setup.fusion && setup.projectile);
    ASSERT_NE(setup.fusion->GetA(), setup.projectile->GetA());
    struct Row { int mechanism; const Celement* nucleus; };
    const Row rows[] = {{1, setup.fusion.get()}, {0, setup.projectile.get()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        p.session().options.option.Mechanism_Reaction = row.mechanism;
        std::string dialog, shown;
        WhenModalShows([&](QWidget* modal) {
            dialog = modal->objectName().toStdString();
            shown = CellText(modal, 530) + " " + CellText(modal, 532);
            static_cast<Dialog*>(modal)->reject();
        });
        p.menu().action(18022)->trigger();
        EXPECT_EQ(dialog, "TFissionBarrierDlg");
        EXPECT_EQ(shown, std::to_string(row.nucleus->GetA()) + " " + std::to_string(row.nucleus->GetZ()));
    }
}

TEST(MainWindowCommands, TheRegistryOpensDialogsModalModelessOrOnce)
{
    StartedProgram p;
    TMainWindow* w = p.window();
    struct Made { int resource; QWidget* parent; bool modal; };
    std::vector<Made> made;
    const auto factory = [&made](int resource) {
        return [&made, resource](const DialogRequest& r) {
            made.push_back({resource, r.parent, false});
            return new FakeDialog(r.parent, resource);
        };
    };
    DialogRegistry& dialogs = w->dialogRegistry();
    dialogs.Register(1011, "TCommentsDlg", DialogRegistry::Mode::Modal, factory(1011));
    dialogs.Register(1018, "TCalculDlg", DialogRegistry::Mode::Modeless, factory(1018));
    dialogs.Register(1031, "TPhysCalculDlg", DialogRegistry::Mode::Single, factory(1031));

    // Modal: the command waits for the answer; the dialog belongs to the main window.
    WhenModalShows([&made](QWidget* modal) {
        made.back().modal = true;
        static_cast<Dialog*>(modal)->accept();
    });
    EXPECT_TRUE(SendCommand(p.frame(), 24342));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].modal);
    EXPECT_EQ(made[0].parent, w);
    EXPECT_FALSE(dialogs.IsOpen(1011));

    // Modeless: each command opens one more.
    SendCommand(p.frame(), 18859);
    SendCommand(p.frame(), 18859);
    EXPECT_EQ(made.size(), 3u);
    ASSERT_TRUE(dialogs.IsOpen(1018));
    EXPECT_TRUE(dialogs.OpenDialog(1018)->isVisible());

    // The physical calculator exists once, as a window of its own; the spectrometer design closes it.
    SendCommand(p.frame(), 18876);
    SendCommand(p.frame(), 18876);
    EXPECT_EQ(made.size(), 4u);
    EXPECT_EQ(made.back().parent, nullptr);
    ASSERT_TRUE(dialogs.IsOpen(TMainWindow::kPhysicalCalculator));
    QPointer<Dialog> calculator = dialogs.OpenDialog(TMainWindow::kPhysicalCalculator);
    p.messages().clear();
    bool calculatorOpenWithDesign = true;
    WhenModalShows([&](QWidget* design) {   // the line editor, modal over the main window
        calculatorOpenWithDesign = dialogs.IsOpen(TMainWindow::kPhysicalCalculator);
        static_cast<Dialog*>(design)->reject();
    });
    SendCommand(p.frame(), 19706);
    EXPECT_FALSE(calculatorOpenWithDesign);
    EXPECT_FALSE(dialogs.IsOpen(TMainWindow::kPhysicalCalculator));
    EXPECT_TRUE(p.messages().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(calculator.isNull());
    SendCommand(p.frame(), 18876);   // closed: the next command makes a new one
    EXPECT_EQ(made.size(), 5u);
    dialogs.Close(1018);
    dialogs.Close(1031);
}

TEST(MainWindowCommands, DatabaseCommandsNeedTheirTables)
{
    StartedProgram p;
    Session& s = p.session();
    struct Row { int id; int resource; const char* message; };
    const Row rows[] = {
        {18909, 1541, "Database is not opened!"},
        {29910, 1542, "Isomer Database is not opened!"},
        {29914, 1032, "Ionisation Database is not opened!"},
    };
    int made = 0;
    for (const Row& row : rows)
        p.window()->dialogRegistry().Register(row.resource, "", DialogRegistry::Mode::Modeless,
                                       [&made](const DialogRequest& r) {
                                           ++made;
                                           return new FakeDialog(r.parent, 0);
                                       });
    // Open tables: the dialogs open.
    for (const Row& row : rows)
        SendCommand(p.frame(), row.id);
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(p.messages().empty());
    for (const Row& row : rows)
        p.window()->dialogRegistry().Close(row.resource);

    d_close(*s.nuclear.isotopeTable);
    d_close(*s.nuclear.isomerTable);
    s.nuclear.ionization.reset();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        p.messages().clear();
        SendCommand(p.frame(), row.id);
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].caption, "Error!");
        EXPECT_EQ(p.messages()[0].text, row.message);
    }
    EXPECT_EQ(made, 3);
}

TEST(MainWindowCommands, AChildWindowPassesOnWhatItDoesNotAnswer)
{
    StartedProgram p;
    TMainWindow* w = p.window();
    std::vector<int> ownCommands;
    auto* child = new Window(w);   // a plot or text window of the main window
    child->addCommandTable().on(24332, [&ownCommands] { ownCommands.push_back(24332); });
    auto* dialog = new FakeDialog(w, 0);   // a modeless dialog
    LeaveOutDialogs(p, {10602, 8752});

    // Its own handler wins; what it does not answer reaches the main window (through the frame for the
    // dynamic plot ranges).
    EXPECT_TRUE(SendCommand(child, 24332));
    EXPECT_EQ(ownCommands, std::vector<int>{24332});
    EXPECT_TRUE(p.messages().empty());
    EXPECT_TRUE(SendCommand(child, 18874));
    EXPECT_TRUE(SendCommand(dialog, 7018));
    ASSERT_EQ(p.messages().size(), 2u);
    EXPECT_EQ(p.messages()[0].caption, kNotBuiltCaption);
    EXPECT_EQ(p.messages()[1].caption, kNotBuiltCaption);
    EXPECT_TRUE(SendCommand(child, 36304));
    EXPECT_EQ(p.window()->distributionCommands, std::vector<int>{36304});
    EXPECT_FALSE(SendCommand(child, 12345));

    // Enable queries follow the same way: the main window greys its commands for the child's items.
    QAction* target = MakeCommandAction(child, "Target", 18843, child);
    QAction* own = MakeCommandAction(child, "Open", 24332, child);
    QAction* nobody = MakeCommandAction(child, "Nothing", 12345, child);
    p.session().options.option.Mechanism_Reaction = 8;
    UpdateCommandActions(child, {target, own, nobody});
    EXPECT_FALSE(target->isEnabled());
    EXPECT_TRUE(own->isEnabled());
    EXPECT_FALSE(nobody->isEnabled());
    p.session().options.option.Mechanism_Reaction = 0;
    UpdateCommandActions(child, {target});
    EXPECT_TRUE(target->isEnabled());
    delete child;
    delete dialog;
}

TEST(MainWindowCommands, PostedRefreshesRunAfterTheSentOnesAndDieWithTheirWindow)
{
    StartedProgram p;
    TMainWindow* w = p.window();
    std::vector<std::string> log;
    // Note each refresh as it starts and ends, then let the main window do it.
    w->addCommandTable()
        .on(kCmSynchroniseState, [&log, w] {
            log.push_back("18877 begins");
            w->SynchroniseState();
            log.push_back("18877 ends");
        })
        .on(kCmRefreshSetupPanel, [&log, w] {
            log.push_back("26209");
            w->CmUpdateSetupPanel();
        });
    // A dialog's OK: the state now, the panel when the events before it are done.
    auto* dialog = new FakeDialog(w, 0);
    dialog->onOk = [dialog, &log] {
        PostToMainWindow(kCmRefreshSetupPanel);
        SendToMainWindow(kCmSynchroniseState);
        log.push_back("OK done");
        dialog->CloseWindow(IDOK);
    };
    dialog->Create();
    dialog->accept();
    EXPECT_EQ(log, (std::vector<std::string>{"18877 begins", "18877 ends", "OK done"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"18877 begins", "18877 ends", "OK done", "26209"}));

    // A command posted to a window that closes before it runs is dropped: it does not reach the main
    // window through the closed window's parents either.
    LeaveOutDialogs(p, {14700});
    auto* child = new Window(w);
    PostCommand(child, 19977);
    delete child;
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.messages().empty());
    auto* kept = new Window(w);
    PostCommand(kept, 19977);
    QCoreApplication::processEvents();
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, kNotBuiltCaption);
    delete kept;
}

TEST(MainWindowCommands, RefreshCommandsReachTheViews)
{
    StartedProgram p;
    TMainWindow* w = p.window();
    ASSERT_NE(w->scheme(), nullptr);
    std::vector<int> panel, chart, scheme;
    // Each view notes what it gets before its own handler runs.
    w->setupPanel()->addCommandTable().onRange(26000, 27999, [&panel](int id) { panel.push_back(id); });
    w->chart()->addCommandTable().onRange(200, 26999, [&chart](int id) { chart.push_back(id); });
    w->scheme()->addCommandTable().onRange(26000, 26999, [&scheme](int id) { scheme.push_back(id); });

    struct Row {
        int id;
        std::vector<int> panel, chart, scheme;
    };
    const Row rows[] = {
        {26204, {}, {26201}, {}},
        {221, {}, {211}, {}},
        {229, {}, {219}, {}},
        {26209, {26209}, {}, {26210}},
        {26210, {}, {}, {26210}},
        {26202, {26202}, {}, {}},
        {26203, {26202}, {}, {}},
        {19060, {26202, 26277, 27456}, {}, {}},
        {26208, {}, {26201}, {}},   // the store emptied, the chart redrawn
        {26277, {26202, 26277, 27456}, {26201}, {26210}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        panel.clear();
        chart.clear();
        scheme.clear();
        EXPECT_TRUE(SendCommand(w, row.id));
        EXPECT_EQ(panel, row.panel);
        EXPECT_EQ(chart, row.chart);
        EXPECT_EQ(scheme, row.scheme);
    }
    EXPECT_TRUE(p.messages().empty());
}

// "Comments" edits the configuration's comment; "User Cross Sections from File" opens the file dialog on
// the list in memory, whose plot button draws that list on the chart of nuclides.
TEST(MainWindowCommands, CommentsAndTheUserCrossSectionFileOpenTheirDialogs)
{
    StartedProgram p;
    Session& s = p.session();
    s.options.paths.commentText = "48Ca on Be";
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<TCommentsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->resourceId(), TCommentsDlg::kSingleLine);
        EXPECT_EQ(CellText(dialog, TCommentsDlg::kText), "48Ca on Be");
        // Wide enough for its caption, which the title bar would cut otherwise: the caption in a bold face
        // a fifth larger than the window's text, beside an icon and three buttons of 32 px.
        QFont bold = QApplication::font("QWorkspaceTitleBar");
        bold.setBold(true);
        EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) * 6 / 5 + 4 * 32);
        FindControl<QLineEdit>(dialog, TCommentsDlg::kText)->setText(QStringLiteral("48Ca on Be, run 2"));
        dialog->accept();
    });
    p.menu().action(24342)->trigger();
    EXPECT_EQ(s.options.paths.commentText, "48Ca on Be, run 2");

    s.options.option.Display_CrossSection_FitFile = 1;
    s.options.option.Mechanism_Reaction = 0;
    if (!s.nuclear.crossSectionFile)
        s.nuclear.crossSectionFile = std::make_unique<CSfile>();
    CSfile& file = *s.nuclear.crossSectionFile;
    file.Clear();
    file.AddOrUpdate(Celement(6, 6, 6, 0), 12.5, 0.0, 0);
    file.AddOrUpdate(Celement(7, 7, 7, 0), 3.0, 0.0, 0);
    file.AddOrUpdate(Celement(8, 8, 8, 0), 1.0, 0.0, 3);
    p.menu().updateAll();
    QAction* action = p.menu().action(18858);
    ASSERT_TRUE(action->isEnabled());
    QPointer<TGraph> chart;
    WhenModalShows([&chart](QWidget* modal) {
        auto* dialog = qobject_cast<TCSfileDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Cross section file");
        EXPECT_EQ(CellText(dialog, csfilecell::kMechanismCount), "2");
        EXPECT_EQ(CellText(dialog, csfilecell::kTotalCount), "3");
        QTest::mouseClick(dialog->control(csfilecell::kPlot), Qt::LeftButton);
        const QList<TGraph*> charts = dialog->findChildren<TGraph*>();
        if (!charts.isEmpty())
            chart = charts.front();
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->plotTitle, "Cross-sections");
        EXPECT_EQ(chart->Plot(0)->count(), 2);   // the two items of the current mechanism
        dialog->reject();
    });
    action->trigger();
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(file.Count(), 3);
}
