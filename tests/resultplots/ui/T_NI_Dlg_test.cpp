// The choice before the fission-fragment excitation functions: how the stored mode and count open, the
// coupling of the intermediate results to a single isotope, what OK and Cancel leave, and the dialog as
// the Coulomb-fission dialog opens it through the program's registry.
#include "resultplots/ui/T_NI_Dlg.h"

#include "app/dialog_registrations.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using Ni = T_NI_Dlg;

namespace {

void clickNi(Ni& dialog, int id) { test::ClickButtonBox(dialog.control<QAbstractButton>(id)); }
QComboBox* countList(Ni& dialog) { return dialog.control<QComboBox>(Ni::kCountList); }

} // namespace

TEST(T_NI_Dlg, OpensOnTheStoredModeAndCount)
{
    struct Row {
        const char* what;
        int mode, count;
        int checkedShow, checkedCount;
        const char* listed;
        bool countControlsEnabled, listEnabled;
        int countAfter;   // what the opening itself writes back
    };
    const Row rows[] = {
        {"the start: final results of all isotopes", 0, 0, Ni::kFinalOnly, Ni::kAllIsotopes, "All", true, false, 0},
        {"a stored 7", 0, 7, Ni::kFinalOnly, Ni::kUsersNumber, "7", true, true, 7},
        {"intermediate results: one isotope, greyed", 1, 7, Ni::kWithIntermediate, Ni::kUsersNumber, "1", false,
         false, 1},
        {"a count past the list: its last entry", 0, 25, Ni::kFinalOnly, Ni::kUsersNumber, "19", true, true, 25},
        {"a negative count: all isotopes", 0, -3, Ni::kFinalOnly, Ni::kAllIsotopes, "All", true, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int mode = row.mode, count = row.count;
        Ni dialog(nullptr, &mode, &count, "238U");
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Excitation functions plot (fission)");
        EXPECT_EQ(CellText(&dialog, Ni::kFragmentName), "238U");
        EXPECT_TRUE(IsChecked(&dialog, row.checkedShow));
        EXPECT_TRUE(IsChecked(&dialog, row.checkedCount));
        ASSERT_EQ(countList(dialog)->count(), 20);
        EXPECT_EQ(countList(dialog)->currentText(), row.listed);
        EXPECT_EQ(dialog.control(Ni::kAllIsotopes)->isEnabled(), row.countControlsEnabled);
        EXPECT_EQ(dialog.control(Ni::kUsersNumber)->isEnabled(), row.countControlsEnabled);
        EXPECT_EQ(countList(dialog)->isEnabled(), row.listEnabled);
        EXPECT_EQ(mode, row.mode);
        EXPECT_EQ(count, row.countAfter);
        dialog.reject();
    }
}

TEST(T_NI_Dlg, IntermediateResultsForceOneIsotopeUntilFinalResultsAreChosenAgain)
{
    int mode = 0, count = 0;
    Ni dialog(nullptr, &mode, &count, "238U");
    dialog.show();
    clickNi(dialog, Ni::kWithIntermediate);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(IsChecked(&dialog, Ni::kUsersNumber));
    EXPECT_FALSE(IsChecked(&dialog, Ni::kAllIsotopes));
    EXPECT_EQ(countList(dialog)->currentText(), "1");
    for (const int id : {Ni::kAllIsotopes, Ni::kUsersNumber, Ni::kCountList})
        EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;

    // Back to the final results: the count controls come back on the user's number.
    clickNi(dialog, Ni::kFinalOnly);
    EXPECT_EQ(mode, 0);
    for (const int id : {Ni::kAllIsotopes, Ni::kUsersNumber, Ni::kCountList})
        EXPECT_TRUE(dialog.control(id)->isEnabled()) << id;
    countList(dialog)->setCurrentIndex(12);
    dialog.accept();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(count, 12);
}

TEST(T_NI_Dlg, OkTakesTheCountFromTheList)
{
    struct Row {
        const char* what;
        int storedCount;
        int radio;      // clicked first, 0 none
        int listIndex;  // chosen in the list afterwards, -1 none
        int expected;
    };
    const Row rows[] = {
        {"user's number with \"All\" selected gives all isotopes", 7, 0, 0, 0},
        {"user's number 5", 7, 0, 5, 5},
        {"\"all isotopes\" selects \"All\" and greys the list", 7, Ni::kAllIsotopes, -1, 0},
        {"back to the user's number, then 19", 0, Ni::kUsersNumber, 19, 19},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int mode = 0, count = row.storedCount;
        Ni dialog(nullptr, &mode, &count, "238U");
        dialog.show();
        if (row.radio)
            clickNi(dialog, row.radio);
        if (row.radio == Ni::kAllIsotopes) {
            EXPECT_EQ(countList(dialog)->currentText(), "All");
            EXPECT_FALSE(countList(dialog)->isEnabled());
        }
        if (row.radio == Ni::kUsersNumber) {
            EXPECT_TRUE(countList(dialog)->isEnabled());
        }
        if (row.listIndex >= 0)
            countList(dialog)->setCurrentIndex(row.listIndex);
        QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(count, row.expected);
        EXPECT_EQ(mode, 0);
    }
}

// The clicks write both values as they happen, so Cancel keeps what they wrote; a count only chosen in the
// list is taken by OK alone.
TEST(T_NI_Dlg, CancelKeepsWhatTheClicksWrote)
{
    {
        int mode = 0, count = 7;
        Ni dialog(nullptr, &mode, &count, "238U");
        dialog.show();
        countList(dialog)->setCurrentIndex(3);
        QTest::mouseClick(dialog.control(IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDCANCEL);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(count, 7);
    }
    {
        int mode = 0, count = 7;
        Ni dialog(nullptr, &mode, &count, "238U");
        dialog.show();
        clickNi(dialog, Ni::kWithIntermediate);
        dialog.reject();
        EXPECT_EQ(dialog.result(), IDCANCEL);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(count, 1);
    }
}

TEST(T_NI_Dlg, RegisteredOnTheRunsChoiceWithTheCurrentFragment)
{
    ScopedSession session;
    Session& s = session.state();
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(92, 146, 92);
    FragmentExcitationChoice& choice = s.options.calculators.FragmentExcitationPlotChoice;
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(Ni::kResource));

    std::string shownName;
    QImage shot;
    test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<Ni*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownName = CellText(dialog, Ni::kFragmentName);
        shot = test::Screenshot(*dialog, "fission-excitation-choice");
        clickNi(*dialog, Ni::kUsersNumber);
        countList(*dialog)->setCurrentIndex(4);
        dialog->accept();
    });
    EXPECT_EQ(registry.Open(Ni::kResource, {nullptr, s}), IDOK);
    EXPECT_EQ(shownName, SelectedFragment(s.lineSetup).Name());
    EXPECT_EQ(choice, (FragmentExcitationChoice{0, 4}));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 300);
}
