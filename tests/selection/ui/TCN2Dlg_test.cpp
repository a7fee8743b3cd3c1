// The nucleus-with-charge-states dialog and its reaction-list variant as the user meets them, and a
// screenshot of the dialog on the shipped sample document.
#include "selection/ui/TCN2Dlg.h"

#include "nucleus_dialog_fixture.h"
#include "beamline/selected_fragment.h"
#include "platform/ui/controls.h"
#include "selection/ui/TCN2reactDlg.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"
#include "../../platform/ui/ui_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;
using test::NucleusDialogTest;
using test::click;
using test::typeOver;

namespace {

using Lines = std::vector<std::string>;

Lines chargeLines(const QWidget& dlg)
{
    Lines lines;
    if (auto* list = FindControl<QComboBox>(&dlg, TCN2Dlg::kChargeList))
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->itemText(i).toStdString());
    return lines;
}

// A test reaches the protected hooks through this.
class ProbedTCN2Dlg : public TCN2Dlg {
public:
    using TCN2Dlg::TCN2Dlg;
    int beforeReadCells = 0, afterReadCells = 0;
protected:
    void BeforeReadCells() override { ++beforeReadCells; }
    void AfterReadCells() override { ++afterReadCells; }
};

constexpr int kReactionResource = 1055;   // the Monte Carlo dialog's, which carries the reaction list

} // namespace

TEST_F(NucleusDialogTest, ChargeListFollowsTheNucleus)
{
    addDipole(2);
    Creglage fragment(state().options.option, 20, 28, 20);
    TCN2Dlg dlg(nullptr, state().options, state().lineSetup, fragment, nullptr, 0, nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Choose nucleus");
    EXPECT_EQ(chargeLines(dlg), Lines{"20+   D1"});   // the caller's charge states, as they were
    EXPECT_EQ(FindControl<QComboBox>(&dlg, TCN2Dlg::kChargeList)->currentIndex(), 0);

    struct Row { const char* what; int cell; const char* typed; Lines lines; const char* status; } rows[] = {
        {"Z 50 with two electrons at D1", 532, "50", {"48+   D1"}, "ERROR!!"},   // A 48 is below Z
        {"and its A", 530, "120", {"48+   D1"}, "Stable"},
        {"Z 2: at least 1+", 532, "2", {"1+   D1"}, "Doesn't exist!"},   // 120He
        {"and its A", 530, "4", {"1+   D1"}, "Stable"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        typeOver(dlg, row.cell, row.typed);
        EXPECT_EQ(chargeLines(dlg), row.lines);
        EXPECT_EQ(CellText(&dlg, 536), row.status);
    }
    dlg.reject();
    EXPECT_TRUE(fragment.HasZA(48, 20));
}

TEST_F(NucleusDialogTest, ALineWithoutRigidityBlocksHasNoChargeStates)
{
    Creglage fragment(state().options.option, 20, 28, 20);
    TCN2Dlg dlg(nullptr, state().options, state().lineSetup, fragment, nullptr, 0, nullptr);
    dlg.show();
    EXPECT_EQ(chargeLines(dlg), Lines{"No charge states"});
    EXPECT_EQ(CellText(&dlg, 536), "Stable");
}

TEST_F(NucleusDialogTest, AChargeStateAboveZIsABadEntry)
{
    addDipole(0);
    Creglage fragment(state().options.option, 20, 28, 20);
    fragment.SetQ(30);
    ProbedTCN2Dlg dlg(nullptr, state().options, state().lineSetup, fragment, nullptr, 0, nullptr);
    dlg.show();
    EXPECT_EQ(CellText(&dlg, 536), "ERROR!!");
    EXPECT_EQ(dlg.GetNucleusState(), -1);
    EXPECT_GT(dlg.afterReadCells, 0);
    EXPECT_EQ(dlg.beforeReadCells, 0);
}

TEST_F(NucleusDialogTest, SetEditsTheChargeStatesWhenTheyAreOn)
{
    addDipole(2);
    Creglage fragment(state().options.option, 20, 28, 20);
    struct Row { const char* what; int chargeStates; bool editor; bool enabled; } rows[] = {
        {"charge states off", 0, true, false},
        {"charge states on", 1, true, true},
        {"no editor in this build", 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state().options.option.Display_ChargeState = row.chargeStates;
        TCN2Dlg dlg(nullptr, state().options, state().lineSetup, fragment, nullptr, 0, nullptr);
        if (row.editor)
            dlg.SetChargeStateEditor([](TCN2Dlg&) { return IDCANCEL; });
        dlg.show();
        EXPECT_EQ(dlg.control(TCN2Dlg::kSetButton)->isEnabled(), row.enabled);
    }

    // The editor works on the dialog's fragment; the list shows what it left when it answers IDOK.
    state().options.option.Display_ChargeState = 1;
    int answer = IDCANCEL;
    TCN2Dlg dlg(nullptr, state().options, state().lineSetup, fragment, nullptr, 0, nullptr);
    dlg.SetChargeStateEditor([&answer](TCN2Dlg& d) {
        d.Fragment().SetChargeState(0, 17);
        return answer;
    });
    dlg.show();
    QTest::mouseClick(dlg.control(TCN2Dlg::kSetButton), Qt::LeftButton);
    EXPECT_EQ(chargeLines(dlg), Lines{"20+   D1"});
    answer = IDOK;
    QTest::mouseClick(dlg.control(TCN2Dlg::kSetButton), Qt::LeftButton);
    EXPECT_EQ(chargeLines(dlg), Lines{"17+   D1"});

    // OK hands the fragment with its charge states to the caller and to the current fragment.
    QTest::mouseClick(dlg.control(IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(fragment.GetChargeState(0), 17);
    EXPECT_TRUE(current().HasZA(48, 20));
    EXPECT_EQ(current().GetChargeState(0), 17);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.log, (std::vector<int>{kCmRefreshMenuTexts, kCmChartAtCurrentFragment}));
}

TEST_F(NucleusDialogTest, ReactionListAndTheKeptChoice)
{
    Creglage fragment(state().options.option, 20, 28, 20);
    int& choice = state().calculation.ReactionChoice;
    const auto reactionList = [](QWidget& dlg) { return FindControl<QComboBox>(&dlg, TCN2reactDlg::kReactionList); };

    // The first opening starts at the current mechanism; the target alone lists eight entries.
    state().options.option.Mechanism_Reaction = 3;
    {
        TCN2reactDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr, kReactionResource);
        dlg.show();
        ASSERT_EQ(reactionList(dlg)->count(), 8);
        EXPECT_EQ(reactionList(dlg)->itemText(7), "Two body reaction");
        EXPECT_EQ(reactionList(dlg)->currentIndex(), 3);
        EXPECT_EQ(choice, 3);
    }
    // A stored choice of secondary target 2 with only one secondary target: entry 0, choice 0.
    addSecondaryTarget();
    choice = 10;
    {
        TCN2reactDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr, kReactionResource);
        dlg.show();
        ASSERT_EQ(reactionList(dlg)->count(), 9);
        EXPECT_EQ(reactionList(dlg)->currentIndex(), 0);
        EXPECT_EQ(choice, 0);
        // The user chooses the last entry, "Secondary Target ~1".
        reactionList(dlg)->setFocus();
        QTest::keyClick(reactionList(dlg), Qt::Key_End);
        EXPECT_EQ(reactionList(dlg)->currentText(), "Secondary Target ~1");
        EXPECT_EQ(choice, 9);
        dlg.reject();   // the choice is kept whatever the end
    }
    {
        TCN2reactDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr, kReactionResource);
        dlg.show();
        EXPECT_EQ(reactionList(dlg)->currentIndex(), 8);
        EXPECT_EQ(choice, 9);
    }
}

// A dialog opened on a session that is not the one installed (a second document, a test of its own) reads
// that session's options and line and writes its choice there; the installed session is left alone.
TEST_F(NucleusDialogTest, TheDialogsWorkOnTheSessionTheyAreGiven)
{
    addDipole(2);   // the installed session: charge states on, one rigidity block
    state().calculation.ReactionChoice = -1;
    const Creglage installedBefore = current();

    Session other;
    BuildGlobalState(other, LineAtStart::PermanentBlocksOnly);
    InitStartupTables(other);
    other.options.option.Display_ChargeState = 0;
    other.options.option.Mechanism_Reaction = 2;
    other.calculation.ReactionChoice = -1;

    Creglage fragment(state().options.option, 20, 28, 20);
    {
        TCN2Dlg dlg(nullptr, other.options, other.lineSetup, fragment, nullptr, 0, nullptr);
        dlg.SetChargeStateEditor([](TCN2Dlg&) { return IDCANCEL; });
        dlg.show();
        EXPECT_EQ(chargeLines(dlg), Lines{"No charge states"});        // its line has no dipole
        EXPECT_FALSE(dlg.control(TCN2Dlg::kSetButton)->isEnabled());   // its charge states are off
        typeOver(dlg, 532, "50");
        typeOver(dlg, 530, "120");
        QTest::mouseClick(dlg.control(IDOK), Qt::LeftButton);
        ASSERT_EQ(dlg.result(), IDOK);
    }
    EXPECT_TRUE(SelectedFragment(other.lineSetup).HasZA(120, 50));
    EXPECT_TRUE(current().HasZA(installedBefore.GetA(), installedBefore.GetZ()));

    {
        TCN2reactDlg dlg(nullptr, other, fragment, nullptr, 0, nullptr, kReactionResource);
        dlg.show();
        EXPECT_EQ(other.calculation.ReactionChoice, 2);   // started at its own mechanism
    }
    EXPECT_EQ(state().calculation.ReactionChoice, -1);
}

TEST_F(NucleusDialogTest, ScreenshotOnTheSampleDocument)
{
    // The shipped sample (48Ca on Be, two dipoles and a Wien filter behind the stripper, fully stripped
    // fragments), opened as the user opens it; the user then asks for its setting fragment, 42S.
    const std::filesystem::path sample = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> loaded = DocumentText::Load(sample);
    ASSERT_TRUE(loaded) << loaded.error.message;
    DocumentFileContext context = DocumentFileContextOf(state());
    const Result<int> read = ReadDocumentFile(context, *loaded.value, filekind::kDocument,
                                              loaded.value->VersionNumber().value_or(0), false);
    ASSERT_TRUE(read) << read.error.message;
    ASSERT_TRUE(state().lineSetup.settingFragment->HasZA(42, 16));
    Creglage& fragment = current();
    fragment.Assign(*state().lineSetup.settingFragment);
    TCN2Dlg dlg(nullptr, state().options, state().lineSetup, fragment, nullptr, 0, nullptr);
    dlg.SetChargeStateEditor([](TCN2Dlg&) { return IDCANCEL; });
    dlg.show();
    EXPECT_EQ(chargeLines(dlg), (Lines{"16+   Dipole 1", "16+   Dipole 2", "16+   Wien"}));
    EXPECT_EQ(CellText(&dlg, 536), "Beta- decay");
    EXPECT_FALSE(dlg.control(TCN2Dlg::kSetButton)->isEnabled());   // the sample keeps charge states off

    const QImage shot = test::Screenshot(dlg, "choose-nucleus-with-charge-states");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), dlg.size());
    const QColor background = dlg.palette().color(QPalette::Window);
    const auto inkOf = [&](int id) {
        QWidget* w = dlg.control(id);
        const QRect area(w->mapTo(&dlg, QPoint(0, 0)), w->size());
        return test::InkIn(shot, area.adjusted(2, 2, -2, -2), background);
    };
    EXPECT_GT(inkOf(536), 100);                  // the status text
    EXPECT_GT(inkOf(TCN2Dlg::kChargeList), 100); // the charge list's first line
    EXPECT_GT(inkOf(530), 20);                   // the cells show the nucleus
    EXPECT_GT(inkOf(IDOK), 100);                 // the buttons are drawn
    EXPECT_GT(inkOf(TCNSDlg::kChartButtonClose), 100);
    // Everything lies inside the dialog: the controls are laid out, none on top of another.
    for (const int id : {530, 531, 532, 536, int(TCN2Dlg::kChargeList), int(IDOK), int(IDCANCEL)}) {
        QWidget* w = dlg.control(id);
        EXPECT_TRUE(dlg.rect().contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()))) << id;
    }
    const QRect status(dlg.control(536)->mapTo(&dlg, QPoint(0, 0)), dlg.control(536)->size());
    const QRect list(dlg.control(TCN2Dlg::kChargeList)->mapTo(&dlg, QPoint(0, 0)),
                     dlg.control(TCN2Dlg::kChargeList)->size());
    EXPECT_FALSE(status.intersects(list));
}
