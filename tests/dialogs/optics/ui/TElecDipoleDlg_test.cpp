// The electrostatic deflector dialog on a deflector behind D2 of the fragment separator, driven offscreen
// by control ids: the four rows, the radius, gap and angle checks, the element/section rules, Cancel, the
// matrix printout with its question, and screenshots of the printout and of the section mode.
#include "dialogs/optics/ui/TElecDipoleDlg.h"

#include "app/dialog_registrations.h"
#include "beamline/BLOCK_ED.h"
#include "dialogs/optics/electrostatic_rows.h"
#include "platform/ui/DialogRegistry.h"
#include "support/screenshot.h"
#include "views/ui/TListWin.h"
#include "views/web_addresses.h"

#include "dialogs/optics/optics_blocks.h"
#include "optics_dialog_fixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Compared in full, with the newline before the carriage return, so a change of the dialog's
// wording has to be repeated here.
constexpr const char* kPlatesText = "Distance between plates\n\ris too small!";
constexpr const char* kArcText = "Length of the dipole exceeds\n\r the the block lentgh!";

// The expected numbers of these tests rest on the deflector as AddDeflector gives it: radius 1 m,
// gap 0.1 m, angle 20 degrees, section mode, bending in X. A change of those defaults shifts most
// of the figures below.
struct DeflectorDialogTest : OpticsDialogTest {
    BLOCK_ED& deflector = AddDeflector(line);

    std::unique_ptr<TElecDipoleDlg> open()
    {
        auto dialog =
            std::make_unique<TElecDipoleDlg>(nullptr, deflector, TElecDipoleDlg::kResource, session(), opener());
        dialog->show();
        return dialog;
    }
    // The radios and the edits have consecutive ids in the order of ElectrostaticRows, so one row
    // number serves both. click() goes through the dialog's handler as a user's click would.
    static void select(TElecDipoleDlg& dialog, int row)
    {
        FindControl<QRadioButton>(&dialog, TDOB::kFirstRadio + row)->click();
    }
    // Gives the number as the cell shows it, rounded by the cell's format, which is why some
    // comparisons need a tolerance.
    static double edit(const TElecDipoleDlg& dialog, int row) { return CellValue(&dialog, TDOB::kFirstEdit + row); }
    // Looks through all the collected messages, not just the last one, so clear hooks.messages
    // before a check that a text was not shown.
    bool said(const char* text) const
    {
        return std::any_of(hooks.messages.begin(), hooks.messages.end(),
                           [&](const auto& m) { return m.text == text; });
    }
    // Dark pixels (text and glyph ink, not the grey of disabled controls) in a control's rectangle.
    static int darkPixels(const QImage& shot, const QWidget& dialog, int id)
    {
        QWidget* w = FindControl(&dialog, id);
        // The screenshot is of the whole dialog, so the rectangle is mapped into the dialog's
        // coordinates. It is then shrunk by 3 pixels on each side to keep the frame out of the
        // count.
        const QRect place(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        return PixelsIn(shot, place.adjusted(3, 3, -3, -3),
                        [](const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 90; });
    }
};

} // namespace

// The field is E-rho over the radius and the voltage is the field times the gap. So 2.5 MJ/C at 1
// m is 2500 kV/m and, over 0.1 m, 250 kV; backwards, 30 kV over 0.1 m is 300 kV/m or 0.3 MJ/C.
TEST_F(DeflectorDialogTest, EachRowSetsTheDeflectorAndTheOtherRowsFollow)
{
    struct Row {
        const char* what;
        int row;
        const char* typed;
        double field_kVm, voltage_kV, erho_MJC;
    };
    // Radius 1 m, gap 0.1 m.
    const Row rows[] = {
        {"electric rigidity", ElectrostaticRows::kErho, "2.5", 2500.0, 250.0, 2.5},
        {"field", ElectrostaticRows::kField, "1200", 1200.0, 120.0, 1.2},
        {"voltage", ElectrostaticRows::kVoltage, "30", 300.0, 30.0, 0.3},
    };
    auto dialog = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The row is chosen before typing, because the dialog reads the selected row and works out
        // the others from it.
        select(*dialog, row.row);
        TypeOver(dialog.get(), TDOB::kFirstEdit + row.row, row.typed);
        EXPECT_NEAR(deflector.GetElectricField(), row.field_kVm, 1e-9 * row.field_kVm);
        EXPECT_NEAR(deflector.GetVoltage(), row.voltage_kV, 1e-9 * row.voltage_kV);
        // The row gives MJ/C while the block holds volts, hence the factor 1e6.
        EXPECT_NEAR(deflector.GetErho(), row.erho_MJC * 1e6, 1e-3);
        EXPECT_DOUBLE_EQ(edit(*dialog, ElectrostaticRows::kField), row.field_kVm);
        EXPECT_DOUBLE_EQ(edit(*dialog, ElectrostaticRows::kVoltage), row.voltage_kV);
        EXPECT_DOUBLE_EQ(edit(*dialog, ElectrostaticRows::kErho), row.erho_MJC);
        // B-rho in "%.5g" (five significant digits) of the block's value.
        const double brho = deflector.GetRigidity();
        // Five significant digits round by at most 5 parts in 100000, so a relative tolerance of
        // 1e-4 covers the worst case.
        EXPECT_NEAR(edit(*dialog, ElectrostaticRows::kBrho), brho, 1e-4 * brho);
    }
    // Choosing rows leaves the other radio groups of the dialog alone.
    EXPECT_EQ(IsChecked(dialog.get(), TDOB::kSection), deflector.GetMatrixMode() == 0);
    EXPECT_EQ(IsChecked(dialog.get(), TDOB::kElement), deflector.GetMatrixMode() == 1);
    EXPECT_TRUE(IsChecked(dialog.get(), TElecDipoleDlg::kCylindrical));
    EXPECT_TRUE(IsChecked(dialog.get(), TElecDipoleDlg::kHorizontal));
    // The magnetic row goes through the block's own setting.
    select(*dialog, ElectrostaticRows::kBrho);
    TypeOver(dialog.get(), TDOB::kFirstEdit + ElectrostaticRows::kBrho, "1.5");
    EXPECT_NEAR(deflector.GetRigidity(), 1.5, 1e-9);
    // The E-rho that goes with a given B-rho depends on the velocity of the ion, so the cell is
    // compared with the block's own value and not with a fixed number.
    EXPECT_NEAR(edit(*dialog, ElectrostaticRows::kErho), deflector.GetErho() * 1e-6, 1e-4 * deflector.GetErho() * 1e-6);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    // OK stores the magnetic row as it is. It is only the next opening that turns it into the
    // voltage row, as the test after this one checks.
    EXPECT_EQ(deflector.GetCalibrationOption(), ElectrostaticRows::kBrho);
}

// Stored option 3, the magnetic row, opens as 1, the voltage; options 0 and 2 open as stored.
TEST_F(DeflectorDialogTest, BlockKeptOnTheMagneticRigidityOpensOnTheVoltage)
{
    struct Row {
        int stored, selected;
    };
    for (const Row& row : {Row{3, 1}, Row{0, 0}, Row{2, 2}}) {
        SCOPED_TRACE(row.stored);
        deflector.SetCalibrationOption(row.stored);
        auto dialog = open();
        EXPECT_EQ(dialog->calibrationOption(), row.selected);
        EXPECT_TRUE(FindControl<QRadioButton>(dialog.get(), TDOB::kFirstRadio + row.selected)->isChecked());
        // The selected row must be open for typing, so a remapped option has to unlock the edit of
        // the row it ends on and not that of the stored one.
        EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TDOB::kFirstEdit + row.selected)->isReadOnly());
        dialog->reject();
    }
}

// The length shown is the radius times the angle in radians: 1 m x 0.34907 gives 0.3491, and 2 m
// gives 0.6981. A radius of 0.0005 m is half a millimetre, under the limit.
TEST_F(DeflectorDialogTest, RadiusBelowAMillimetreBlanksTheLengthAndBlocksOkUntilCorrected)
{
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TElecDipoleDlg::kLength), "0.3491");   // 1 m x 20 degrees
    EXPECT_EQ(CellText(dialog.get(), TElecDipoleDlg::kSphericalRadius), "1");
    TypeOver(dialog.get(), TElecDipoleDlg::kRadius, "0.0005");
    // A blanked cell holds one space, not an empty text.
    EXPECT_EQ(CellText(dialog.get(), TElecDipoleDlg::kLength), " ");
    EXPECT_EQ(CellText(dialog.get(), TElecDipoleDlg::kSphericalRadius), " ");
    EXPECT_TRUE(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible());
    // The bad radius stays in the cell; the block keeps the last good one.
    EXPECT_DOUBLE_EQ(deflector.GetRadius(), 1.0);
    // The rows are not read from a bad radius.
    select(*dialog, ElectrostaticRows::kErho);
    TypeOver(dialog.get(), TDOB::kFirstEdit + ElectrostaticRows::kErho, "3");
    // The 3 stays in the edit without reaching the block. It is taken up further down, once the
    // radius is good again.
    EXPECT_NE(deflector.GetErho(), 3e6);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().caption, "Check cells!");

    TypeOver(dialog.get(), TElecDipoleDlg::kRadius, "2");
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible());
    EXPECT_EQ(CellText(dialog.get(), TElecDipoleDlg::kLength), "0.6981");
    EXPECT_NEAR(deflector.GetErho(), 3e6, 1e-3);   // the row is read again with the good radius
    // 3 MJ/C over the new radius of 2 m is 1500 kV/m; the old radius of 1 m would have given 3000.
    EXPECT_NEAR(deflector.GetElectricField(), 1500.0, 1e-9);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
}

// Two limits are at work. A gap of 0 raises the warning picture and stops the rows from being
// read; a gap of 0.05 mm passes the cell check and is refused only by OK. Both end in the same
// text.
TEST_F(DeflectorDialogTest, GapOfNothingWarnsAndOkAsksForWiderPlates)
{
    auto dialog = open();
    select(*dialog, ElectrostaticRows::kField);
    // The field is row 0, so its edit is kFirstEdit itself. 1000 kV/m over the gap of 0.1 m gives
    // the 100 kV below.
    TypeOver(dialog.get(), TDOB::kFirstEdit, "1000");
    EXPECT_DOUBLE_EQ(deflector.GetVoltage(), 100.0);
    TypeOver(dialog.get(), TElecDipoleDlg::kGap, "0");
    EXPECT_TRUE(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible());
    EXPECT_DOUBLE_EQ(deflector.GetGap(), 0.1);   // a bad cell writes nothing
    // Typed while the warning is up, so the block stays at 1000. The 2000 waits in the edit and is
    // what the block holds after the gap is corrected.
    TypeOver(dialog.get(), TDOB::kFirstEdit, "2000");
    EXPECT_DOUBLE_EQ(deflector.GetElectricField(), 1000.0);   // rows are not read while warned
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    // Exactly one box: the refusal must not be followed by a second message about the same cell.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, kPlatesText);
    EXPECT_EQ(hooks.messages[0].caption, kAttentionCaption);
    // The style also carries the button bits, so the icon is masked out before it is compared.
    EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONINFORMATION);

    // 0.05 mm is a gap, but too small to accept.
    TypeOver(dialog.get(), TElecDipoleDlg::kGap, "0.00005");
    EXPECT_FALSE(FindControl(dialog.get(), TDOB::kWarningPicture)->isVisible());
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(hooks.messages.back().text, kPlatesText);

    TypeOver(dialog.get(), TElecDipoleDlg::kGap, "0.04");
    EXPECT_DOUBLE_EQ(deflector.GetElectricField(), 2000.0);   // the field row is read again
    // 2000 kV/m x 0.04 m. Still using the old gap of 0.1 m would give 200.
    EXPECT_DOUBLE_EQ(deflector.GetVoltage(), 80.0);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
}

// 30 degrees is warned about at a block length of 0.5 m and not at 0.6 m. At -90 degrees the arc
// is 1.571 m in size, far over 0.1 m, and there is still no warning. In the last row the element
// takes its arc of 0.651 m as length, so the stored 0.1 m does not count.
TEST_F(DeflectorDialogTest, ArcLongerThanTheBlockWarnsOnlyForPositiveAngles)
{
    struct Row {
        const char* angle;
        double length_m;
        int mode;
        bool warned;
    };
    // Radius 1 m: 30 degrees is an arc of 0.524 m. An element takes the arc as its length.
    for (const Row& row : {Row{"30", 0.5, 0, true}, Row{"30", 0.6, 0, false}, Row{"-30", 0.5, 0, false},
                           Row{"-90", 0.1, 0, false}, Row{"37.3", 0.1, 1, false}}) {
        SCOPED_TRACE(std::string(row.angle) + " " + std::to_string(row.length_m));
        // said() searches the whole list, so the warning of the first row would otherwise be found
        // again in the later ones.
        hooks.messages.clear();
        // Mode and length are set before opening, while the angle is typed into the dialog. OK
        // keeps the angle in the block, but each row types its own, so nothing carries over.
        deflector.SetMatrixMode(row.mode);
        deflector.SetLength(row.length_m, false);
        auto dialog = open();
        TypeOver(dialog.get(), TElecDipoleDlg::kAngle, row.angle);
        dialog->accept();
        // The arc text is a warning only: OK still closes the dialog, unlike the radius and gap
        // checks, which keep it open.
        EXPECT_EQ(dialog->result(), IDOK);
        EXPECT_EQ(said(kArcText), row.warned);
    }
}

// Edits reach the block while the dialog is open, so Cancel has to put each value back. The checks
// in the middle confirm that the edits arrived; without them the restored values would prove
// nothing.
TEST_F(DeflectorDialogTest, CancelRestoresGeometryFieldAndFlagsAndTheVoltageFollows)
{
    deflector.SetCalculate2Order(0);
    deflector.SetBendType(BLOCK_ED::kCylindrical);
    deflector.SetTorRad(10.0);
    // 800 kV/m over the gap of 0.1 m is the 80 kV expected after Cancel.
    ApplyElectrostaticRow(deflector, ElectrostaticRows::kField, 800.0);
    // Kept because switching to element mode makes the arc the length, which Cancel must undo as
    // well.
    const double length = deflector.GetLength(true);
    auto dialog = open();
    select(*dialog, ElectrostaticRows::kField);
    TypeOver(dialog.get(), TDOB::kFirstEdit, "1700");
    TypeOver(dialog.get(), TElecDipoleDlg::kGap, "0.03");
    TypeOver(dialog.get(), TElecDipoleDlg::kRadius, "2.5");
    TypeOver(dialog.get(), TElecDipoleDlg::kAngle, "-35");
    FindControl<QRadioButton>(dialog.get(), TElecDipoleDlg::kVertical)->click();
    // The order of these clicks matters. The shape radios are disabled in section mode and click()
    // does nothing on a disabled button, so element mode comes first, then the toroidal shape, and
    // only then its radius.
    FindControl<QRadioButton>(dialog.get(), TDOB::kElement)->click();
    FindControl<QRadioButton>(dialog.get(), TElecDipoleDlg::kToroidal)->click();
    TypeOver(dialog.get(), TElecDipoleDlg::kToroidalRadius, "3");
    FindControl<QCheckBox>(dialog.get(), TElecDipoleDlg::kSecondOrder)->click();
    EXPECT_EQ(deflector.GetDirection(), BLOCK_ED::kBendInY);
    EXPECT_EQ(deflector.GetBendType(), BLOCK_ED::kToroidal);
    EXPECT_DOUBLE_EQ(deflector.GetTorRad(), 3.0);
    EXPECT_EQ(deflector.GetCalculate2Order(), 1);
    // The gap was typed after the field, so this checks that the voltage followed it: 1700 kV/m x
    // 0.03 m = 51 kV.
    EXPECT_DOUBLE_EQ(deflector.GetVoltage(), 1700.0 * 0.03);

    dialog->reject();
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_DOUBLE_EQ(deflector.GetElectricField(), 800.0);
    EXPECT_DOUBLE_EQ(deflector.GetGap(), 0.1);
    EXPECT_DOUBLE_EQ(deflector.GetRadius(), 1.0);
    EXPECT_DOUBLE_EQ(deflector.GetAngle(), 20.0);
    EXPECT_EQ(deflector.GetDirection(), BLOCK_ED::kBendInX);
    EXPECT_EQ(deflector.GetBendType(), BLOCK_ED::kCylindrical);
    EXPECT_DOUBLE_EQ(deflector.GetTorRad(), 10.0);
    EXPECT_EQ(deflector.GetCalculate2Order(), 0);
    EXPECT_EQ(deflector.GetMatrixMode(), 0);
    EXPECT_DOUBLE_EQ(deflector.GetLength(true), length);
    // No voltage from another gap is left behind: U = E x gap, E-rho = E x radius.
    EXPECT_DOUBLE_EQ(deflector.GetVoltage(), 80.0);
    // In volts: 800 kV/m x 1 m is 800 kV, and the factor 1000 makes it 800000 V.
    EXPECT_DOUBLE_EQ(deflector.GetErho(), 800.0 * 1.0 * 1000.0);
}

// At opening the stored flags decide, so a section with a toroidal shape has its radius cell
// enabled although the shape radios are grey. Switching to section by hand disables that cell too,
// which is why both ways are tested.
TEST_F(DeflectorDialogTest, SectionModeGreysTheElementControlsAndOpeningFollowsTheStoredFlags)
{
    struct Row {
        const char* what;
        int mode, bendType, automatic;
        bool toroidalEnabled, automaticEnabled;
    };
    // At opening the toroidal radius follows the shape alone, the check box is enabled only when ticked.
    const Row rows[] = {
        {"section, toroidal, not automatic", 0, BLOCK_ED::kToroidal, 0, true, false},
        {"element, spherical, automatic", 1, BLOCK_ED::kSpherical, 1, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        deflector.SetMatrixMode(row.mode);
        deflector.SetBendType(row.bendType);
        deflector.SetCalculateAuto(row.automatic);
        auto dialog = open();
        EXPECT_EQ(FindControl(dialog.get(), TElecDipoleDlg::kToroidalRadius)->isEnabled(), row.toroidalEnabled);
        EXPECT_EQ(FindControl(dialog.get(), TElecDipoleDlg::kAutomatic)->isEnabled(), row.automaticEnabled);
        // Matrix mode 1 is the element, 0 the section.
        const bool element = row.mode == 1;
        for (int id : {TElecDipoleDlg::kMatrixCalculations, TElecDipoleDlg::kShowScheme, TElecDipoleDlg::kCylindrical,
                       TElecDipoleDlg::kSpherical, TElecDipoleDlg::kToroidal})
            EXPECT_EQ(FindControl(dialog.get(), id)->isEnabled(), element) << id;
        // This control comes from TDOB and stays hidden for the deflector in both modes.
        EXPECT_FALSE(FindControl(dialog.get(), TDOB::kCalibrationFile)->isVisible());
        dialog->reject();
    }

    // Switched while open: element enables them all, section greys them, and the picture shows it.
    deflector.SetMatrixMode(1);
    deflector.SetBendType(BLOCK_ED::kToroidal);
    auto dialog = open();
    // Taken before the switch, as the measure for the second picture: the same dialog and the same
    // control rectangles, only the state differs.
    const QImage element = Screenshot(*dialog, "deflector_element");
    FindControl<QRadioButton>(dialog.get(), TDOB::kSection)->click();
    for (int id : {TElecDipoleDlg::kMatrixCalculations, TElecDipoleDlg::kShowScheme, TElecDipoleDlg::kAutomatic,
                   TElecDipoleDlg::kCylindrical, TElecDipoleDlg::kToroidalRadius})
        EXPECT_FALSE(FindControl(dialog.get(), id)->isEnabled()) << id;
    const QImage section = Screenshot(*dialog, "deflector_section");
    for (int id : {TElecDipoleDlg::kMatrixCalculations, TElecDipoleDlg::kShowScheme, TElecDipoleDlg::kCylindrical,
                   TElecDipoleDlg::kSpherical, TElecDipoleDlg::kToroidal}) {
        SCOPED_TRACE(id);
        const int inked = darkPixels(element, *dialog, id);
        // More than 20 dark pixels show that the control was really painted. It also keeps the
        // limit in the next check meaningful, since 21 / 4 is still 5 in whole numbers.
        EXPECT_GT(inked, 20);   // black text while enabled
        EXPECT_LT(darkPixels(section, *dialog, id), inked / 4);   // grey once disabled
    }
    dialog->reject();
}

// Each opening prints the matrices and then asks whether to assign them. No must leave the
// first-order, extra and second-order matrices as they were; Yes replaces them, stores the
// rigidity they belong to and enables the automatic check box.
TEST_F(DeflectorDialogTest, PrintoutListsSecondOrderWithItsFlagAndNoKeepsTheMatrices)
{
    deflector.SetMatrixMode(1);
    deflector.SetCalculateAuto(0);
    ApplyElectrostaticRow(deflector, ElectrostaticRows::kBrho, 2.0);
    struct Row {
        bool secondOrder;
        int answer;
    };
    // Yes comes last, so both No rows run on a block whose matrices have not been replaced by an
    // earlier opening.
    const Row rows[] = {{false, IDNO}, {true, IDNO}, {true, IDYES}};
    for (const Row& row : rows)
        hooks.answers.push_back(row.answer);   // the question is the only box of each opening
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.secondOrder) + " " + std::to_string(row.answer));
        hooks.messages.clear();
        // Copies, not references, because the comparison after the printout needs the values from
        // before it. They are taken afresh for each row.
        const OPTICAL_MATRIX own = deflector.OwnMatrix(), extra = deflector.ExtraMatrix();
        const SecondOrderSet second = deflector.OwnSecondOrder();
        auto dialog = open();
        // click() toggles, so the box is clicked only when its state differs from the one the row
        // wants.
        if (FindControl<QCheckBox>(dialog.get(), TElecDipoleDlg::kSecondOrder)->isChecked() != row.secondOrder)
            FindControl<QCheckBox>(dialog.get(), TElecDipoleDlg::kSecondOrder)->click();
        // The question comes up inside this call and takes the next queued answer, so the block is
        // already in its final state when it returns.
        dialog->EvCommand(TElecDipoleDlg::kMatrixCalculations);
        TListWin* list = dialog->printout();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle().toStdString(), TElecDipoleDlg::kPrintoutTitle);
        const std::vector<std::string>& lines = list->lines().lines();
        EXPECT_EQ(lines[1], "Electrostatic dipole");
        // The whole line must match, with its 24 leading spaces; a heading at another indent would
        // count as not listed.
        const bool listedSecond =
            std::find(lines.begin(), lines.end(), std::string(24, ' ') + "* TRANSFORM 2 *") != lines.end();
        EXPECT_EQ(listedSecond, row.secondOrder);
        // rfind with position 0 tests only the start of the line, so a 5 further along does not
        // count.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  5  ", 0) == 0; }), 0);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Accept?");
        EXPECT_EQ(hooks.messages[0].text,
                  "Do you want to assign these calculations with the optical matrix of the current block?");
        if (row.answer == IDNO) {
            EXPECT_TRUE(deflector.OwnMatrix() == own);   // bit for bit
            EXPECT_TRUE(deflector.ExtraMatrix() == extra);
            EXPECT_TRUE(deflector.OwnSecondOrder() == second);
            EXPECT_FALSE(FindControl(dialog.get(), TElecDipoleDlg::kAutomatic)->isEnabled());
        } else {
            EXPECT_FALSE(deflector.OwnMatrix() == own);
            EXPECT_TRUE(deflector.HasSecondOrderMatrix());
            // The assigned matrices hold for one rigidity, so Yes records the E-rho at which they
            // were calculated.
            EXPECT_DOUBLE_EQ(deflector.GetCorrespondErho(), deflector.GetErho());
            EXPECT_TRUE(FindControl(dialog.get(), TElecDipoleDlg::kAutomatic)->isEnabled());
        }
        dialog->reject();
    }
}

// Checks the painted window, not the stored lines: the rows are located in the text first and
// their ink is then looked for at the matching places of the screenshot.
TEST_F(DeflectorDialogTest, PrintoutWindowShowsTheFirstOrderRows)
{
    deflector.SetMatrixMode(1);
    ApplyElectrostaticRow(deflector, ElectrostaticRows::kBrho, 2.0);
    hooks.answers = {IDNO};
    auto dialog = open();
    dialog->EvCommand(TElecDipoleDlg::kMatrixCalculations);
    TListWin& list = *dialog->printout();
    const std::vector<std::string>& lines = list.lines().lines();
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  1 [X]:  ", 0) == 0; });
    // Guards firstRow, which would otherwise point past the last line.
    ASSERT_NE(first, lines.end());
    const int firstRow = static_cast<int>(first - lines.begin());
    // The size is fixed before scrolling, so the blank line and the six rows fit into the view
    // together.
    list.resize(900, 400);
    list.verticalScrollBar()->setValue(firstRow - 1);   // a blank line, then the six rows
    const QImage shot = Screenshot(*list.viewport(), "deflector_printout");
    const ListScroller& s = list.scroller();
    const QColor background = list.palette().color(QPalette::Base);
    // The strip of one text line, as wide as the view less 130 pixels at its right.
    const auto band = [&](int line) {
        return QRect(0, s.lineTop(list.textMetrics(), line), list.viewport()->width() - 130, s.yUnit);
    };
    // The blank line also proves the position: if the strips were shifted downwards, ink of the
    // first row would show up here.
    EXPECT_EQ(InkIn(shot, band(firstRow - 1), background), 0);
    for (int row = 0; row < 6; ++row)
        EXPECT_GT(InkIn(shot, band(firstRow + row), background), 100) << row;
    dialog->reject();
}

TEST_F(DeflectorDialogTest, HelpSchemeAndRegistration)
{
    // Command 9 is the Windows help id, IDHELP.
    auto dialog = open();
    dialog->EvCommand(9);
    ASSERT_EQ(hooks.messages.size(), 1u);   // no documentation address published: it says so
    EXPECT_EQ(hooks.messages[0].caption, kNoWebAddressCaption);
    dialog->reject();

    // A fresh registry, so the resource can be in it only if RegisterProgramDialogs put it there.
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    EXPECT_TRUE(registry.IsRegistered(TElecDipoleDlg::kResource));
}
