// The magnetic multipole dialog on a multipole drift behind D2 of the fragment separator, driven offscreen
// by control ids: a linked map (with a screenshot of the disabled controls), the question before OK, the
// rescaling and its refusal, the fit bounds, the calibration and effective-length dialogs, and Cancel.
#include "dialogs/optics/ui/TMultipoleDlg.h"

#include "base/number_text.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "support/screenshot.h"

#include "drift_dialog_fixture.h"

#include <QLineEdit>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

using D = DriftSettingsDlg;

// The base fixture supplies the line and the block is put into it here. q is a reference to that
// block, so a test sets the opening state through q before open() and reads through q what the
// dialog has written, even while the dialog is still open.
struct MultipoleDialogTest : DriftDialogTest {
    BLOCK_Drift& q = AddQuadrupoleDrift(line, BLOCK_Drift::kMultipole);

    // show() returns at once, so the test goes on while the dialog is up and ends it with accept()
    // or reject(). Without a parent the dialog belongs to the returned pointer alone.
    std::unique_ptr<TMultipoleDlg> open()
    {
        auto dialog = std::make_unique<TMultipoleDlg>(nullptr, q, TMultipoleDlg::kResource, calibrations(),
                                                      driftOpener());
        dialog->show();
        return dialog;
    }
};

// The controls a linked map takes away, with the fit records' boxes in use so that only the link can
// disable them.
constexpr int kLinkedOff[] = {D::kCalculate,   D::kSecondOrder,           D::kRemote,
                              D::kFitUse,      D::kFitGate,               D::kFitUse + D::kFitStep,
                              D::kFitGate + D::kFitStep, D::kFirstAction + 2};
// The first two actions stand here and the third, kFirstAction + 2, in the list above: a link
// takes away one action of the three and leaves the others open to choice.
constexpr int kAlwaysOn[] = {D::kRescale, D::kFixRigidity, D::kEditMatrix, D::kFirstAction, D::kFirstAction + 1,
                             D::kEffectiveLengthMode, TMultipoleDlg::kCalibration};

} // namespace

TEST_F(MultipoleDialogTest, LinkedMapDisablesWhatWouldComputeOrFitAndTurnsActionTwoIntoNone)
{
    // The pass with the own matrix has to come first: both passes share q, and nothing in the loop
    // takes the linked name off again.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "own matrix");
        if (linked)
            q.SetLinkedMapName("outside.map");
        // Option 2 is the action that a link disables. It is set before the dialog opens so that
        // the linked pass starts from a choice that can no longer stand and has to fall back to 0.
        q.SetCalculateAuto(2);
        for (int which : {0, 1})
            q.FitVariable(which).use = q.FitVariable(which).gate = 1;
        auto dialog = open();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Multipole: Q1"));
        for (int id : kLinkedOff)
            EXPECT_EQ(Enabled(dialog.get(), id), !linked) << id;
        for (int id : kAlwaysOn)
            EXPECT_TRUE(Enabled(dialog.get(), id)) << id;
        EXPECT_EQ(FindControl(dialog.get(), D::kLinkedNote)->isVisible(), linked);
        // Read while the dialog is still open and before any click: opening alone has put the
        // block's option to 0, and the button of the first action shows it.
        EXPECT_EQ(q.GetCalculateAuto(), linked ? 0 : 2);
        EXPECT_EQ(IsChecked(dialog.get(), D::kFirstAction), linked);
        dialog->reject();
    }
}

TEST_F(MultipoleDialogTest, LinkedMapScreenshotDrawsTheDisabledControlsGrey)
{
    q.SetLinkedMapName("outside.map");
    q.FitVariable(0).use = 1;
    auto dialog = open();
    const QImage shot = Screenshot(*dialog, "multipole_linked_map");
    const QColor grey = dialog->palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor ink = dialog->palette().color(QPalette::Active, QPalette::WindowText);
    // The three channel differences are added up, which lets smoothed glyph edges count as the
    // colour. A pixel 19 off in every channel gives 57 and passes, one 20 off in every channel
    // gives 60 and does not.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    // The picture shows the whole dialog, so the control's corner is first mapped into dialog
    // coordinates. Two pixels are trimmed on every side to keep a frame out of the count.
    const auto pixels = [&](int id, const QColor& colour) {
        QWidget* w = FindControl(dialog.get(), id);
        const QRect place(w->mapTo(dialog.get(), QPoint(0, 0)), w->size());
        return PixelsIn(shot, place.adjusted(2, 2, -2, -2), [&](const QColor& c) { return near(c, colour); });
    };
    // Guards the counts below. With neutral greys a lightness gap of 61 is a summed difference of
    // 183, while a pixel near both colours could bridge less than 120, so no pixel is counted as
    // grey and as ink at once.
    ASSERT_GT(std::abs(grey.lightness() - ink.lightness()), 60);
    for (int id : kLinkedOff) {
        SCOPED_TRACE(id);
        EXPECT_GT(pixels(id, grey), 10);   // the caption drawn, in the disabled colour
        EXPECT_EQ(pixels(id, ink), 0);
    }
    // The opposite check on controls that stay enabled; a dialog painted grey throughout would
    // pass the loop above but not this one.
    for (int id : {D::kRescale, D::kFirstAction, D::kFirstAction + 1, TMultipoleDlg::kCalibration}) {
        SCOPED_TRACE(id);
        EXPECT_GT(pixels(id, ink), 10);
    }
    dialog->reject();
}

TEST_F(MultipoleDialogTest, FieldTypedThenOkAsksToRecalculate)
{
    auto dialog = open();
    EXPECT_FALSE(FindControl(dialog.get(), D::kReminder)->isVisible());
    // The typed number goes into the block at once, before OK, and the reminder appears with it.
    TypeOver(dialog.get(), D::kField, "7");
    EXPECT_DOUBLE_EQ(q.GetMagneticField(), 7.0);
    EXPECT_TRUE(FindControl(dialog.get(), D::kReminder)->isVisible());
    // The answer is laid down before accept(), because the question is asked and answered inside
    // that call. No calls the OK off: the dialog stays open and no further dialog has been asked
    // for.
    hooks.answers = {IDNO};
    dialog->accept();
    ASSERT_NE(box("Recalculate?"), nullptr);
    EXPECT_EQ(box("Recalculate?")->text,
              "Some dialog cells has been edited, but the Matrix was not recalculated.\nDou you want to recalculate?");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(asked.empty());

    // Yes calculates (the matrix dialog shows the result) and closes.
    hooks.answers = {IDYES};
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(askedResources(), std::vector<int>{D::kMatrixDialog});
    // The calculation ties the block to the rigidity it was done for, while the typed field of 7
    // stays as it is.
    EXPECT_DOUBLE_EQ(q.GetCorrespondBrho(), dialog->editModel().currentBrho_Tm());
    EXPECT_DOUBLE_EQ(q.GetMagneticField(), 7.0);
}

TEST_F(MultipoleDialogTest, RescaleAtTwiceTheFixedRigidityDoublesBothFields)
{
    auto dialog = open();
    const double current = dialog->editModel().currentBrho_Tm();
    // Rescaling multiplies the fields by current over fixed rigidity. With half the current value
    // typed as the fixed one, the factor is 2. The typed text is rounded to six decimals, hence
    // the tolerance of 1e-4 on the fields.
    TypeOver(dialog.get(), D::kFixedRigidity, FormatNumber("%.6f", current / 2.0).c_str());
    Click(dialog.get(), D::kRescale);
    EXPECT_NEAR(q.GetMagneticField(), 2.0 * kQuadField_kG, 1e-4);
    EXPECT_NEAR(q.GetSextupoleField(), 2.0 * kSextField_kG, 1e-4);
    EXPECT_NEAR(CellValue(dialog.get(), D::kField), 2.0 * kQuadField_kG, 1e-4);
    EXPECT_NEAR(CellValue(dialog.get(), TMultipoleDlg::kSextupoleField), 2.0 * kSextField_kG, 1e-4);
    // After the rescaling the fixed rigidity moves up to the current one, in the cell and in the
    // block, so that it again belongs to the fields now stored.
    EXPECT_EQ(CellText(dialog.get(), D::kFixedRigidity), FormatNumber("%.5f", current));
    EXPECT_NEAR(q.GetCorrespondBrho(), current, 1e-5);
    dialog->reject();
}

TEST_F(MultipoleDialogTest, RescaleWithTheFixedRigidityEmptyIsRefused)
{
    auto dialog = open();
    TypeOver(dialog.get(), D::kFixedRigidity, "");
    // Emptied just before the click, so that the count of one below belongs to the rescaling and
    // not to the typing.
    hooks.messages.clear();
    Click(dialog.get(), D::kRescale);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "The fixed rigidity must be above 0.");
    EXPECT_DOUBLE_EQ(q.GetMagneticField(), kQuadField_kG);
    EXPECT_DOUBLE_EQ(q.GetSextupoleField(), kSextField_kG);
    // The refusal changes nothing: both fields keep their values and the cell stays empty instead
    // of being filled with the old number.
    EXPECT_EQ(CellText(dialog.get(), D::kFixedRigidity), "");
    dialog->reject();
}

TEST_F(MultipoleDialogTest, BoundsTypedInTheWrongOrderAreStoredSorted)
{
    auto dialog = open();
    EXPECT_FALSE(Enabled(dialog.get(), D::kFitLower));
    // The bounds need both boxes. Use alone leaves them locked, and the gate ticked after it opens
    // them, which is why the state is checked after each click.
    Click(dialog.get(), D::kFitUse);
    EXPECT_FALSE(Enabled(dialog.get(), D::kFitLower));
    Click(dialog.get(), D::kFitGate);
    ASSERT_TRUE(Enabled(dialog.get(), D::kFitLower));
    TypeOver(dialog.get(), D::kFitLower, "5");
    TypeOver(dialog.get(), D::kFitUpper, "2");
    // The cells are filled one at a time with 5 as lower and 2 as upper bound; once OK has closed
    // the dialog the record holds 2 and 5.
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(hooks.messages.empty());   // no cell of the block changed: nothing to recalculate
    EXPECT_EQ(q.FitVariable(0).use, 1);
    EXPECT_EQ(q.FitVariable(0).gate, 1);
    EXPECT_DOUBLE_EQ(q.FitVariable(0).lower, 2.0);
    EXPECT_DOUBLE_EQ(q.FitVariable(0).upper, 5.0);
}

TEST_F(MultipoleDialogTest, BadCellKeepsTheDialogOpen)
{
    auto dialog = open();
    // A lone decimal point is not a number. OK reports it and returns without closing, and Cancel
    // still gets out with the bad text in the cell.
    TypeOver(dialog.get(), D::kAperture, ".");
    dialog->accept();
    ASSERT_NE(box("Check cells!"), nullptr);
    EXPECT_EQ(box("Check cells!")->text, "Error!");
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

TEST_F(MultipoleDialogTest, CancelAfterACalculationRestoresTheValuesButKeepsTheMatrix)
{
    // A rigidity unlike the current one makes two steps visible: the calculation replaces it, and
    // Cancel brings the 1.0 back.
    q.SetCorrespondBrho(1.0);
    auto dialog = open();
    TypeOver(dialog.get(), D::kField, "8");
    Click(dialog.get(), D::kCalculate);
    EXPECT_EQ(askedResources(), std::vector<int>{D::kMatrixDialog});
    // The fixed B-rho is now the current one, in the block and in its cell.
    const double current = dialog->editModel().currentBrho_Tm();
    EXPECT_DOUBLE_EQ(q.GetCorrespondBrho(), current);
    EXPECT_EQ(CellText(dialog.get(), D::kFixedRigidity), FormatNumber("%.5f", current));
    EXPECT_FALSE(Enabled(dialog.get(), D::kCalculate));
    // Taken as a copy before Cancel and converted as a copy, so the block's own matrix is not
    // touched. The two elements compared below then stand in the same units as the matrix left
    // after the dialog has closed.
    OPTICAL_MATRIX calculated = q.OwnMatrix();
    MATRIX::ConvertUnits(calculated, 0, kFirstOrderKind);
    dialog->reject();
    EXPECT_DOUBLE_EQ(q.GetMagneticField(), kQuadField_kG);
    EXPECT_DOUBLE_EQ(q.GetCorrespondBrho(), 1.0);
    EXPECT_NEAR(q.OwnMatrix()(kCoordX, kCoordX), calculated(kCoordX, kCoordX), 1e-12);
    EXPECT_NEAR(q.OwnMatrix()(kCoordY, kCoordA + 2), calculated(kCoordY, kCoordA + 2), 1e-12);
    // The message is due because Cancel leaves a mixed state: the matrix belongs to the field of
    // 8, while the block has its old field again.
    ASSERT_NE(box("Check the matrix!"), nullptr);
    EXPECT_EQ(box("Check the matrix!")->text, "Some dialog cells has been edited, the Matrix has been "
                                               "recalculated.\nBut you cancelled, the new values were not saved!");
}

TEST_F(MultipoleDialogTest, DisabledBlockKeepsItsStoredLengthAfterCancel)
{
    q.SetEnabled(false);
    auto dialog = open();
    // The cell shows the stored length although the block is switched off, and typing changes that
    // stored value directly.
    EXPECT_EQ(CellText(dialog.get(), D::kLength), "0.5");
    TypeOver(dialog.get(), D::kLength, "2");
    EXPECT_DOUBLE_EQ(q.StoredLength(), 2.0);
    dialog->reject();
    EXPECT_DOUBLE_EQ(q.StoredLength(), kQuadLength_m);
    // Nothing was calculated before Cancel, so the matrix cannot disagree with the restored values
    // and no message comes.
    EXPECT_EQ(box("Check the matrix!"), nullptr);
}

TEST_F(MultipoleDialogTest, CurrentOfTheQuadrupoleFieldFollowsTheCalibrationDialog)
{
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TMultipoleDlg::kCurrent), "no calibration file");
    dialog->reject();

    // The second row pairs 100 A with 4 kG, so the block's 5 kG needs 125 A and the -6 kG set
    // later gives -150 A.
    writeCalibration("quad.cal", "2 2\n0 0\n100 4\n");   // 25 A per kG
    q.SetCalibrationFile("quad.cal");
    hooks.messages.clear();
    dialog = open();
    EXPECT_EQ(CellText(dialog.get(), TMultipoleDlg::kCurrent), "+125.00 A");
    // The calibration dialog gets the field and hands back another one.
    answerDrift = [](int resource, double* value) {
        if (resource != TMultipoleDlg::kCalibrationDialog || !value)
            return IDCANCEL;
        *value = -6.0;
        return IDOK;
    };
    Click(dialog.get(), TMultipoleDlg::kCalibration);
    ASSERT_EQ(asked.size(), 1u);
    // The recorded value is the one handed to the calibration dialog, before the answer overwrote
    // it through the pointer.
    EXPECT_DOUBLE_EQ(asked[0].value, kQuadField_kG);
    EXPECT_DOUBLE_EQ(q.GetMagneticField(), -6.0);
    EXPECT_EQ(CellText(dialog.get(), D::kField), "-6");
    EXPECT_EQ(CellText(dialog.get(), TMultipoleDlg::kCurrent), "-150.00 A");
    EXPECT_TRUE(FindControl(dialog.get(), D::kReminder)->isVisible());
    // An unreadable file says nothing here and shows 0 A.
    writeCalibration("quad.cal", "2 1\n0 0\n");
    // Even a cancelled calibration dialog makes this one read the file again: the field is still
    // -6, yet the current changes from -150 A to 0.
    answerDrift = [](int, double*) { return IDCANCEL; };
    Click(dialog.get(), TMultipoleDlg::kCalibration);
    EXPECT_EQ(CellText(dialog.get(), TMultipoleDlg::kCurrent), "+0.00 A");
    EXPECT_TRUE(hooks.messages.empty());
    dialog->reject();
}

TEST_F(MultipoleDialogTest, EffectiveLengthModeChosenInItsDialog)
{
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), D::kEffectiveLengthMode), "L_eff (effective length) \n mode:  <Keep>");
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), D::kEffectiveLength)->isReadOnly());
    // L_eff follows the length typed while it is kept equal.
    TypeOver(dialog.get(), D::kLength, "0.8");
    EXPECT_EQ(CellText(dialog.get(), D::kEffectiveLength), "0.8");
    answerDrift = [this](int resource, double*) {
        if (resource != D::kEffectiveLengthDialog)
            return IDCANCEL;
        q.SetEffectiveLengthMode(BLOCK_Drift::kCalculatedLength);
        q.SetEffectiveLengthCoefficient(1.0);
        return IDOK;
    };
    Click(dialog.get(), D::kEffectiveLengthMode);
    EXPECT_EQ(CellText(dialog.get(), D::kEffectiveLengthMode),
              "L_eff (effective length) \n mode:  <Calc> [c=1.00]");
    EXPECT_EQ(CellText(dialog.get(), D::kEffectiveLength), "0.85");   // 0.8 m + 1.0 x 5 cm
    // The new effective length is what Cancel keeps.
    dialog->reject();
    // The two lengths part here: the effective one stays at the 0.85 m worked out from the typed
    // 0.8 m, while the stored length goes back to the 0.5 m it had at opening.
    EXPECT_NEAR(q.GetEffectiveLength(), 0.85, 1e-12);
    EXPECT_DOUBLE_EQ(q.StoredLength(), kQuadLength_m);
}
