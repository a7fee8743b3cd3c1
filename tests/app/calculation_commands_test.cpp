// The calculation commands and the questions for a nucleus as the user meets them in the started program:
// the choose-nucleus dialogs through the dialog registry (scripted stand-ins that edit the nucleus they are
// given), a transport that records what reaches it, the running program's user hooks (input held off, ESC)
// with scripted message boxes, and the progress window of a loop.
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "app/MainWindowCalculationRun.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/window_commands.h"
#include "plot/ui/TGraph2.h"
#include "numerics/distribution.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/energy_distributions.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"
#include "views/sample_document_runs.h"
#include "views/ui/TMyGauge.h"
#include "views/ui/TShowSetup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// How a scripted choose-nucleus dialog ends: OK with a nucleus, cancel, or the pick answer.
struct DialogEnd {
    enum Kind { Ok, Cancel, Pick } kind = Cancel;
    int Z = 0, N = 0;
};

// What the dialogs were opened with, and how each is to end, in turn.
struct DialogScript {
    std::vector<DialogEnd> ends;
    struct Opened {
        int resource;
        std::string caption;
        int mode;
        int Z, N;   // the nucleus it was given
        int blockIndex;
    };
    std::vector<Opened> opened;
};

// A choose-nucleus dialog that ends as scripted as soon as it shows, after editing the nucleus it was
// given, as the program's dialogs do.
class ScriptedChooseDialog : public Dialog {
public:
    ScriptedChooseDialog(QWidget* parent, int resource, NucleusChoice& choice, DialogEnd end)
        : Dialog(parent, resource), m_choice(choice), m_end(end)
    {
    }

protected:
    void SetupWindow() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                switch (m_end.kind) {
                case DialogEnd::Ok:
                    m_choice.nucleus->SetNucleusFullyStripped(m_end.Z, m_end.N, m_end.Z);
                    accept();
                    break;
                case DialogEnd::Pick:
                    m_choice.answer = NucleusChoice::kPickOnChart;
                    CloseWindow(IDCANCEL);
                    break;
                case DialogEnd::Cancel: reject(); break;
                }
            },
            Qt::QueuedConnection);
    }

private:
    NucleusChoice& m_choice;
    DialogEnd m_end;
};

void registerScripted(TMainWindow& window, DialogScript& script, int resource,
                      DialogRegistry::Mode mode = DialogRegistry::Mode::Modal)
{
    window.dialogRegistry().Register(resource, "Scripted", mode, [&script, resource](const DialogRequest& r) -> Dialog* {
        const NucleusChoice& c = *r.choice;
        script.opened.push_back({resource, c.caption, c.mode, c.nucleus->GetZ(), c.nucleus->GetN(), c.blockIndex});
        DialogEnd end;
        if (!script.ends.empty()) {
            end = script.ends.front();
            script.ends.erase(script.ends.begin());
        }
        return new ScriptedChooseDialog(r.parent, resource, *r.choice, end);
    });
}

// Lets every fragment through and stores it, recording the nuclei in turn; `during` runs inside each call
// (where the user acts while the calculation runs).
class RecordingTransport : public FragmentTransport {
public:
    std::vector<std::pair<int, int>> nuclei;
    std::function<void(int call)> during;

    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        nuclei.emplace_back(fragment.GetZ(), fragment.GetN());
        StoreCalculatedFragment(fragment);
        if (during)
            during(static_cast<int>(nuclei.size()));
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage& fragment, int strip) override
    {
        return ProductionStepEnergies(fragment, strip != 0);
    }
};

// The running program's hooks, with the message boxes answered from a script.
class ScriptedQtHooks : public QtUserHooks {
public:
    std::vector<int> answers;
    std::vector<ScriptedUserHooks::Message> messages;
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override
    {
        int answer = DefaultMessageBoxAnswer(style);
        if (!answers.empty()) {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        messages.push_back({caption, text, style, answer});
        return answer;
    }
};

QAction* toolAction(const TFrame& frame, int id)
{
    for (QAction* action : frame.toolBar()->actions())
        if (CommandIdOf(action) == id)
            return action;
    return nullptr;
}

QToolButton* toolButton(const TFrame& frame, int id)
{
    QAction* action = toolAction(frame, id);
    return action ? qobject_cast<QToolButton*>(frame.toolBar()->widgetForAction(action)) : nullptr;
}

TMyGauge* shownGauge()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* gauge = qobject_cast<TMyGauge*>(w); gauge && gauge->isVisible())
            return gauge;
    return nullptr;
}

// The started program with a recording transport and the two dialogs of the calculation commands.
struct CalculationProgram {
    StartedProgram p;
    DialogScript script;
    RecordingTransport* transport = new RecordingTransport;

    CalculationProgram()
    {
        p.session().calculation.transport.reset(transport);
        registerScripted(*p.window(), script, 1020);
        registerScripted(*p.window(), script, 1007);
    }
    Session& s() { return p.session(); }
    Creglage& selected() { return SelectedFragment(s().lineSetup); }
    int stored() const { return CalculatedFragments().Top() + 1; }
    void selectMechanisms(int current, std::initializer_list<int> mechanisms)
    {
        s().options.option.Mechanism_Reaction = current;
        s().options.MechanismMask = 0;
        for (const int m : mechanisms)
            s().options.MechanismMask |= 1u << m;
    }
};

} // namespace

TEST(CalculationCommands, OneNucleusCalculatesTheChosenNucleus)
{
    CalculationProgram c;
    c.selectMechanisms(0, {0});
    c.script.ends = {{DialogEnd::Ok, 18, 28}};
    c.p.menu().action(18869)->trigger();
    ASSERT_EQ(c.script.opened.size(), 1u);
    EXPECT_EQ(c.script.opened[0].caption, "Choose nucleus");
    EXPECT_EQ(c.transport->nuclei, (std::vector<std::pair<int, int>>{{18, 28}}));
    EXPECT_EQ(c.stored(), 1);
    EXPECT_EQ(c.p.frame()->countGadget()->text().trimmed(), QStringLiteral("Ncalc=1"));
    EXPECT_TRUE(c.p.messages().empty());

    // Cancelled: nothing more.
    c.script.ends = {{DialogEnd::Cancel}};
    c.p.menu().action(18869)->trigger();
    EXPECT_EQ(c.transport->nuclei.size(), 1u);

    // The pick answer, and the chart (which cannot pick yet) cancels the pick: the question fails.
    c.script.ends = {{DialogEnd::Pick}};
    c.p.menu().action(18869)->trigger();
    EXPECT_EQ(c.script.opened.size(), 3u);
    EXPECT_EQ(c.transport->nuclei.size(), 1u);
}

// A run in the charge-state optimisation's debugging mode leaves its counters; the command that ran it
// opens the statistics window (8754) once the calculation is over, and only then.
TEST(CalculationCommands, TheOptimisationCountersOpenTheirStatisticsAfterTheRun)
{
    for (const bool debugging : {true, false}) {
        SCOPED_TRACE(debugging);
        CalculationProgram c;
        c.selectMechanisms(0, {0});
        c.script.ends = {{DialogEnd::Ok, 18, 28}};
        bool openedDuringTheRun = false;
        c.transport->during = [&](int) {
            if (debugging)
                c.s().calculation.chargeStateOptimizationReport = std::make_unique<ChargeStateOptimization>(0, 1);
            for (const auto& opened : c.p.window()->dialogs)
                openedDuringTheRun |= opened.first == 8754;
        };
        c.p.window()->dialogs.clear();
        c.p.menu().action(18869)->trigger();
        ASSERT_EQ(c.transport->nuclei.size(), 1u);
        int statistics = 0;
        for (const auto& opened : c.p.window()->dialogs)
            statistics += opened.first == 8754 ? 1 : 0;
        EXPECT_EQ(statistics, debugging ? 1 : 0);
        EXPECT_FALSE(openedDuringTheRun);
    }
}

TEST(CalculationCommands, WithoutTheChooseDialogTheUserIsTold)
{
    StartedProgram p;   // this build's registry: no choose-nucleus dialog yet
    if (p.window()->dialogRegistry().IsRegistered(1020))
        GTEST_SKIP() << "the choose-nucleus dialog is built";
    auto* transport = new RecordingTransport;
    p.session().calculation.transport.reset(transport);
    p.menu().action(18869)->trigger();
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, NotAvailableText(1020));
    EXPECT_TRUE(transport->nuclei.empty());
}

TEST(CalculationCommands, AnAreaRunsUnderItsProgressWindowAndHoldsOffTheUser)
{
    CalculationProgram c;
    ScriptedQtHooks hooks;
    ScopedUserHooks installed(hooks);
    hooks.answers = {IDYES};                   // to "Do you really want to cancel calculations?"
    TFrame& frame = *c.p.frame();
    TShowSetup& panel = *c.p.window()->setupPanel();

    // Coulomb fission with fragmentation beside it: two mechanisms a nucleus, and the projectile (48Ca)
    // inside the area gets its primary beam first. Z 20..19, N 28..27.
    c.selectMechanisms(3, {0, 3});
    c.s().options.option.Mechanism_CrossSection = 1;
    c.script.ends = {{DialogEnd::Ok, 19, 27}, {DialogEnd::Ok, 20, 28}};
    const int panelRefreshes = panel.refreshCount();

    struct During {
        int percent = -1;
        std::string message;
        int stored = 0;
        bool areaEnabled = true, clearEnabled = true;
        int panelRefreshes = 0;
    };
    std::vector<During> seen;
    QImage shot;
    c.transport->during = [&](int call) {
        During d;
        if (TMyGauge* gauge = shownGauge()) {
            d.percent = FindControl<QProgressBar>(gauge, TMyGauge::kBarId)->value();
            d.message = gauge->message().value_or("");
            if (call == 4)
                shot = Screenshot(*gauge, "calculation-progress-window");
        }
        d.stored = c.stored();
        d.areaEnabled = toolAction(frame, 18870)->isEnabled();
        d.clearEnabled = toolAction(frame, 18875)->isEnabled();
        d.panelRefreshes = panel.refreshCount();
        seen.push_back(d);
        if (call == 2) {
            // The user clicks "Clear all previous calculations" and the area button, a window posts the
            // set-up panel's refresh twice, and the clear command arrives as another window sends it and
            // from the menu.
            QTest::mouseClick(toolButton(frame, 18875), Qt::LeftButton);
            QTest::mouseClick(toolButton(frame, 18870), Qt::LeftButton);
            PostToMainWindow(kCmRefreshSetupPanel);
            PostToMainWindow(kCmRefreshSetupPanel);
            EXPECT_TRUE(SendCommand(&frame, 18875));
            c.p.menu().action(18875)->trigger();
        }
        if (call == 3)
            QTest::keyClick(&frame, Qt::Key_Escape);   // during the first mechanism of 47Ca
    };
    QTest::mouseClick(toolButton(frame, 18870), Qt::LeftButton);

    // The beam, then 48Ca and 47Ca with fragmentation and Coulomb fission (the beam's fragmentation entry
    // is already stored); ESC lets 47Ca finish and nothing after it starts.
    EXPECT_EQ(c.transport->nuclei, (std::vector<std::pair<int, int>>{{20, 28}, {20, 28}, {20, 27}, {20, 27}}));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Cancel?");
    EXPECT_EQ(hooks.messages[0].text, "Do you really want to cancel calculations?");

    // While it ran: the progress window moved on and named the nucleus; the commands that change the
    // experiment or start a calculation were greyed and did nothing; the panel's refresh waited.
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_FALSE(seen[i].areaEnabled);
        EXPECT_FALSE(seen[i].clearEnabled);
        EXPECT_EQ(seen[i].stored, static_cast<int>(i) + 1) << "the store was not emptied under the loop";
        EXPECT_EQ(seen[i].panelRefreshes, seen[0].panelRefreshes);   // the closed corner dialogs' refresh
    }                                                                 // came before the loop
    EXPECT_EQ(seen[1].percent, 25);
    EXPECT_EQ(seen[1].message, "48Ca");
    EXPECT_EQ(seen[3].percent, 50);
    EXPECT_EQ(seen[3].message, "47Ca");
    ASSERT_FALSE(shot.isNull());
    const QColor background(176, 216, 224);
    EXPECT_EQ(shot.pixelColor(2, 2), background);
    EXPECT_GT(InkIn(shot, QRect(0, 38, 300, 22), background), 20);   // the nucleus on the message line
    // Half the bar is filled: its left quarter and right quarter look different.
    const QColor filled = shot.pixelColor(5 + 285 / 4, 80), empty = shot.pixelColor(5 + 3 * 285 / 4, 80);
    EXPECT_NE(filled, empty);

    // Afterwards: the window is gone, the held refresh ran once (the menu texts' 26202 at the end only lays
    // the panel out again), beside the one after the corner dialogs closed, every swapped setting is back,
    // and the user's input counts again.
    EXPECT_EQ(shownGauge(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.refreshCount(), panelRefreshes + 2);
    EXPECT_EQ(c.s().options.option.Mechanism_Reaction, 3);
    EXPECT_EQ(c.s().options.option.Mechanism_CrossSection, 1);
    EXPECT_FALSE(c.s().calculation.QuietFlag);
    EXPECT_FALSE(c.s().calculation.StopFlag);
    EXPECT_EQ(c.s().calculation.BusyCount, 0);
    EXPECT_FALSE(c.p.window()->calculationRunning());
    EXPECT_EQ(c.stored(), 4);
    frame.UpdateToolBar();
    ASSERT_TRUE(toolAction(frame, 18875)->isEnabled());
    QTest::mouseClick(toolButton(frame, 18875), Qt::LeftButton);
    EXPECT_EQ(c.stored(), 0);
}

TEST(CalculationCommands, AStateRefreshSentDuringALoopRunsOnceAtItsEnd)
{
    CalculationProgram c;
    c.selectMechanisms(0, {0});
    c.s().options.option.Display_ShowTime = 1;
    c.script.ends = {{DialogEnd::Ok, 18, 28}, {DialogEnd::Ok, 18, 26}};
    std::vector<int> storedDuring;
    c.transport->during = [&](int call) {
        storedDuring.push_back(c.stored());
        if (call == 1) {
            EXPECT_TRUE(SendCommand(c.p.window(), kCmSynchroniseState));   // as a dialog's OK sends it
            EXPECT_TRUE(SendCommand(c.p.window(), kCmSynchroniseState));
        }
    };
    EXPECT_TRUE(SendCommand(c.p.frame(), 18870));
    EXPECT_EQ(storedDuring, (std::vector<int>{1, 2, 3}));
    // The synchronisation cleared the rates once the loop was over.
    EXPECT_EQ(c.stored(), 0);
    // The whole area was done: the elapsed-time window was asked for.
    ASSERT_FALSE(c.p.window()->dialogs.empty());
    EXPECT_EQ(c.p.window()->dialogs.back().first, 8753);
}

// The elapsed-time window follows an area run only when the run went through to its end and [Display]
// "ShowTime" is on; it gets the run's seconds.
TEST(CalculationCommands, TheElapsedTimeFollowsOnlyAWholeAreaWithShowTimeOn)
{
    struct Row {
        const char* what;
        int showTime;
        bool cancel;   // ESC during the first nucleus, and "Yes" to the question
        bool shown;
    };
    const Row rows[] = {
        {"the whole area", 1, false, true},
        {"cancelled", 1, true, false},
        {"ShowTime off", 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalculationProgram c;
        ScriptedQtHooks hooks;
        ScopedUserHooks installed(hooks);
        hooks.answers = {IDYES};
        c.selectMechanisms(0, {0});
        c.s().options.option.Display_ShowTime = row.showTime;
        c.script.ends = {{DialogEnd::Ok, 18, 28}, {DialogEnd::Ok, 18, 26}};
        if (row.cancel)
            c.transport->during = [&c](int call) {
                if (call == 1)
                    QTest::keyClick(c.p.frame(), Qt::Key_Escape);
            };
        c.p.window()->dialogs.clear();
        EXPECT_TRUE(SendCommand(c.p.frame(), 18870));
        EXPECT_EQ(c.transport->nuclei.size(), row.cancel ? 1u : 3u);
        std::vector<int> seconds;
        for (const auto& [resource, argument] : c.p.window()->dialogs)
            if (resource == 8753)
                seconds.push_back(argument);
        ASSERT_EQ(seconds.size(), row.shown ? 1u : 0u);
        if (row.shown) {
            EXPECT_GE(seconds[0], 0);
            EXPECT_LT(seconds[0], 60);
        }
    }
}

TEST(NucleusChoiceCommands, EachQuestionOpensItsDialogOnTheRightNucleus)
{
    struct Row {
        const char* what;
        int command;
        int mechanism;
        int resource;                  // the dialog it opens
        std::vector<DialogEnd> ends;
        const char* caption;
        int mode;
        bool startsAtSettingFragment;  // the dialog opens on a copy of the setting fragment
        int dialogs;                   // how often the dialog opened
        std::pair<int, int> selected;  // the selected fragment afterwards ({0, 0}: the setting fragment)
        bool ratesCleared;
    };
    const Row rows[] = {
        {"209: one pick and no reopening", 209, 0, 1020, {{DialogEnd::Pick}}, "Choose nucleus", 0, false, 1, {18, 26}, false},
        {"210 chosen", 210, 0, 1007, {{DialogEnd::Ok, 50, 82}}, "Choose nucleus", 1, false, 1, {50, 82}, false},
        {"210 cancelled: hydrogen-1", 210, 0, 1007, {{DialogEnd::Cancel}}, "Choose nucleus", 1, false, 1, {1, 0}, false},
        {"210 after a cancelled pick: opened again", 210, 0, 1007, {{DialogEnd::Pick}, {DialogEnd::Ok, 8, 8}},
         "Choose nucleus", 1, false, 2, {8, 8}, false},
        {"29708", 29708, 0, 1052, {{DialogEnd::Cancel}}, "Optimum charge state combination", 0, true, 1, {0, 0}, false},
        {"18021 with fragmentation, OK", 18021, 0, 1044, {{DialogEnd::Ok, 20, 28}}, "", 0, true, 1, {20, 28}, true},
        {"18021 with another mechanism, cancelled", 18021, 3, 22001, {{DialogEnd::Cancel}}, "", 0, true, 1, {0, 0}, false},
        {"19976, OK", 19976, 0, 11600, {{DialogEnd::Ok, 20, 28}}, "", 0, true, 1, {20, 28}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalculationProgram c;
        registerScripted(*c.p.window(), c.script, row.resource);
        c.s().options.option.Mechanism_Reaction = row.mechanism;
        c.selected().SetNucleusFullyStripped(18, 26, 18);
        StoreCalculatedFragment(Ccalc(16, 16));
        c.script.ends = row.ends;
        EXPECT_TRUE(SendCommand(c.p.frame(), row.command));
        ASSERT_EQ(static_cast<int>(c.script.opened.size()), row.dialogs);
        const auto& first = c.script.opened[0];
        const Creglage& setting = *c.s().lineSetup.settingFragment;
        const std::pair<int, int> settingNucleus{setting.GetZ(), setting.GetN()};
        EXPECT_EQ(first.resource, row.resource);
        EXPECT_EQ(first.caption, row.caption);
        EXPECT_EQ(first.mode, row.mode);
        EXPECT_EQ(std::make_pair(first.Z, first.N), row.startsAtSettingFragment ? settingNucleus
                                                                                 : std::make_pair(18, 26));
        EXPECT_EQ(std::make_pair(c.selected().GetZ(), c.selected().GetN()),
                  row.selected == std::make_pair(0, 0) ? settingNucleus : row.selected);
        if (!row.startsAtSettingFragment) {
            EXPECT_EQ(c.selected().GetChargeState(0), c.selected().GetZ());   // fully stripped
        }
        EXPECT_EQ(c.stored() == 0, row.ratesCleared);
    }
}

TEST(NucleusChoiceCommands, TheMonteCarloDialogOpensOnceForTheSettingFragment)
{
    CalculationProgram c;
    registerScripted(*c.p.window(), c.script, TMainWindow::kMonteCarloDialog, DialogRegistry::Mode::Modeless);
    c.script.ends = {{DialogEnd::Cancel}};
    TMainWindow& window = *c.p.window();
    // The fixed item "Stripper" (41302) is block 1; while the dialog is open another request does nothing.
    window.TMainWindow::CmMonteCarlo(41302);
    window.TMainWindow::CmMonteCarlo(41303);
    ASSERT_EQ(c.script.opened.size(), 1u);
    EXPECT_EQ(c.script.opened[0].caption, "Monte Carlo calculation of fragment transmission");
    EXPECT_EQ(c.script.opened[0].mode, 1);
    EXPECT_EQ(c.script.opened[0].blockIndex, 1);
    const Creglage& setting = *c.s().lineSetup.settingFragment;
    EXPECT_EQ(std::make_pair(c.script.opened[0].Z, c.script.opened[0].N), std::make_pair(setting.GetZ(), setting.GetN()));
    window.dialogRegistry().Close(TMainWindow::kMonteCarloDialog);
}

TEST(CalculationCommands, TheIdentificationPlotNeedsTransmittedFragments)
{
    CalculationProgram c;
    c.selectMechanisms(0, {0});
    c.s().options.option.plotScope = 1;
    c.s().lineSetup.settingFragment->SetNucleusFullyStripped(18, 28, 18);
    // Nothing gets through: the setting fragment is calculated, then the message.
    c.transport->during = [](int) { ClearCalculatedFragments(); };
    EXPECT_TRUE(SendCommand(c.p.frame(), 29010));
    EXPECT_EQ(c.transport->nuclei, (std::vector<std::pair<int, int>>{{18, 28}}));
    ASSERT_EQ(c.p.messages().size(), 1u);
    EXPECT_EQ(c.p.messages()[0].text, "Number of transmitted \n\r fragments is equal to 0");

    // With fragments stored, the identification window of kind 3 (dE-dE2) opens over them; the default line's
    // detectors have no thickness, which the window repairs and reports, naming the detector, before it closes.
    c.p.messages().clear();
    c.transport->during = nullptr;
    StoreCalculatedFragment(Ccalc(16, 16));
    StoreCalculatedFragment(Ccalc(17, 18));
    EXPECT_TRUE(SendCommand(c.p.frame(), 29013));
    const TGraph2* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* graph = dynamic_cast<TGraph2*>(w))
            window = graph;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->identKind, 3);
    EXPECT_EQ(window->fragmentCount, 2);
    ASSERT_EQ(c.p.messages().size(), 1u);
    EXPECT_EQ(c.p.messages()[0].text,
              "One of dE-detectors thickness\n\r has been changed !\n\rdE2-detector M2 (Material 2): 100 micron");
}

TEST(CalculationCommands, TheClearCommands)
{
    CalculationProgram c;
    StoreCalculatedFragment(Ccalc(18, 26));
    StoreCalculatedFragment(Ccalc(16, 16));
    // 28878: the results of a chosen nucleus.
    c.script.ends = {{DialogEnd::Ok, 18, 26}};
    EXPECT_TRUE(SendCommand(c.p.frame(), 28878));
    ASSERT_EQ(c.script.opened.size(), 1u);
    EXPECT_EQ(c.script.opened[0].caption, "Erase trans.calculations for:");
    ASSERT_EQ(c.stored(), 1);
    EXPECT_EQ(CalculatedFragments().Entry(0).GetZ(), 16);

    // 28877: every rate, and the secondary-reaction curves of both stores.
    SecondaryReactionStores& stores = c.s().calculation.secondaryReactions;
    for (auto* store : {&stores.curves, &stores.curvesNoShrink}) {
        if (!*store)
            *store = std::make_unique<Base_SR>(store == &stores.curves ? 1 : 0);
        const distribution curve(0.0, 100.0, 8, "trans");
        ASSERT_GE((*store)->Add(Ccalc(16, 16), curve), 0);
    }
    EXPECT_TRUE(SendCommand(c.p.frame(), 28877));
    EXPECT_EQ(c.stored(), 0);
    EXPECT_EQ(stores.curves->GetCount(), 0);
    EXPECT_EQ(stores.curvesNoShrink->GetCount(), 0);
    EXPECT_EQ(stores.curves->GetShrinkCheck(), 1);
    EXPECT_TRUE(c.p.messages().empty());
}

// The threads setting ([Calculation] Threads) as the main window's calculation steps read it when a loop
// asks for worker sessions: 1 keeps the loop on this thread, 0 (or less) takes every core of the machine,
// another number at most that many threads: a session for each, the calling thread's included (it
// calculates too); never more than the nuclei before the last, which the program's own session calculates,
// and none for a single worker. The sessions given are set up as the program's own.
TEST(CalculationThreads, TheSettingDecidesTheWorkerSessions)
{
    StartedProgram p;
    Session& s = p.session();
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    MainWindowCalculationRun run(*p.window());
    struct Row {
        const char* what;
        int setting, nuclei, workers;
    };
    const Row rows[] = {
        {"one thread: the serial path", 1, 50, 0},
        {"every core", 0, 50, cores > 1 ? std::min(cores, 49) : 0},
        {"a negative setting: every core", -3, 50, cores > 1 ? std::min(cores, 49) : 0},
        {"three threads on any machine", 3, 50, 3},
        {"more threads than nuclei", 6, 3, 2},
        {"two nuclei: one worker, the serial path", 6, 2, 0},
        {"one nucleus", 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s.options.values.Calculation_Threads = row.setting;
        const std::vector<Session*> workers = run.WorkerSessions(row.nuclei);
        ASSERT_EQ(static_cast<int>(workers.size()), row.workers);
        for (Session* worker : workers) {
            ASSERT_NE(worker, nullptr);
            EXPECT_NE(worker, &s);
            EXPECT_EQ(worker->lineSetup.projectile->GetZ(), s.lineSetup.projectile->GetZ());
            EXPECT_EQ(worker->lineSetup.projectile->GetEnergy(), s.lineSetup.projectile->GetEnergy());
            EXPECT_EQ(worker->options.values.Calculation_Threads, row.setting);
        }
    }
    EXPECT_FALSE(p.frame()->statusBar()->currentMessage().contains(QStringLiteral("one thread")))
        << "a worker session failed";
}

// The area command from the tool bar, with the program's own transport: every core and one thread store
// the same entries bit for bit. The started program's line holds values a document file rounds (with the
// file's digits the rate of 39Ar moved by 0.26 % on the workers) and cumulative matrices its window made
// (a line read without them transported with unit matrices).
TEST(CalculationThreads, AnAreaOnEveryCoreStoresWhatOneThreadStores)
{
    const auto area = [](int threads) {
        StartedProgram p;
        DialogScript script;
        registerScripted(*p.window(), script, 1020);
        registerScripted(*p.window(), script, 1007);
        Session& s = p.session();
        s.options.values.Calculation_Threads = threads;
        s.options.option.Mechanism_Reaction = 0;   // fragmentation alone: the nuclei may go to workers
        s.options.MechanismMask = 1u;
        script.ends = {{DialogEnd::Ok, 17, 19}, {DialogEnd::Ok, 18, 21}};   // 36Cl .. 39Ar, six nuclei
        QTest::mouseClick(toolButton(*p.frame(), 18870), Qt::LeftButton);
        EXPECT_TRUE(p.messages().empty());
        EXPECT_EQ(script.opened.size(), 2u);
        return StoreValuesOf(s);
    };
    const auto serial = area(1);
    ASSERT_GE(serial.size(), 3u);   // most of the six pass the line
    EXPECT_EQ(area(0), serial);
}
