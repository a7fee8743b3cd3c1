// The magnetic dipole dialog on the dipoles of the separator, driven offscreen by control ids: the rows
// and their conversion through the field, the calibration file, the Tweak, Z-Q, the element/section
// mode, the neighbours, OK and Cancel; with them what every optical-block dialog shares.
#include "dialogs/optics/ui/TBrhoDlg.h"

#include "app/dialog_registrations.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/window_commands.h"
#include "support/built_help.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "views/ProgramFonts.h"
#include "views/main_window_commands.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowBlock.h"
#include "views/ui/TShowSetup.h"
#include "views/ui/TShowSetup2.h"

#include "optics_dialog_fixture.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Rows are counted from 0: B-rho, B, the field as set, and the current. A row's edit and radio
// button have the ids kFirstEdit and kFirstRadio plus that number, which edit() and select() rely
// on.
struct BrhoDialogTest : OpticsDialogTest {
    std::unique_ptr<TBrhoDlg> open(BLOCK_D& dipole)
    {
        auto dialog = std::make_unique<TBrhoDlg>(nullptr, dipole, TBrhoDlg::kResource, session(), opener());
        // Shown with show(), not run modally, so the test keeps control and can type, press and
        // read cells before it calls accept or reject.
        dialog->show();
        return dialog;
    }
    double edit(const TBrhoDlg& dialog, int row) { return CellValue(&dialog, TDOB::kFirstEdit + row); }
    void select(TBrhoDlg& dialog, int row)
    {
        FindControl<QRadioButton>(&dialog, TDOB::kFirstRadio + row)->click();
    }
};

} // namespace

// Help opens the guide's section on magnetic dipoles in the installed help.
TEST_F(BrhoDialogTest, HelpOpensTheGuidesSectionOnDipoles)
{
    // The address expected below begins with the program folder, so the help is installed in that
    // same folder, and both are in place before the button is pressed.
    session().options.paths.programFolder = user.path().string() + "/";
    InstallBuiltHelp(user.path());
    auto dialog = open(*line.D1);
    QTest::mouseClick(FindControl(dialog.get(), 9), Qt::LeftButton);
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(hooks.openedDocuments[0], user.path().string() + "/help/index.html#magnetic-dipoles");
    EXPECT_TRUE(HelpAddressResolves(hooks.openedDocuments[0]));
    EXPECT_TRUE(hooks.messages.empty());
    dialog->reject();
}

TEST_F(BrhoDialogTest, TweakOutsideItsRangeBlocksOkAndKeepsTheGlobalValue)
{
    struct Row {
        const char* typed;
        bool bad;
        double global;
    };
    // Both limits are themselves refused. The rows build on one another: 50 and 0 leave the global
    // value at 0.1, 49.9 is taken at once, before OK, and the empty cell then leaves 49.9
    // standing.
    const Row rows[] = {{"50", true, 0.1}, {"0", true, 0.1}, {"49.9", false, 49.9}, {"", true, 49.9}};
    session().options.values.Calculation_Tweak = 0.1;
    auto dialog = open(*line.D1);
    EXPECT_EQ(CellText(dialog.get(), TDOB::kTweak), "0.1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Cleared for each row, so that the count of one below belongs to this row's refused OK.
        hooks.messages.clear();
        TypeOver(dialog.get(), TDOB::kTweak, row.typed);
        EXPECT_DOUBLE_EQ(session().options.values.Calculation_Tweak, row.global);
        EXPECT_EQ(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible(), row.bad);
        if (row.bad) {
            dialog->accept();
            EXPECT_TRUE(dialog->isVisible());   // refused
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
            EXPECT_EQ(hooks.messages[0].text, "Error!");
        }
    }
    // The last row left the cell empty and therefore bad; a good value has to be typed before OK
    // can close the dialog.
    TypeOver(dialog.get(), TDOB::kTweak, "2");
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_DOUBLE_EQ(session().options.values.Calculation_Tweak, 2.0);
}

TEST_F(BrhoDialogTest, ChargeStateOffsetStaysBelowTheFragmentsZAndCancelGivesItBack)
{
    // The display option is set before the dialog is opened, here and again below, and decides
    // whether the cell can be typed in.
    session().options.option.Display_ChargeState = 0;
    {
        auto dialog = open(*line.D1);
        EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TDOB::kChargeState)->isReadOnly());
        dialog->reject();
    }
    session().options.option.Display_ChargeState = 1;
    // This is the offset that Cancel has to bring back at the end, after several others have been
    // stored in the block.
    line.D1->SetChargeState(1);
    auto dialog = open(*line.D1);
    EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TDOB::kChargeState)->isReadOnly());
    EXPECT_EQ(CellText(dialog.get(), TDOB::kChargeState), "1");
    struct Row {
        const char* typed;
        int stored;
    };
    // The setting fragment is 42Si: Z = 14.
    for (const Row& row : {Row{"2", 2}, Row{"14", 13}, Row{"40", 13}, Row{"13", 13}, Row{"0", 0}}) {
        SCOPED_TRACE(row.typed);
        // The offset is stored in the block as soon as it is typed. It is held to Z - 1 = 13, so
        // 14 and 40 both become 13 and the ion keeps at least one charge.
        TypeOver(dialog.get(), TDOB::kChargeState, row.typed);
        EXPECT_EQ(line.D1->GetChargeState(), row.stored);
    }
    TypeOver(dialog.get(), TDOB::kChargeState, "3");
    // The fragment's charge at this block is Z less the offset: 14 - 3 = 11. It follows the typed
    // value without waiting for OK.
    EXPECT_EQ(line.state().lineSetup.line->SettingFragment()->GetChargeState(line.D1->GetChargeStateIndex()),
              11);
    dialog->reject();
    EXPECT_EQ(line.D1->GetChargeState(), 1);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(BrhoDialogTest, CalibrationFileDecidesTheRowsAndRowThreeTakesTheFreePlace)
{
    // The first line of a file gives its columns and rows. The columns are the current, the field
    // and, in a three-column file, the field as set; at 100 A these are 1 T and 1.1 T.
    writeCalibration("two.cal", "2 3\n0 0\n100 1\n200 2\n");
    writeCalibration("three.cal", "3 3\n0 0 0\n100 1 1.1\n200 2 2.2\n");
    line.D1->SetCalibrationFile("two.cal");
    auto dialog = open(*line.D1);
    auto* radio2 = FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + 2);
    auto* radio3 = FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + 3);
    auto* edit3 = FindControl(dialog.get(), TDOB::kFirstEdit + 3);
    EXPECT_EQ(dialog->calibrationState(), CalibrationTable::kStateTwoColumns);
    EXPECT_FALSE(radio2->isVisible());
    EXPECT_TRUE(radio3->isVisible());
    const int row2Top = FindControl(dialog.get(), TDOB::kFirstEdit + 2)->y();
    EXPECT_EQ(radio3->y(), radio2->y());   // moved up into the hidden row's place
    EXPECT_EQ(edit3->y(), row2Top);
    EXPECT_EQ(FindControl(dialog.get(), TDOB::kFirstUnit + 3)->y(), row2Top);
    // Step buttons come in pairs, "+" at twice the row number and "-" one after it, so offset 7 is
    // the "-" of row 3. It has to move up together with the cell and the unit.
    EXPECT_EQ(FindControl(dialog.get(), TDOB::kFirstStep + 7)->y(), row2Top);
    EXPECT_EQ(radio2->parentWidget(), dialog.get());
    EXPECT_EQ(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + 1)->text(), "B");

    // The calibration-file dialog chooses a three-column file: the rows go back to their places and the
    // conversion starts from row 0.
    answer = [](int resource, BLOCK& block) {
        EXPECT_EQ(resource, TDOB::kCalibrationDialog);
        static_cast<BLOCK_D&>(block).SetCalibrationFile("three.cal");
        return IDOK;
    };
    // The command calls the answer set just above, which gives the block its new file. The dialog
    // must then read that file again, which the state below shows.
    dialog->EvCommand(TDOB::kCalibrationFile);
    EXPECT_EQ(dialog->calibrationState(), CalibrationTable::kStateColumns);
    EXPECT_TRUE(radio2->isVisible());
    EXPECT_GT(radio3->y(), radio2->y());
    EXPECT_EQ(edit3->y(), radio3->y());
    EXPECT_EQ(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + 1)->text(), "B read(lu)");
    EXPECT_EQ(dialog->calibrationOption(), 0);
    EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio)->isChecked());
    // B-rho over a 3 m radius gives B; the current and the field as set follow from the table.
    const double B = line.D1->GetRigidity() / 3.0;
    // The tolerances follow the cells, which hold rounded text. With a B-rho of 3 the rows would
    // read 1 T, 1.1 T and 100 A.
    EXPECT_NEAR(edit(*dialog, 1), B, 1e-5);
    EXPECT_NEAR(edit(*dialog, 2), 1.1 * B, 1e-5);
    EXPECT_NEAR(edit(*dialog, 3), 100.0 * B, 1e-3);
    dialog->reject();
}

TEST_F(BrhoDialogTest, BadOrMissingCalibrationFileLeavesTheBlockItsSetting)
{
    struct Row {
        const char* name;
        const char* text;
        const char* message;
        int state;
    };
    writeCalibration("bad.cal", "1 5\n1\n2\n3\n4\n5\n");
    // gone.cal is deliberately not written. A null message marks the row whose caption is the full
    // path of the file; for the bad format the caption is just the file name.
    const Row rows[] = {
        {"bad.cal", "Bad format!", "bad.cal", CalibrationTable::kStateBadFormat},
        {"gone.cal", "Calibration file is absent!", nullptr, CalibrationTable::kStateNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hooks.messages.clear();
        line.D1->SetCalibrationFile(row.name);
        // Row 1, the field, needs no calibration table, so it stays selectable when the file can't
        // be used, and the stored option must survive OK.
        line.D1->SetCalibrationOption(1);
        const double brho = line.D1->GetRigidity();
        auto dialog = open(*line.D1);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, row.text);
        EXPECT_EQ(hooks.messages[0].caption,
                  row.message ? std::string(row.message) : (calibrations() / row.name).string());
        EXPECT_EQ(dialog->calibrationState(), row.state);
        EXPECT_FALSE(FindControl(dialog.get(), TDOB::kFirstEdit + 2)->isVisible());
        EXPECT_FALSE(FindControl(dialog.get(), TDOB::kFirstEdit + 3)->isVisible());
        // The field re-read as typed, to its 5 decimals: half a unit of the last of them, times the radius.
        EXPECT_NEAR(line.D1->GetRigidity(), brho, 0.5e-5 * line.D1->GetRadius() + 1e-12);
        EXPECT_EQ(line.D1->GetCalibrationFile(), std::string(row.name));
        dialog->accept();
        EXPECT_EQ(line.D1->GetCalibrationOption(), 1);
    }
}

TEST_F(BrhoDialogTest, ElementAndSectionSwitchesTellTheUserAndCancelRestoresQuietly)
{
    // Matrix mode 1 is the element and 0 the section. Opening the dialog on either sets the
    // buttons without a message, as the empty list below shows for the element.
    line.D1->SetMatrixMode(1);
    auto dialog = open(*line.D1);
    EXPECT_TRUE(IsChecked(dialog.get(), TDOB::kElement));
    EXPECT_TRUE(FindControl(dialog.get(), TBrhoDlg::kMatrixCalculations)->isEnabled());
    EXPECT_TRUE(FindControl(dialog.get(), TDOB::kRemoteCalculation)->isVisible());
    EXPECT_TRUE(hooks.messages.empty());

    // Three clicks follow, each changing the mode and adding one message. The last one leaves the
    // block in section mode, so that Cancel has something to undo.
    FindControl<QRadioButton>(dialog.get(), TDOB::kSection)->click();
    EXPECT_EQ(line.D1->GetMatrixMode(), 0);
    EXPECT_FALSE(FindControl(dialog.get(), TBrhoDlg::kMatrixCalculations)->isEnabled());
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kRemoteCalculation)->isVisible());
    FindControl<QRadioButton>(dialog.get(), TDOB::kElement)->click();
    EXPECT_EQ(line.D1->GetMatrixMode(), 1);
    FindControl<QRadioButton>(dialog.get(), TDOB::kSection)->click();
    ASSERT_EQ(hooks.messages.size(), 3u);
    EXPECT_EQ(hooks.messages[0].caption, "\"S\"-block mode selected!");
    EXPECT_EQ(hooks.messages[1].caption, "\"E\"-block mode selected!");
    EXPECT_EQ(hooks.messages[1].text.substr(0, 29), "This block is set as Element!");

    // Cancel returns the block to mode 1. The count stays at three, so the way back must not go
    // through the path that tells the user.
    dialog->reject();
    EXPECT_EQ(line.D1->GetMatrixMode(), 1);
    EXPECT_EQ(hooks.messages.size(), 3u);
}

TEST_F(BrhoDialogTest, OkWithoutARowStoresNoneAndTellsTheMainWindow)
{
    auto dialog = open(*line.D1);
    auto* first = FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio);
    // Qt doesn't let a click uncheck the checked button of an exclusive group, and auto-exclusive
    // siblings behave alike. Both ties are cut, or the click below would leave row 0 selected.
    first->group()->removeButton(first);   // out of the rows' group it can be unchecked
    first->setAutoExclusive(false);
    first->click();   // unchecks: no row selected
    EXPECT_EQ(dialog->calibrationOption(), -1);
    SetChecked(dialog.get(), TDOB::kRemoteCalculation, true);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(line.D1->GetCalibrationOption(), -1);
    EXPECT_EQ(line.D1->GetRemotePermission(), 1);
    EXPECT_EQ(line.D1->OwnMatrix().GetUnits(), 0);
    // 18877 is handled before OK returns, 26209 only once the queued events run.
    EXPECT_EQ(mainWindow.log, (std::vector<int>{kCmSynchroniseState}));
    EXPECT_EQ(commands(), (std::vector<int>{kCmSynchroniseState, kCmRefreshSetupPanel}));
}

TEST_F(BrhoDialogTest, NeighboursNameTheOpticalBlocksAroundAndTuneFromThem)
{
    auto first = open(*line.D1);
    EXPECT_EQ(FindControl<QAbstractButton>(first.get(), TDOB::kPrevious)->text(),
              QString::fromUtf8(line.state().lineSetup.line->StripperBlock()->GetName()));
    // The wedge between the two dipoles is passed over: the next neighbour of D1 is D2. The
    // stripper does count as the neighbour before D1.
    EXPECT_EQ(FindControl<QAbstractButton>(first.get(), TDOB::kNext)->text(), "D2");
    EXPECT_TRUE(FindControl(first.get(), TDOB::kNext)->isEnabled());
    first->reject();

    auto last = open(*line.D2);
    EXPECT_EQ(FindControl<QAbstractButton>(last.get(), TDOB::kPrevious)->text(), "D1");
    // Nothing optical follows D2, so its Next button is disabled.
    EXPECT_FALSE(FindControl(last.get(), TDOB::kNext)->isEnabled());

    // Previous tunes D2 to the fragment's momentum behind D1 and the wedge; the rows follow the new B-rho.
    const double tuned = line.D2->GetRigidity();
    // D2 is already tuned when the test starts. Detuning it by 20 % makes the return to the old
    // value proof that the command computed it.
    line.D2->SetRigidity(tuned * 1.2);
    select(*last, 1);
    last->EvCommand(TDOB::kPrevious);
    EXPECT_NEAR(line.D2->GetRigidity(), tuned, 1e-5 * tuned);
    EXPECT_NEAR(edit(*last, 0), tuned, 1e-5);
    EXPECT_NEAR(edit(*last, 1), tuned / 3.0, 1e-5);
    // Tuning from a neighbour rewrites the rows but keeps the selected one, here the field.
    EXPECT_EQ(last->calibrationOption(), 1);
    last->reject();

    // Next tunes D1 back from D2's momentum carried upstream through the wedge; "Calculate other" retunes
    // the blocks around D1 and tells the main window, the dialog staying open.
    const double d1 = line.D1->GetRigidity(), d2 = line.D2->GetRigidity();
    auto middle = open(*line.D1);
    // Changed behind the open dialog, so its cells still show the old B-rho. After the command
    // both the block and row 0 must hold the newly tuned value.
    line.D1->SetRigidity(d1 * 0.9);
    middle->EvCommand(TDOB::kNext);
    EXPECT_NEAR(line.D1->GetRigidity(), d1, 1e-4 * d1);
    EXPECT_NEAR(edit(*middle, 0), d1, 1e-4 * d1);
    // Now D2 is the one detuned, by 10 %. It must come back while D1, the block of this dialog,
    // keeps its own value.
    line.D2->SetRigidity(d2 * 1.1);
    middle->EvCommand(TDOB::kCalculateOther);
    EXPECT_NEAR(line.D2->GetRigidity(), d2, 1e-4 * d2);
    EXPECT_NEAR(line.D1->GetRigidity(), d1, 1e-4 * d1);
    // The list holds just these two, so the tuning by Previous and Next and the two Cancels before
    // it sent the main window nothing.
    EXPECT_EQ(commands(), (std::vector<int>{kCmSynchroniseState, kCmRefreshSetupPanel}));
    EXPECT_TRUE(middle->isVisible());
    middle->reject();
}

TEST_F(BrhoDialogTest, EditorsDialogsOfTheBlockOpenThroughTheRegistry)
{
    // Declared before the dialog, whose opener keeps a reference to it: locals are destroyed in
    // reverse order, so the registry outlives the dialog.
    DialogRegistry registry;   // nothing registered: the user is told that the dialog is not built
    auto dialog = std::make_unique<TBrhoDlg>(
        nullptr, *line.D1, TBrhoDlg::kResource, session(),
        [&registry, this](int resource, BLOCK& block, QWidget* parent) {
            // The resource is noted before the registry is asked, so the list shows what the
            // dialog requested even though nothing can be opened.
            opened.push_back(resource);
            return registry.Open(resource, {parent, session(), 0, nullptr, &block});
        });
    dialog->show();
    for (int id : {TDOB::kAcceptances, TDOB::kOpticalMatrix, TDOB::kBlockOptions, TDOB::kCalibrationFile})
        dialog->EvCommand(id);
    EXPECT_EQ(opened, (std::vector<int>{6096, 1028, 18600, 17480}));
    ASSERT_EQ(hooks.messages.size(), 4u);
    // Messages and requests come in the same order, one for one, which lets a single index pair
    // them.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hooks.messages[i].caption, kNotBuiltCaption);
        EXPECT_EQ(hooks.messages[i].text, NotAvailableText(opened[i]));
    }
    dialog->reject();
}

TEST_F(BrhoDialogTest, DipoleRowsRadiusAndAngle)
{
    // A stored calibrated row opens on B-rho.
    line.D1->SetCalibrationOption(2);
    line.D1->SetRigidity(3.0);
    auto dialog = open(*line.D1);
    EXPECT_EQ(dialog->calibrationOption(), 0);
    EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio)->isChecked());
    EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kRadius), "3");
    EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kAngle), "45");
    // The length is the arc, radius times angle in radians: 3 * 0.785398 = 2.3562 m.
    EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kLength), "2.3562");
    EXPECT_DOUBLE_EQ(edit(*dialog, 1), 1.0);

    // A radius below 1 mm is refused: the block keeps its radius and OK is refused.
    TypeOver(dialog.get(), TBrhoDlg::kRadius, "0.0005");
    EXPECT_DOUBLE_EQ(line.D1->GetRadius(), 3.0);
    // With the radius refused there is no length to show, and the cell holds a single blank rather
    // than the old 2.3562.
    EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kLength), " ");
    EXPECT_TRUE(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible());
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().caption, "Check cells!");
    // 2 m: B follows from the selected B-rho.
    TypeOver(dialog.get(), TBrhoDlg::kRadius, "2");
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible());
    EXPECT_DOUBLE_EQ(line.D1->GetRadius(), 2.0);
    // The selected row is the one that stays fixed. B-rho is held at 3, so B = 3 / 2 = 1.5.
    EXPECT_DOUBLE_EQ(edit(*dialog, 1), 1.5);
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), 3.0);

    // With the field selected a radius change keeps B, and B-rho = B x r goes to the block.
    select(*dialog, 1);
    TypeOver(dialog.get(), TBrhoDlg::kRadius, "4");
    EXPECT_DOUBLE_EQ(edit(*dialog, 1), 1.5);
    // Now B is held at 1.5, so B-rho = 1.5 * 4 = 6, where it was 3 before.
    EXPECT_DOUBLE_EQ(edit(*dialog, 0), 6.0);
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), 6.0);
    EXPECT_DOUBLE_EQ(line.D1->GetField(), 1.5);
    // Only the selected row can be typed in and stepped.
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TDOB::kFirstEdit)->isReadOnly());
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kFirstStep)->isEnabled());
    // Offset 2 is the "+" of row 1, two buttons to a row.
    EXPECT_TRUE(FindControl(dialog.get(), TDOB::kFirstStep + 2)->isEnabled());

    // The angle is taken whatever it is; the rows stay.
    TypeOver(dialog.get(), TBrhoDlg::kAngle, "-30");
    EXPECT_DOUBLE_EQ(line.D1->GetAngle(), -30.0);
    // The length is taken without the sign of the angle: 4 * 30 * pi / 180 = 2.0944 m.
    EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kLength), "2.0944");
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), 6.0);
}

TEST_F(BrhoDialogTest, StepButtonsMoveEveryRowByTheTweak)
{
    writeCalibration("d.cal", "3 3\n0 0 0\n100 1 1.1\n200 2 2.2\n");
    line.D1->SetCalibrationFile("d.cal");
    line.D1->SetRigidity(2.0);
    // The tweak is a percentage of the present value: 0.1 turns 2.0 into 2.0 * 1.001 = 2.002.
    session().options.values.Calculation_Tweak = 0.1;
    auto dialog = open(*line.D1);
    dialog->EvCommand(TDOB::kFirstStep);   // "+" of B-rho
    EXPECT_EQ(CellText(dialog.get(), TDOB::kFirstEdit), "2.00200");
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), 2.002);
    EXPECT_NEAR(edit(*dialog, 1), 2.002 / 3.0, 1e-5);
    EXPECT_NEAR(edit(*dialog, 2), 1.1 * 2.002 / 3.0, 1e-5);
    // The chain is B = 2.002 / 3 = 0.66733 T, then 100 A per tesla from the table, giving 66.733
    // A.
    EXPECT_NEAR(edit(*dialog, 3), 100.0 * 2.002 / 3.0, 1e-3);
    // "-" twice of the current: the other rows go through the table and the field.
    select(*dialog, 3);
    const double current = edit(*dialog, 3);
    // One press takes 0.1 % off the current, from 66.733 to 66.667 A. The table turns that into
    // 0.66667 T, and the 3 m radius gives a B-rho of about 2.0000.
    dialog->EvCommand(TDOB::kFirstStep + 7);
    EXPECT_NEAR(edit(*dialog, 3), current * 0.999, 1e-3);
    EXPECT_NEAR(line.D1->GetRigidity(), 3.0 * current * 0.999 / 100.0, 1e-4);
    // A button of a row that is not selected does nothing.
    const double brho = line.D1->GetRigidity();
    // Row 3 is still selected, so the "+" of row 0 must leave the block alone although the command
    // reaches the dialog.
    dialog->EvCommand(TDOB::kFirstStep);
    EXPECT_DOUBLE_EQ(line.D1->GetRigidity(), brho);
}

TEST_F(BrhoDialogTest, CancelGivesBackAngleRadiusAndBrhoExactly)
{
    // These values have more digits than a cell would carry back, so Cancel must restore saved
    // numbers and not the text of the cells. The checks below therefore compare exactly.
    line.D1->SetRigidity(2.123456789);
    line.D1->SetRadius(3.0000001);
    line.D1->SetAngle(44.99999);
    const int option = line.D1->GetCalibrationOption();
    auto dialog = open(*line.D1);
    TypeOver(dialog.get(), TBrhoDlg::kRadius, "2.5");
    TypeOver(dialog.get(), TBrhoDlg::kAngle, "30");
    // Radius, angle, step button, row choice and typed field are used one after the other, so that
    // Cancel has to undo changes made along different paths.
    dialog->EvCommand(TDOB::kFirstStep);
    select(*dialog, 1);
    TypeOver(dialog.get(), TDOB::kFirstEdit + 1, "1.9");
    dialog->reject();
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(line.D1->GetRigidity(), 2.123456789);
    EXPECT_EQ(line.D1->GetRadius(), 3.0000001);
    EXPECT_EQ(line.D1->GetAngle(), 44.99999);
    EXPECT_EQ(line.D1->GetCalibrationOption(), option);
    // A cancelled dialog leaves the main window untold, even after the block was changed in
    // between.
    EXPECT_TRUE(commands().empty());
}

TEST_F(BrhoDialogTest, ScreenshotHasInkInEveryRowAndTheWarningOnlyWhileTheTweakIsBad)
{
    // A three-column file is needed for rows 2 and 3 to be visible; without a usable one they are
    // hidden and their bands would hold no ink.
    writeCalibration("d.cal", "3 3\n0 0 0\n100 1 1.1\n200 2 2.2\n");
    line.D1->SetCalibrationFile("d.cal");
    auto dialog = open(*line.D1);
    const QRect warning = FindControl(dialog.get(), TDOB::kWarningPicture)->geometry();
    const QImage shot = Screenshot(*dialog, "brho_dialog");
    // A pixel near the corner gives the plain background; ink is counted against this colour.
    const QColor background = shot.pixelColor(2, 2);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QWidget* edit = FindControl(dialog.get(), TDOB::kFirstEdit + row);
        // The band runs from the dialog's left edge to the end of the unit at the height of the
        // cell, so it takes in the row's button, cell and unit.
        const QRect band(0, edit->y(), FindControl(dialog.get(), TDOB::kFirstUnit + row)->geometry().right(),
                         edit->height());
        EXPECT_GT(InkIn(shot, band, background), 100);
    }
    EXPECT_EQ(InkIn(shot, warning, background), 0);

    // 50 is the first refused value, so the picture appears; typing 1 afterwards must remove it
    // again without reopening the dialog.
    TypeOver(dialog.get(), TDOB::kTweak, "50");
    const QImage bad = Screenshot(*dialog, "brho_dialog_bad_tweak");
    EXPECT_GT(InkIn(bad, warning, background), 50);
    TypeOver(dialog.get(), TDOB::kTweak, "1");
    EXPECT_EQ(InkIn(Screenshot(*dialog, "brho_dialog_tweak_again"), warning, background), 0);
    dialog->reject();
}

TEST(BrhoDialogFromPanel, ClickOnTheDipolePanelOfTheSampleDocumentOpensItsDialog)
{
    ScopedSession state;
    ScriptedUserHooks hooks;
    // The hooks are declared before the object that installs them and so are still alive when it
    // is destroyed.
    ScopedUserHooks installed{hooks};
    ASSERT_TRUE(ReadSampleDocument(state.state()));
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    const ProgramFonts fonts = MakeProgramFonts(96);
    TShowSetup panel(nullptr, state.state(), fonts, registry);
    panel.resize(250, 700);
    panel.show();
    // Lets pending show and layout events run before the panels are looked up and one is clicked.
    QCoreApplication::processEvents();
    TShowBlock* dipolePanel = nullptr;
    for (TShowBlock* p : panel.container()->panels())
        if (p->block() && p->block()->GetKind() == blockkind::kDipole && !dipolePanel)
            dipolePanel = p;
    ASSERT_NE(dipolePanel, nullptr);
    QString caption;
    bool isDipoleDialog = false;
    // Set up before the click, because a modal dialog holds the click's handler until it closes.
    // The callback notes what the checks need and then rejects the dialog, which lets the test go
    // on.
    WhenModalShows([&](QWidget* modal) {
        caption = modal->windowTitle();
        isDipoleDialog = dynamic_cast<TBrhoDlg*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(dipolePanel->button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isDipoleDialog);
    // The caption was copied while the dialog was open, so it can be compared here after the
    // dialog has closed.
    EXPECT_EQ(caption, QString::fromUtf8(dipolePanel->block()->GetName()));
    EXPECT_FALSE(caption.isEmpty());
}
