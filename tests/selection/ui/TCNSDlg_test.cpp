// The choose-nucleus dialog and its ion variant as the user meets them: keys typed into the cells, the
// arrow, chart, OK and Cancel buttons clicked, the message boxes answered by script.
#include "selection/ui/TCNSDlg.h"

#include "app/dialog_registrations.h"
#include "nucdata/Cproj.h"
#include "platform/ui/DialogRegistry.h"
#include "entry_cases.h"
#include "nucleus_dialog_fixture.h"
#include "platform/ui/controls.h"
#include "selection/ui/TCN1Dlg.h"
#include "selection/ui/TCN2Dlg.h"
#include "support/screenshot.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"
#include "../../platform/ui/ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using test::NucleusDialogTest;
using test::click;
using test::typeOver;

namespace {

using Message = ScriptedUserHooks::Message;

std::string cellText(const QWidget& dlg, int id) { return CellText(&dlg, id); }

// Compares the boxes in order by caption, text and style. The fourth value of a Message, 0 in the
// expected ones here, is not compared.
bool sameMessages(const std::vector<Message>& got, const std::vector<Message>& expected)
{
    // The sizes must agree first, because the loop below indexes expected by the positions of got.
    if (got.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i].caption != expected[i].caption || got[i].text != expected[i].text
            || got[i].style != expected[i].style)
            return false;
    return true;
}

// The one box that OK may raise while still accepting the choice: its style is information, where
// the refusal of bad cells uses MB_ICONSTOP.
const Message kDoesNotExist{"ZEFO++ attention", "This isotope doesn't exist!", MB_ICONINFORMATION, 0};

} // namespace

// Each row makes one edit in a fresh dialog, checks the cells and the dialog's own nucleus, then
// presses OK. Rows whose status is the error text must be refused with nothing written; the others
// must reach the caller's nucleus, the current fragment and the main window.
TEST_F(NucleusDialogTest, CellsAndArrowsThenOk)
{
    for (const test::EntryCase& c : test::kEntryCases) {
        SCOPED_TRACE(c.what);
        // The hooks and the main window's log outlive a row, so without clearing them the exact
        // comparisons below would also see the boxes and commands of earlier rows.
        hooks.messages.clear();
        main.log.clear();
        Celement nucleus(c.Z, c.N, 0, 1);
        const Creglage currentBefore = current();
        // A start value that none of the checks expects. It shows that the constructor itself
        // writes kResultCancelled, so a dialog left by any way other than OK or a pick already
        // reads as cancelled.
        int result = -5;
        TCNSDlg dlg(nullptr, state().lineSetup, nucleus, "Choose nucleus", 10, &result);
        EXPECT_EQ(result, TCNSDlg::kResultCancelled);
        dlg.show();
        // A row with cell 0 describes a click on its button instead of typing.
        if (c.cell)
            typeOver(dlg, c.cell, c.typed);
        else
            click(dlg, c.button);
        // A null A, symbol or Zcell in a row means that the row makes no claim about that cell.
        // The status and the dialog's nucleus are checked in each row.
        if (c.A) {
            EXPECT_EQ(cellText(dlg, 530), c.A);
        }
        if (c.symbol) {
            EXPECT_EQ(cellText(dlg, 531), c.symbol);
        }
        if (c.Zcell) {
            EXPECT_EQ(cellText(dlg, 532), c.Zcell);
        }
        EXPECT_EQ(cellText(dlg, 536), c.status);
        // This is the dialog's working copy, which follows the edit at once. The caller's nucleus
        // is compared only after OK.
        EXPECT_EQ(dlg.nucleus().GetZ(), c.nucleusZ);
        EXPECT_EQ(dlg.nucleus().GetA(), c.nucleusA);

        click(dlg, IDOK);
        // Lets queued events run before the log is read, so that commands posted to the main
        // window are counted, and so that an empty log really means that none was sent.
        QCoreApplication::processEvents();
        if (std::string(c.status) == test::kError) {
            EXPECT_TRUE(sameMessages(hooks.messages, {Message{"Check cells!", c.problem, MB_ICONSTOP, 0}}))
                << (hooks.messages.empty() ? "" : hooks.messages[0].text);
            EXPECT_TRUE(dlg.isVisible());   // the dialog stays for the cells to be put right
            EXPECT_EQ(result, TCNSDlg::kResultCancelled);
            // GetCode gives Z * 1000 + N, so an untouched carbon-12 reads 6006.
            EXPECT_EQ(nucleus.GetCode(), c.Z * 1000 + c.N);
            EXPECT_TRUE(current().SameChargeStates(state().lineSetup.projectile.get(), currentBefore));
            EXPECT_TRUE(main.log.empty());
            // The refused dialog is still open. It is closed here, and the row ends before the
            // checks that hold only for an accepted choice.
            dlg.reject();
            continue;
        }
        // A nucleus that doesn't exist is no error: the user gets the information box, and the
        // checks below still expect the choice to be written.
        const bool exists = std::string(c.status) != "Doesn't exist!";
        EXPECT_TRUE(sameMessages(hooks.messages, exists ? std::vector<Message>{} : std::vector{kDoesNotExist}));
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(result, TCNSDlg::kResultOk);
        EXPECT_TRUE(nucleus.HasZA(c.nucleusA, c.nucleusZ));
        EXPECT_TRUE(current().HasZA(c.nucleusA, c.nucleusZ));
        // The expected vector takes its length from the current fragment, so the check holds for
        // any number of charge states: each must equal Z, which means fully stripped.
        EXPECT_EQ(current().ChargeStates(), std::vector<int>(current().ChargeStates().size(), c.nucleusZ));
        // The order counts too: the menu texts are refreshed before the chart is moved to the new
        // current fragment.
        EXPECT_EQ(main.log, (std::vector<int>{kCmRefreshMenuTexts, kCmChartAtCurrentFragment}));
    }
}

// The ion's q must stay within its Z. Too large a q is cut to Z (30 becomes 18 for argon), while 0
// is kept in the cell and flagged as an error. Typing a new A leaves q alone, but the arrows and a
// new symbol set it to the new nucleus's Z, even when, as with N-1, Z itself has not changed.
TEST_F(NucleusDialogTest, TheIonsChargeStateFollowsZ)
{
    struct Row {
        const char* what;
        int q;               // the caller's charge state of 40Ar
        int cell;            // typed into, or 0 for a click on button
        const char* typed;
        int button;
        const char* qCell, *status;
    } rows[] = {
        {"the caller's charge state shows", 10, 0, "", 0, "10", "Stable"},
        {"q 30 at Z 18 becomes 18", 18, 533, "30", 0, "18", "Stable"},
        {"q 0", 18, 533, "0", 0, "0", "ERROR!!"},
        {"a change of A keeps q", 10, 530, "36", 0, "10", "Stable"},
        {"Z+1 strips the ion fully", 10, 0, "", 9661, "19", "Stable"},
        {"N-1 too", 10, 0, "", 9662, "18", "Beta- decay"},
        {"a new symbol too", 10, 531, "Ca", 0, "20", "Stable"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Z 18 and N 22 make A 40; only the charge state differs between the rows.
        Celement ion(18, 22, row.q, 1);
        TCN1Dlg dlg(nullptr, state().lineSetup, ion, nullptr, 10, nullptr, false, 0);
        dlg.show();
        // The first row has neither a cell nor a button: it checks the dialog just as it opens.
        if (row.cell)
            typeOver(dlg, row.cell, row.typed);
        else if (row.button)
            click(dlg, row.button);
        EXPECT_EQ(cellText(dlg, 533), row.qCell);
        EXPECT_EQ(cellText(dlg, 536), row.status);
        // The dialog's nucleus carries the q that the cell shows, also in the "q 0" row, where the
        // status already says error.
        EXPECT_EQ(dlg.nucleus().GetQ(), std::stoi(row.qCell));
    }
}

// The mode decides which of two chart buttons is created: 535 for modes 0 and 2, 9665 for mode 1.
// Modes 10 and 11 create the same button as 0 and 1 but keep it hidden. The other button must be
// missing altogether, not merely invisible.
TEST_F(NucleusDialogTest, TheChartButtonByMode)
{
    struct Row { int mode; int shownId, absentId; bool visible; } rows[] = {
        {0, 535, 9665, true}, {1, 9665, 535, true}, {2, 535, 9665, true},
        {10, 535, 9665, false}, {11, 9665, 535, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        Celement nucleus(6, 6, 0, 1);
        TCNSDlg dlg(nullptr, state().lineSetup, nucleus, nullptr, row.mode, nullptr);
        dlg.show();
        // The next line dereferences this control, so a missing one has to end the test here.
        ASSERT_NE(dlg.control(row.shownId), nullptr);
        EXPECT_EQ(dlg.control(row.shownId)->isVisible(), row.visible);
        EXPECT_EQ(dlg.control(row.absentId), nullptr);
        EXPECT_EQ(dlg.windowTitle(), "Choose nucleus simple");   // no caption given: the resource's
    }
}

TEST_F(NucleusDialogTest, ChartButtonInModeZeroAsksTheCallerToPick)
{
    Celement nucleus(6, 6, 0, 1);
    const Creglage currentBefore = current();
    int result = -5;
    TCNSDlg dlg(nullptr, state().lineSetup, nucleus, "Choose nucleus", 0, &result);
    // Execute blocks until the dialog closes, so the user's actions have to be registered before
    // it is called; they run once the dialog is up.
    test::WhenModalShows([&](QWidget*) {
        typeOver(dlg, 532, "8");   // an edit the pick request must not hand over
        click(dlg, TCNSDlg::kChartButtonClose);
    });
    const int answer = dlg.Execute();
    // The pick answer has to differ from IDOK, or a caller testing for OK would take the unchanged
    // nucleus as a choice.
    EXPECT_NE(answer, IDOK);
    EXPECT_EQ(answer, TCNSDlg::kAnswerPickOnChart);
    EXPECT_EQ(result, TCNSDlg::kResultPickOnChart);
    // Still carbon-12: the 8 typed into the Z cell went no further than the dialog's own copy.
    EXPECT_EQ(nucleus.GetCode(), 6006);
    EXPECT_TRUE(current().SameChargeStates(state().lineSetup.projectile.get(), currentBefore));
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.log.empty());
}

TEST_F(NucleusDialogTest, CancelLeavesTheCallersNucleusAndTheCurrentFragment)
{
    Celement nucleus(6, 6, 0, 1);
    const Creglage currentBefore = current();
    int result = -5;
    TCNSDlg dlg(nullptr, state().lineSetup, nucleus, "Choose nucleus", 0, &result);
    test::WhenModalShows([&](QWidget*) {
        // Two edits by different routes, a typed symbol and the Z+1 arrow, so that Cancel has to
        // drop both kinds.
        typeOver(dlg, 531, "O");
        click(dlg, 9661);
        click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(result, TCNSDlg::kResultCancelled);
    EXPECT_EQ(nucleus.GetCode(), 6006);
    EXPECT_TRUE(current().SameChargeStates(state().lineSetup.projectile.get(), currentBefore));
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.log.empty());
}

TEST_F(NucleusDialogTest, ReturnPressesOkOrTheFocusedButton)
{
    // Shared by both blocks on purpose: the first leaves it at 6008, and the second checks that
    // Cancel keeps that value.
    Celement nucleus(6, 6, 0, 1);
    {
        TCNSDlg dlg(nullptr, state().lineSetup, nucleus, nullptr, 10, nullptr);
        test::WhenModalShows([&](QWidget*) {
            typeOver(dlg, 530, "14");
            QTest::keyClick(dlg.control(530), Qt::Key_Return);
        });
        EXPECT_EQ(dlg.Execute(), IDOK);
        // A 14 at Z 6 leaves N 8, hence 6 * 1000 + 8.
        EXPECT_EQ(nucleus.GetCode(), 6008);
        EXPECT_EQ(dlg.resultCode(), TCNSDlg::kResultOk);
    }
    {
        TCNSDlg dlg(nullptr, state().lineSetup, nucleus, nullptr, 10, nullptr);
        test::WhenModalShows([&](QWidget*) {
            // With the focus on an arrow, Return must press that arrow and leave the dialog open:
            // Z goes from 6 to 7. Had it pressed OK instead, Execute would return IDOK and the
            // nucleus would have changed.
            dlg.control(TCNSDlg::kZUp)->setFocus();
            QTest::keyClick(dlg.control(TCNSDlg::kZUp), Qt::Key_Return);
            EXPECT_EQ(CellText(&dlg, 532), "7");
            dlg.control(IDCANCEL)->setFocus();
            QTest::keyClick(dlg.control(IDCANCEL), Qt::Key_Return);
        });
        EXPECT_EQ(dlg.Execute(), IDCANCEL);
        EXPECT_EQ(nucleus.GetCode(), 6008);
    }
}

TEST_F(NucleusDialogTest, ShowEntryCellsHidesAndShowsThemTogether)
{
    const int together[] = {530, 531, 532, 536, 538, 539, 540, 541, 542, 543, 9660, 9661, 9662, 9663};
    for (const int mode : {0, 10}) {
        SCOPED_TRACE(mode);
        Celement nucleus(6, 6, 0, 1);
        TCNSDlg dlg(nullptr, state().lineSetup, nucleus, nullptr, mode, nullptr);
        dlg.show();
        // Hiding comes first because the dialog starts with the cells shown; the second pass then
        // proves that they come back.
        for (const bool show : {false, true}) {
            dlg.ShowEntryCells(show);
            for (const int id : together)
                EXPECT_EQ(dlg.control(id)->isVisible(), show) << id;
            // The chart button goes with them, but a dialog of mode 10 never shows it.
            EXPECT_EQ(dlg.control(TCNSDlg::kChartButtonClose)->isVisible(), show && mode == 0);
            EXPECT_TRUE(dlg.control(IDOK)->isVisible());
        }
    }
}

TEST_F(NucleusDialogTest, PickWhileTheDialogWaits)
{
    // Modeless: the dialog hides during the pick and comes back with the picked nucleus.
    main.pick = Celement(50, 82, 0, 1);
    Celement nucleus(6, 6, 0, 1);
    TCNSDlg dlg(nullptr, state().lineSetup, nucleus, nullptr, 1, nullptr);
    main.watched = &dlg;
    dlg.show();
    click(dlg, TCNSDlg::kChartButtonApply);
    // No events are processed before this check, so the pick command has to reach the main window
    // during the click itself.
    EXPECT_EQ(main.log, std::vector<int>{kCmPickOnChart});
    EXPECT_TRUE(main.watchedHiddenDuringPick);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(cellText(dlg, 530), "132");
    EXPECT_EQ(cellText(dlg, 531), "Sn");
    EXPECT_EQ(cellText(dlg, 532), "50");
    EXPECT_EQ(cellText(dlg, 536), "Beta- decay");
    EXPECT_EQ(nucleus.GetCode(), 6006);   // the caller's nucleus waits for OK

    // A cancelled pick brings back the dialog's own nucleus, which went to the current fragment.
    main.pick.reset();
    // The symbol goes first. The cells still show tin, and A 14 would be smaller than its Z of 50.
    typeOver(dlg, 531, "C");
    typeOver(dlg, 530, "14");
    click(dlg, TCNSDlg::kChartButtonApply);
    EXPECT_EQ(cellText(dlg, 531), "C");
    EXPECT_EQ(cellText(dlg, 530), "14");
    // The chart button writes the dialog's nucleus to the current fragment before asking for the
    // pick, without waiting for OK; that is why a cancelled pick still finds carbon-14 there.
    EXPECT_TRUE(current().HasZA(14, 6));
    dlg.reject();
}

TEST_F(NucleusDialogTest, PickWhileAModalIonDialogWaits)
{
    main.pick = Celement(50, 82, 0, 1);
    Celement ion(18, 22, 10, 1);
    TCN1Dlg dlg(nullptr, state().lineSetup, ion, nullptr, 1, nullptr, false, 0);
    main.watched = &dlg;
    // Set inside the nested handler and checked after Execute returns, so it stays false if the
    // dialog never comes back.
    bool backWithThePick = false;
    test::WhenModalShows([&](QWidget*) {
        // The inner handler must be registered before the click, since the click runs the pick and
        // makes the dialog modal again before it returns.
        test::WhenModalShows([&](QWidget* modal) {   // the dialog, modal again after the pick
            backWithThePick = modal == &dlg && cellText(dlg, 530) == "132" && cellText(dlg, 533) == "50";
            click(dlg, IDOK);
        });
        click(dlg, TCNSDlg::kChartButtonApply);
    });
    EXPECT_EQ(dlg.Execute(), IDOK);
    EXPECT_TRUE(main.watchedHiddenDuringPick);
    EXPECT_TRUE(backWithThePick);
    EXPECT_TRUE(ion.HasZA(132, 50));
    // The ion came in with q 10 and the pick carries q 0, yet the result is fully stripped at the
    // new Z.
    EXPECT_EQ(ion.GetQ(), 50);
}

TEST_F(NucleusDialogTest, TheRegistryOpensTheDialogsOnTheCurrentFragment)
{
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(TCNSDlg::kResource));
    ASSERT_TRUE(registry.IsRegistered(TCN2Dlg::kResource));

    // OK: the choice is in the current fragment.
    current().SetNucleusFullyStripped(6, 6, 6);
    test::WhenModalShows([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Choose nucleus");
        typeOver(*modal, 531, "O");
        typeOver(*modal, 530, "16");
        click(*modal, IDOK);
    });
    // The last value in the braces is the argument that selects the dialog's mode: 0 here, 1
    // further down.
    EXPECT_EQ(registry.Open(TCNSDlg::kResource, {nullptr, state(), 0}), IDOK);
    EXPECT_TRUE(current().HasZA(16, 8));

    // The chart button of mode 0: the loop picks, then opens the dialog again.
    test::WhenModalShows([](QWidget* modal) { click(*modal, TCNSDlg::kChartButtonClose); });
    // Called without the choose loop, Open simply hands back the pick answer; nothing is picked,
    // and oxygen-16 stays current.
    EXPECT_EQ(registry.Open(TCN2Dlg::kResource, {nullptr, state(), 0}), TCNSDlg::kAnswerPickOnChart);
    EXPECT_TRUE(current().HasZA(16, 8));

    // Mode 1 (the argument) picks with the dialog waiting.
    main.pick = Celement(28, 50, 0, 1);
    test::WhenModalShows([](QWidget* modal) {
        test::WhenModalShows([](QWidget* again) { click(*again, IDOK); });
        click(*modal, TCNSDlg::kChartButtonApply);
    });
    EXPECT_EQ(registry.Open(TCN2Dlg::kResource, {nullptr, state(), 1}), IDOK);
    EXPECT_TRUE(current().HasZA(78, 28));

    // "Set" opens the per-block charge-state editor from the registry, on top of the dialog.
    addDipole(2);
    // The final check expects no box at all, so any left from the earlier steps must go first.
    hooks.messages.clear();
    QString editorTitle;
    test::WhenModalShows([&editorTitle](QWidget* modal) {
        // The editor runs inside the click on the Set button. Its handler is therefore registered
        // beforehand, and the click on Cancel for the outer dialog runs only after the editor has
        // closed.
        test::WhenModalShows([&editorTitle](QWidget* editor) {
            editorTitle = editor->windowTitle();
            click(*editor, IDCANCEL);
        });
        click(*modal, TCN2Dlg::kSetButton);
        click(*modal, IDCANCEL);
    });
    EXPECT_EQ(registry.Open(TCN2Dlg::kResource, {nullptr, state(), 0}), IDCANCEL);
    EXPECT_EQ(editorTitle, "Charge states of the selected nucleus");
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(NucleusDialogTest, ScreenshotsOfTheNucleusAndTheIonDialog)
{
    // 40Ar, and the ion 40Ar10+: each cell shows its part of the nucleus, the status text is drawn, and the
    // controls are laid out side by side within the dialog.
    struct Row { const char* name; bool ion; std::vector<int> drawn; } rows[] = {
        {"choose-nucleus", false, {530, 531, 532, 536, 535, 9660, 9661, 9662, 9663, IDOK, IDCANCEL}},
        {"choose-ion", true, {530, 531, 532, 533, 536, 535, 9660, 9661, 9662, 9663, IDOK, IDCANCEL}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Celement nucleus(18, 22, 10, 1);
        std::unique_ptr<TCNSDlg> dlg;
        if (row.ion)
            dlg = std::make_unique<TCN1Dlg>(nullptr, state().lineSetup, nucleus, nullptr, 0, nullptr, false,
                                            0);
        else
            dlg = std::make_unique<TCNSDlg>(nullptr, state().lineSetup, nucleus, nullptr, 0, nullptr);
        dlg->show();
        EXPECT_EQ(cellText(*dlg, 536), "Stable");
        const QImage shot = test::Screenshot(*dlg, row.name);
        // The image must have the dialog's size, because widget rectangles are used below as pixel
        // positions in it.
        ASSERT_EQ(shot.size(), dlg->size());
        const QColor background = dlg->palette().color(QPalette::Window);
        std::vector<QRect> areas;
        for (const int id : row.drawn) {
            QWidget* w = dlg->control(id);
            ASSERT_NE(w, nullptr) << id;
            const QRect area(w->mapTo(dlg.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(dlg->rect().contains(area)) << id;
            // The area is shrunk by 2 pixels on each side, so that a control's outer edge does not
            // count as its drawn content.
            EXPECT_GT(test::InkIn(shot, area.adjusted(2, 2, -2, -2), background), 20) << id;
            // Comparing with the areas collected so far covers each pair of controls once.
            for (const QRect& other : areas)
                EXPECT_FALSE(area.intersects(other)) << id;
            areas.push_back(area);
        }
    }
}

TEST_F(NucleusDialogTest, ACallersQuestionRunsThroughTheRegisteredDialogs)
{
    // A caller's question (its own nucleus, caption and mode) in the caller's choose loop: the chart button
    // answers the pick, the loop picks and opens the dialog again on the picked nucleus, and OK ends it.
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    for (const int resource : {int(TCNSDlg::kResource), int(TCN2Dlg::kResource)}) {
        SCOPED_TRACE(resource);
        Creglage asked(state().options.option, 6, 6, 6);
        const Creglage currentBefore = current();
        NucleusChoice choice;
        choice.nucleus = &asked;
        choice.caption = "Fragment";
        int opened = 0, picks = 0;
        std::string reopenedOn;
        // The outer handler serves the first opening and the inner one the second, which the loop
        // makes only after the pick.
        test::WhenModalShows([&](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), "Fragment");
            test::WhenModalShows([&](QWidget* again) {
                reopenedOn = CellText(again, 530) + CellText(again, 531);
                click(*again, IDOK);
            });
            click(*modal, TCNSDlg::kChartButtonClose);
        });
        const int result = RunChooseLoop(
            choice, ChooseRules{}, false,
            [&](NucleusChoice& c) {
                ++opened;
                // The dialog receives the caller's question itself, so its answer comes back in
                // choice.answer.
                return registry.Open(resource, {nullptr, state(), c.mode, &c});
            },
            [&] {
                ++picks;
                // The answer has to be stored before the loop calls the pick, since the caller can
                // look at it there.
                EXPECT_EQ(choice.answer, NucleusChoice::kPickOnChart);
                // The pick answer changed nothing.
                EXPECT_TRUE(current().SameChargeStates(state().lineSetup.projectile.get(), currentBefore));
                asked.SetNucleusFullyStripped(50, 82, 50);
                // After this 1 the loop opens the dialog once more, now on tin-132, which gives
                // two openings for one pick.
                return 1;
            });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(picks, 1);
        EXPECT_EQ(reopenedOn, "132Sn");
        EXPECT_TRUE(asked.HasZA(132, 50));
        EXPECT_TRUE(current().HasZA(132, 50));
        EXPECT_EQ(choice.answer, TCNSDlg::kResultOk);
    }
}

// The dialog opened on a session that is not the installed one (a second document, a test of its own)
// makes its choice that session's current fragment and leaves the installed session's alone.
TEST_F(NucleusDialogTest, OkSetsTheCurrentFragmentOfTheSessionItIsGiven)
{
    const Creglage installedBefore = current();
    Session other;
    BuildGlobalState(other, LineAtStart::PermanentBlocksOnly);
    InitStartupTables(other);

    Celement nucleus(20, 28, 0, 1);
    {
        TCNSDlg dlg(nullptr, other.lineSetup, nucleus, nullptr, 10, nullptr);
        dlg.show();
        // Z is set first and A second. The A edit keeps Z, so the result is Z 50 with N 70.
        typeOver(dlg, 532, "50");
        typeOver(dlg, 530, "120");
        QTest::mouseClick(dlg.control(IDOK), Qt::LeftButton);
        ASSERT_EQ(dlg.result(), IDOK);
    }
    EXPECT_TRUE(nucleus.HasZA(120, 50));
    EXPECT_TRUE(SelectedFragment(other.lineSetup).HasZA(120, 50));
    // The installed session's fragment is compared with its value from before the second session
    // was built, so a write to the wrong session would show here.
    EXPECT_TRUE(current().HasZA(installedBefore.GetA(), installedBefore.GetZ()));
}

// Each chooser of the family edits a copy of the nucleus and writes the line set-up it is given, never the
// installed session's: Cancel and the close box leave the caller's nucleus and that line's current fragment
// as they were, OK puts the typed nucleus into both.
TEST_F(NucleusDialogTest, EachChooserWritesTheGivenLineOnlyOnOk)
{
    Session other;
    BuildGlobalState(other, LineAtStart::PermanentBlocksOnly);
    InitStartupTables(other);
    other.options.option.Display_ChargeState = 0;
    struct Chooser {
        const char* name;
        // Hides the choosers' different constructors, so that one loop can run them all through
        // the common Dialog type.
        std::function<std::unique_ptr<Dialog>(Creglage& nucleus)> open;
    };
    const Chooser choosers[] = {
        {"nucleus",
         [&](Creglage& n) {
             return std::make_unique<TCNSDlg>(nullptr, other.lineSetup, n, nullptr, 10, nullptr);
         }},
        {"ion",
         [&](Creglage& n) {
             return std::make_unique<TCN1Dlg>(nullptr, other.lineSetup, n, nullptr, 10, nullptr, false, 0);
         }},
        {"fragment",
         [&](Creglage& n) {
             return std::make_unique<TCN2Dlg>(nullptr, other.options, other.lineSetup, n, nullptr, 10,
                                              nullptr);
         }},
    };
    enum class End { Cancel, CloseBox, Ok };
    for (const Chooser& chooser : choosers) {
        for (const End end : {End::Cancel, End::CloseBox, End::Ok}) {
            // The number in the trace is the way out: 0 for Cancel, 1 for the close box, 2 for OK.
            SCOPED_TRACE(std::string(chooser.name) + " " + std::to_string(static_cast<int>(end)));
            // Set anew for each run, because the OK run leaves tin-120 in this line and the next
            // chooser has to start from calcium-48.
            SelectedFragment(other.lineSetup).SetNucleusFullyStripped(20, 28, 20);   // 48Ca
            const Creglage installedBefore = current();
            Creglage nucleus(other.options.option, 20, 28, 20);
            {
                std::unique_ptr<Dialog> dlg = chooser.open(nucleus);
                dlg->show();
                typeOver(*dlg, 532, "50");
                typeOver(*dlg, 530, "120");
                switch (end) {
                case End::Cancel: QTest::mouseClick(dlg->control(IDCANCEL), Qt::LeftButton); break;
                case End::CloseBox: dlg->close(); break;
                case End::Ok: QTest::mouseClick(dlg->control(IDOK), Qt::LeftButton); break;
                }
                // All three ways out close the dialog. It is also destroyed at the end of this
                // block, so the checks below read only what it left behind.
                EXPECT_FALSE(dlg->isVisible());
            }
            // Only OK gives the typed 120Sn; the other two ways must leave 48Ca in both the
            // caller's nucleus and the given line.
            const int Z = end == End::Ok ? 50 : 20, A = end == End::Ok ? 120 : 48;
            EXPECT_TRUE(nucleus.HasZA(A, Z));
            EXPECT_TRUE(SelectedFragment(other.lineSetup).HasZA(A, Z));
            EXPECT_TRUE(current().HasZA(installedBefore.GetA(), installedBefore.GetZ()));
        }
    }
}
