// The ideal-magnet window, offscreen by control ids: the derived values while the user types, the types'
// cells, the matrix button rule, the report window, and one window for every request of the menu command.
#include "dialogs/optics/ui/TIdealMagnetDlg.h"

#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// The hooks are declared before the object that installs them, because members are built in this
// order and destroyed in reverse: the installed reference stays valid until it is withdrawn.
struct IdealMagnetDialogTest : ::testing::Test {
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TempDir folder;

    std::unique_ptr<TIdealMagnetDlg> open()
    {
        auto dialog = std::make_unique<TIdealMagnetDlg>(nullptr, TIdealMagnetDlg::kResource, folder.path().string());
        dialog->show();
        return dialog;
    }
    static void type(TIdealMagnetDlg& d, int id, const char* text)
    {
        // setText emits textChanged but neither textEdited nor editingFinished, so checks made
        // right after it need a dialog that recalculates on every text change.
        FindControl<QLineEdit>(&d, id)->setText(QString::fromUtf8(text));
    }
    static bool enabled(TIdealMagnetDlg& d, int id) { return FindControl(&d, id)->isEnabled(); }
};

} // namespace

TEST_F(IdealMagnetDialogTest, DefaultsShowTheBendAndAngleZeroDisablesTheMatrices)
{
    auto dialog = open();
    EXPECT_TRUE(IsChecked(dialog.get(), TIdealMagnetDlg::kBending));
    EXPECT_TRUE(IsChecked(dialog.get(), TIdealMagnetDlg::kSecondOrder));
    EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kAngle), "19.0854");
    EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kRadius), "3.002");
    // The curvature is the inverse radius, 1 / 3.0021 = 0.3331, and the strength shown below
    // equals its square here, 0.111.
    EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kCurvature), "0.3331");
    EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kStrength), "0.111");
    // The record keeps more digits than the cell, 3.0021 against the 3.002 on display.
    EXPECT_NEAR(dialog->record().radius, 3.0021, 1e-4);
    EXPECT_TRUE(enabled(*dialog, TIdealMagnetDlg::kMatrices));
    EXPECT_TRUE(enabled(*dialog, TIdealMagnetDlg::kAngle));
    EXPECT_FALSE(enabled(*dialog, TIdealMagnetDlg::kBrho));

    // A zero angle leaves the bend without a usable radius, so the derived cells carry a message
    // instead of numbers and the matrices cannot be requested.
    type(*dialog, TIdealMagnetDlg::kAngle, "0");
    for (int id : {TIdealMagnetDlg::kRadius, TIdealMagnetDlg::kStrength, TIdealMagnetDlg::kStrengthY,
                   TIdealMagnetDlg::kCurvature})
        EXPECT_EQ(CellText(dialog.get(), id), "wrong Angle") << id;
    EXPECT_FALSE(enabled(*dialog, TIdealMagnetDlg::kMatrices));
    type(*dialog, TIdealMagnetDlg::kAngle, "-30");
    EXPECT_TRUE(enabled(*dialog, TIdealMagnetDlg::kMatrices));
    // For a negative angle the radius stays positive and the curvature h carries the direction of
    // the bend. Code that needs the sign has to take it from h.
    EXPECT_GT(dialog->record().radius, 0.0);
    EXPECT_LT(dialog->record().h, 0.0);
    dialog->reject();
}

TEST_F(IdealMagnetDialogTest, QuadrupoleAndSextupoleZeroTheIndicesAndTakeTheirOwnCells)
{
    struct Row {
        int radio;
        const char* strength;
        const char* letter;
        const char* curvature;
    };
    auto dialog = open();
    // A field index other than zero is put in first, so the 0 expected after the click on the
    // quadrupole is a real reset.
    type(*dialog, TIdealMagnetDlg::kN, "0.5");
    // Quadrupole: 10 kG over 10 cm at 2 Tm gives kx2 = 5; sextupole at 3.336 Tm ks = 0.2998.
    for (const Row& row : {Row{TIdealMagnetDlg::kQuadrupole, "5", "q", "wrong N"},
                           Row{TIdealMagnetDlg::kSextupole, "0.2998", "s", "wrong beta"}}) {
        SCOPED_TRACE(row.letter);
        FindControl<QRadioButton>(dialog.get(), row.radio)->click();
        EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kN), "0");
        EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kBeta), "0");
        EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kIndexLetter), row.letter);
        EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kRadius), " ");
        EXPECT_FALSE(enabled(*dialog, TIdealMagnetDlg::kN));
        EXPECT_TRUE(enabled(*dialog, TIdealMagnetDlg::kBrho));
        EXPECT_FALSE(FindControl(dialog.get(), TIdealMagnetDlg::kCurvature)->isVisible());
        // Typing the rigidity also brings the recalculation that the strength check needs. For the
        // quadrupole, 10 kG is 1 T, over 0.1 m it gives 10 T/m, and divided by 2 Tm that is 5. The
        // sextupole figure equals 1 / 3.336.
        type(*dialog, TIdealMagnetDlg::kBrho, row.radio == TIdealMagnetDlg::kQuadrupole ? "2" : "3.336");
        // The next update sees n and beta 0 (writing them brought none).
        EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kStrength), row.strength);
        // The curvature cell is hidden for these magnets but is still written, so its text can be
        // read although the user does not see it.
        EXPECT_EQ(CellText(dialog.get(), TIdealMagnetDlg::kCurvature), row.curvature);
        // A magnet without bend holds a tiny curvature instead of zero, so a comparison of h with
        // 0 does not recognise it.
        EXPECT_DOUBLE_EQ(dialog->record().h, 1e-12);
    }
    dialog->reject();
}

TEST_F(IdealMagnetDialogTest, ReportEndsAfterTheFirstOrderWithoutTheSecondOrderBox)
{
    auto dialog = open();
    SetChecked(dialog.get(), TIdealMagnetDlg::kSecondOrder, false);
    dialog->EvCommand(TIdealMagnetDlg::kMatrices);
    TListWin* report = dialog->report();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle().toStdString(), TIdealMagnetDlg::kReportTitle);
    const std::vector<std::string>& lines = report->lines().lines();
    // Guards the accesses below, to the second line and to the last but one; on a short report
    // they would run outside the vector.
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[1], "Bending magnet");
    EXPECT_EQ(lines[lines.size() - 2], std::string(87, '-'));
    // The length of the first-order report is the base for the count below, so lines added to the
    // first order need no change there.
    const std::size_t firstOrderLines = lines.size();

    // The default button lists them too, here with the second order.
    SetChecked(dialog.get(), TIdealMagnetDlg::kSecondOrder, true);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());   // Calculate does not close the window
    // A second request makes a new report window instead of refilling the one already open.
    ASSERT_NE(dialog->report(), report);
    // The second order adds exactly 43 lines; a change to that part of the report has to change
    // this number too.
    EXPECT_EQ(dialog->report()->lines().lines().size(), firstOrderLines + 43);
    dialog->reject();
}

TEST_F(IdealMagnetDialogTest, SecondMenuRequestRaisesTheOpenWindow)
{
    Session session;
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    // Opening returns IDOK while the window stays up, so the result means that it was opened and
    // not that the user confirmed it.
    ASSERT_EQ(registry.Open(TIdealMagnetDlg::kResource, {nullptr, session}), IDOK);
    Dialog* first = registry.OpenDialog(TIdealMagnetDlg::kResource);
    ASSERT_NE(first, nullptr);
    // The typed length marks this window: one built afresh by the second request would show its
    // default again.
    FindControl<QLineEdit>(first, TIdealMagnetDlg::kLength)->setText("2");
    ASSERT_EQ(registry.Open(TIdealMagnetDlg::kResource, {nullptr, session}), IDOK);
    EXPECT_EQ(registry.OpenDialog(TIdealMagnetDlg::kResource), first);
    EXPECT_EQ(CellText(first, TIdealMagnetDlg::kLength), "2");   // the same window, as the user left it
    registry.Close(TIdealMagnetDlg::kResource);
    // Pending events are processed first, so a close that finishes through the event loop has
    // taken effect before the registry is asked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(registry.IsOpen(TIdealMagnetDlg::kResource));
}
