// The rotation and axis-shift dialogs on blocks behind D2 of the separator, driven offscreen by control
// ids with a main window that writes down its commands; with the registration of all the dialogs of the
// rotation, shift, fit and delay blocks.
#include "beamline/line_in_force.h"
#include "dialogs/optics/ui/TRotateDlg.h"
#include "dialogs/optics/ui/TShiftDlg.h"

#include "app/dialog_registrations.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "dialogs/optics/ui/TDelayDlg.h"
#include "dialogs/optics/ui/TDelayFileDlg.h"
#include "dialogs/optics/ui/TFitDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/window_commands.h"
#include "views/web_addresses.h"

#include "list_choice.h"
#include "optics_dialog_fixture.h"

#include <QComboBox>
#include <QRadioButton>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Both blocks are made by member initialisers that use only what the base fixture has already
// built. Dialogs opened from within the dialogs go through opener(), where a test's answer
// function plays the user and the resource numbers are gathered in opened.
struct TransformDialogTest : OpticsDialogTest {
    // The cast is not checked at run time, so kind has to be the kind of B. The line is laid out
    // again after each insertion, before the block is handed out.
    template <class B>
    B& addBlock(int kind, const char* name)
    {
        auto& block = static_cast<B&>(*CreateBlock(*session().lineSetup.line, kind, name, line.D2));
        line.Relayout();
        return block;
    }
    BLOCK_Rotate& rotation = addBlock<BLOCK_Rotate>(blockkind::kRotate, "O1");
    BLOCK_Shift& shift = addBlock<BLOCK_Shift>(blockkind::kShift, "H1");

    // The dialog works on the fixture's own rotation block, so a test can follow the stored angle
    // while the dialog is still open.
    std::unique_ptr<TRotateDlg> openRotation()
    {
        auto dialog = std::make_unique<TRotateDlg>(nullptr, rotation, TRotateDlg::kResource, opener());
        dialog->show();
        return dialog;
    }
    std::unique_ptr<TShiftDlg> openShift()
    {
        auto dialog = std::make_unique<TShiftDlg>(nullptr, shift, TShiftDlg::kResource, opener());
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(TransformDialogTest, RotationOpensOnTheStoredAngleOrOnZero)
{
    struct Row {
        double stored;
        int index;
        const char* shown;
    };
    // The rows also fix the order of the list: 0, -90, 90, 180. The last row stores 45, which the
    // list lacks, so the dialog opens on entry 0, just as it would for a true 0.
    for (const Row& row :
         {Row{90.0, 2, "90"}, Row{-90.0, 1, "-90"}, Row{180.0, 3, "180"}, Row{45.0, 0, "0"}}) {
        SCOPED_TRACE(row.stored);
        rotation.SetAngle(row.stored);
        auto dialog = openRotation();
        auto* list = FindControl<QComboBox>(dialog.get(), TRotateDlg::kAngleList);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentIndex(), row.index);
        EXPECT_EQ(list->currentText().toStdString(), row.shown);
        EXPECT_EQ(dialog->windowTitle(), "O1");
        dialog->reject();
        EXPECT_EQ(rotation.GetAngle(), row.stored);   // Cancel keeps even an angle the list lacks
    }
    // Four dialogs were cancelled by now, and not one of them has sent the main window a command.
    EXPECT_TRUE(commands().empty());
}

TEST_F(TransformDialogTest, RotationOkStoresTheChoiceAndTellsTheMainWindowBeforeItReturns)
{
    // An angle outside the list shows as 0, and OK stores what is shown: without any choice made,
    // the 45 becomes 0. Cancel, in the test above, leaves it alone.
    rotation.SetAngle(45.0);
    auto dialog = openRotation();
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(rotation.GetAngle(), 0.0);
    EXPECT_EQ(mainWindow.log,
              (std::vector<int>{kCmSynchroniseState, kCmRefreshSetupPanel}));   // sent, not posted

    auto again = openRotation();
    // Entry 1 is -90 degrees.
    ChooseInList(again.get(), TRotateDlg::kAngleList, 1);
    again->accept();
    EXPECT_EQ(rotation.GetAngle(), -90.0);
    EXPECT_NEAR(rotation.OwnMatrix()(kCoordX, kCoordY), -1.0, 1e-15);   // the matrix follows the angle
}

TEST_F(TransformDialogTest, RotationMatrixDialogSeesTheChoiceAndCancelRestoresTheOpeningAngle)
{
    rotation.SetAngle(180.0);
    // No entry of the list is -1, so a matrix dialog that was not opened would show up in the
    // check of seen.
    double seen = -1.0;
    answer = [&](int resource, BLOCK& block) {
        EXPECT_EQ(resource, TDOB::kMatrixDialog);
        seen = static_cast<BLOCK_Rotate&>(block).GetAngle();
        return IDOK;
    };
    auto dialog = openRotation();
    // Entry 2 is 90 degrees. The choice has to reach the block before the matrix dialog opens,
    // because that dialog is handed the block and not the list.
    ChooseInList(dialog.get(), TRotateDlg::kAngleList, 2);
    dialog->EvCommand(TDOB::kOpticalMatrix);
    EXPECT_EQ(seen, 90.0);
    // The OK of the inner dialog does not settle the angle: Cancel here still goes back to the 180
    // from before the opening, not to the 90 in between.
    dialog->reject();
    EXPECT_EQ(rotation.GetAngle(), 180.0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(TransformDialogTest, GeneralSettingsRenameTheCaptionOnlyAfterOk)
{
    answer = [](int resource, BLOCK& block) {
        EXPECT_EQ(resource, TDOB::kBlockOptionDialog);
        block.SetName("renamed", true);
        return IDOK;
    };
    auto rotationDialog = openRotation();
    rotationDialog->EvCommand(TDOB::kBlockOptions);
    EXPECT_EQ(rotationDialog->windowTitle(), "renamed");
    rotationDialog->reject();
    auto shiftDialog = openShift();
    // This one renames the block too but reports Cancel. The caption stays at H1, so it is the
    // result that decides and not the name found in the block.
    answer = [](int, BLOCK& block) {
        block.SetName("not taken", true);
        return IDCANCEL;
    };
    shiftDialog->EvCommand(TDOB::kBlockOptions);
    EXPECT_EQ(shiftDialog->windowTitle(), "H1");
    EXPECT_EQ(opened, (std::vector<int>{TDOB::kBlockOptionDialog, TDOB::kBlockOptionDialog}));
}

TEST_F(TransformDialogTest, ShiftUnitSwitchConvertsTheCopyAndOkStoresMillimetres)
{
    // The arguments run x, x angle, y, y angle, so this is a shift of -12 mm in y alone.
    shift.SetShift(0.0, 0.0, -12.0, 0.0);
    auto dialog = openShift();
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kOpticalMatrix)->isVisible());
    EXPECT_TRUE(IsChecked(dialog.get(), TShiftDlg::kMillimetre));
    TypeOver(dialog.get(), TShiftDlg::kShiftX, "5");
    // The switch takes along the number just typed as well as the untouched one: 5 mm becomes 0.5
    // cm and -12 mm becomes -1.2 cm.
    FindControl<QRadioButton>(dialog.get(), TShiftDlg::kCentimetre)->click();
    EXPECT_EQ(CellText(dialog.get(), TShiftDlg::kShiftX), "0.5");
    EXPECT_EQ(CellText(dialog.get(), TShiftDlg::kShiftY), "-1.2");
    EXPECT_EQ(CellText(dialog.get(), TShiftDlg::kUnitX), "cm");
    EXPECT_EQ(CellText(dialog.get(), TShiftDlg::kUnitY), "cm");
    EXPECT_EQ(shift.GetShiftX(), 0.0);   // only the copy changes while the dialog is open
    // OK is given while centimetres are showing. The copy is turned back first, so the block ends
    // with 5 and -12 in millimetres and with its unit set to match.
    dialog->accept();
    EXPECT_EQ(shift.Shift().GetUnits(), kUnitsMillimetre);
    EXPECT_DOUBLE_EQ(shift.GetShiftX(), 5.0);
    EXPECT_DOUBLE_EQ(shift.GetShiftY(), -12.0);
}

TEST_F(TransformDialogTest, ShiftKeepsFullPrecisionThroughUnitSwitchesItDidNotShow)
{
    shift.SetShift(1.234, 0.125, 0.0, 0.0);
    auto dialog = openShift();
    EXPECT_EQ(CellText(dialog.get(), TShiftDlg::kShiftX), "1.23");
    FindControl<QRadioButton>(dialog.get(), TShiftDlg::kCentimetre)->click();
    FindControl<QRadioButton>(dialog.get(), TShiftDlg::kMillimetre)->click();
    // The cells are rounded, the copy is not. Were OK to read back cells nobody typed in, 1.234
    // would become the 1.23 on show, or 1.2 after the detour through 0.12 cm.
    dialog->accept();
    EXPECT_NEAR(shift.GetShiftX(), 1.234, 1e-12);   // not the 0.12 cm shown in between
    EXPECT_DOUBLE_EQ(shift.GetAngleX(), 0.125);
}

TEST_F(TransformDialogTest, ShiftAnglesAreEchoedInDegrees)
{
    auto dialog = openShift();
    struct Row {
        int cell, echo;
        const char* typed;
        const char* degrees;
    };
    // Angles are typed in thousandths of a radian: 1000 is one radian or 57.296 degrees, shown as
    // 57.3, and -500 is -28.648, shown as -28.65. An empty cell counts as 0.
    for (const Row& row : {Row{TShiftDlg::kAngleX, TShiftDlg::kAngleXDegrees, "1000", "57.3"},
                           Row{TShiftDlg::kAngleY, TShiftDlg::kAngleYDegrees, "-500", "-28.65"},
                           Row{TShiftDlg::kAngleX, TShiftDlg::kAngleXDegrees, "", "0"}}) {
        SCOPED_TRACE(row.typed);
        TypeOver(dialog.get(), row.cell, row.typed);
        EXPECT_EQ(CellText(dialog.get(), row.echo), row.degrees);
    }
    // The x angle was left empty by the last row and gets a new number here, while the y angle
    // still holds the -500 from the second row; OK stores both.
    TypeOver(dialog.get(), TShiftDlg::kAngleX, "2.5");
    dialog->accept();
    EXPECT_DOUBLE_EQ(shift.GetAngleX(), 2.5);
    EXPECT_DOUBLE_EQ(shift.GetAngleY(), -500.0);
}

TEST_F(TransformDialogTest, ShiftCancelLeavesTheBlockAsItWasAndOkSendsThenPosts)
{
    shift.SetShift(3.0, 1.0, 2.0, -1.0);
    const BEAM before = shift.Shift();
    {
        // The inner block destroys this dialog before the next one opens on the same shift. Edits
        // are mixed with unit switches in both directions, so Cancel has to drop changed numbers
        // and changed units alike.
        auto dialog = openShift();
        TypeOver(dialog.get(), TShiftDlg::kShiftX, "7");
        FindControl<QRadioButton>(dialog.get(), TShiftDlg::kCentimetre)->click();
        TypeOver(dialog.get(), TShiftDlg::kAngleY, "4");
        FindControl<QRadioButton>(dialog.get(), TShiftDlg::kMillimetre)->click();
        dialog->reject();
    }
    EXPECT_TRUE(shift.Shift() == before);
    EXPECT_TRUE(commands().empty());

    auto dialog = openShift();
    dialog->accept();
    // The log has to be read before commands() is called. It holds what was sent during accept(),
    // while the posted command turns up in the second check; with the two lines swapped the
    // difference would be lost.
    EXPECT_EQ(mainWindow.log, (std::vector<int>{kCmRefreshSetupPanel}));   // 18875 is still on its way
    EXPECT_EQ(commands(), (std::vector<int>{kCmRefreshSetupPanel, TShiftDlg::kCmClearAllRates}));
    // OK without an edit writes the same values back, compared here as a whole beam and not number
    // by number.
    EXPECT_TRUE(shift.Shift() == before);
}

TEST_F(TransformDialogTest, HelpOfTheRotationSaysThatNoDocumentIsPublishedAndTheShiftHasNone)
{
    auto rotationDialog = openRotation();
    rotationDialog->EvCommand(9);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, kNoWebAddressCaption);
    rotationDialog->reject();
    auto shiftDialog = openShift();
    shiftDialog->EvCommand(9);
    // The list is not emptied between the two dialogs, so a count still at one means that the
    // shift dialog added no message.
    EXPECT_EQ(hooks.messages.size(), 1u);
    EXPECT_TRUE(shiftDialog->isVisible());
}

TEST_F(TransformDialogTest, TheRegistryOpensEachBlockDialogOnItsBlock)
{
    // Fit and delay are needed by this test alone, so they join the line here and not in the
    // fixture.
    auto& fit = addBlock<BLOCK_Fit>(blockkind::kFit, "F1");
    auto& delay = addBlock<BLOCK_Delay>(blockkind::kDelay, "Z1");
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    // The dialog class differs from row to row, so each row brings its own type check. The delay
    // block stands in two rows, because two resources open different dialogs on it.
    struct Row {
        int resource;
        BLOCK* block;
        std::function<bool(QWidget*)> isIt;
    };
    const Row rows[] = {
        {TRotateDlg::kResource, &rotation,
         [](QWidget* w) { return dynamic_cast<TRotateDlg*>(w) != nullptr; }},
        {TShiftDlg::kResource, &shift, [](QWidget* w) { return dynamic_cast<TShiftDlg*>(w) != nullptr; }},
        {TFitDlg::kResource, &fit, [](QWidget* w) { return dynamic_cast<TFitDlg*>(w) != nullptr; }},
        {TDelayDlg::kResource, &delay, [](QWidget* w) { return dynamic_cast<TDelayDlg*>(w) != nullptr; }},
        {TDelayFileDlg::kResource, &delay,
         [](QWidget* w) { return dynamic_cast<TDelayFileDlg*>(w) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.resource);
        EXPECT_TRUE(registry.IsRegistered(row.resource));
        // Starts as false because the result of Open cannot tell the cases apart: a dialog that
        // was shown and rejected gives IDCANCEL, and so does one that was not opened at all.
        bool right = false;
        std::string caption;
        // Has to be set up before Open, which runs the dialog modally and comes back only once it
        // is closed. The callback notes type and caption and then closes the dialog, without which
        // the test would hang.
        WhenModalShows([&](QWidget* modal) {
            right = row.isIt(modal);
            caption = modal->windowTitle().toStdString();
            static_cast<QDialog*>(modal)->reject();
        });
        EXPECT_EQ(registry.Open(row.resource, {nullptr, session(), 0, nullptr, row.block}), IDCANCEL);
        EXPECT_TRUE(right);
        EXPECT_EQ(caption,
                  row.resource == TDelayFileDlg::kResource ? "Efficiency file" : row.block->GetName());
    }
    // A block of another kind gives no dialog.
    EXPECT_EQ(registry.Open(TRotateDlg::kResource, {nullptr, session(), 0, nullptr, &shift}, false),
              IDCANCEL);
}
