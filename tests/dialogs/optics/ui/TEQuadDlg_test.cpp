// The electrostatic quadrupole dialog on an e-quadrupole drift behind D2 of the fragment separator, driven
// offscreen by control ids: first order only, the E-rho in MJ/C, the rescaling of the voltage, a linked
// map, and the matrix flags.
#include "dialogs/optics/ui/TEQuadDlg.h"

#include "base/number_text.h"

#include "drift_dialog_fixture.h"

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

using D = DriftSettingsDlg;

// The base fixture is built first, so the line already exists when the initializer of q puts the
// quadrupole on it. Each test gets its own block.
struct EQuadDialogTest : DriftDialogTest {
    BLOCK_Drift& q = AddQuadrupoleDrift(line, BLOCK_Drift::kElectrostaticQuadrupole);

    // Shows the dialog without waiting on it, so a test types and clicks from outside and must
    // call accept() or reject() itself.
    std::unique_ptr<TEQuadDlg> open()
    {
        auto dialog = std::make_unique<TEQuadDlg>(nullptr, q, TEQuadDlg::kResource, driftOpener());
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(EQuadDialogTest, SecondOrderIsOffAfterOpeningAndAfterCancel)
{
    // Set to true first, so the false below can only come from opening the dialog. Cancel does not
    // bring the true back, whereas the voltage is restored.
    q.SetIncludeSecondOrder(true);
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("E-quadrupole: Q1"));
    EXPECT_FALSE(q.GetIncludeSecondOrder());
    EXPECT_FALSE(IsChecked(dialog.get(), D::kSecondOrder));
    EXPECT_FALSE(Enabled(dialog.get(), D::kSecondOrder));
    EXPECT_EQ(CellText(dialog.get(), D::kEffectiveLengthMode), "L_eff (effective length) \n mode: <keep>");
    TypeOver(dialog.get(), D::kField, "30");
    dialog->reject();
    EXPECT_FALSE(q.GetIncludeSecondOrder());
    EXPECT_DOUBLE_EQ(q.GetVoltage(), kQuadVoltage_kV);
}

// The cell is in MJ/C and the block in volts, a factor of 1e6: 2.5 in the cell is 2.5e6 in the
// block, already while the dialog is open.
TEST_F(EQuadDialogTest, FixedRigidityTypedInMJPerCIsStoredInVoltsAndShownAsTyped)
{
    auto dialog = open();
    EXPECT_EQ(CellText(dialog.get(), D::kCurrentRigidity), FormatNumber("%.5f", q.ElectricRigidity() * 1e-6));
    TypeOver(dialog.get(), D::kFixedRigidity, "2.5");
    EXPECT_DOUBLE_EQ(q.GetCorrespondErho(), 2.5e6);
    hooks.answers = {IDNO};
    dialog->accept();   // edited: the question, No keeps it open
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    EXPECT_NE(q.GetCorrespondErho(), 2.5e6);
    // Opened on 2.5e6 V, the cell shows 2.5 again.
    q.SetCorrespondErho(2.5e6);
    // The second dialog is built before the assignment destroys the first, which reject() has
    // closed by then.
    dialog = open();
    EXPECT_EQ(CellText(dialog.get(), D::kFixedRigidity), "2.5");
    dialog->reject();
}

// The voltage is scaled by current over fixed rigidity. With the fixed value at twice the current
// one the factor is 1/2, and afterwards the cell shows the current rigidity, to which the new
// voltage belongs.
TEST_F(EQuadDialogTest, RescaleAtHalfTheFixedRigidityHalvesTheVoltageAndLeavesCalculateAsItWas)
{
    auto dialog = open();
    const double current_MJC = dialog->editModel().currentErho_V() * 1e-6;
    SetCellText(dialog.get(), D::kFixedRigidity, FormatNumber("%.6f", 2.0 * current_MJC));   // cell changed
    // Read after the edit and just before the click, so the comparison below tells only what the
    // rescaling does to the button.
    const bool calculate = Enabled(dialog.get(), D::kCalculate);
    Click(dialog.get(), D::kRescale);
    EXPECT_NEAR(q.GetVoltage(), kQuadVoltage_kV / 2.0, 1e-4);
    EXPECT_NEAR(CellValue(dialog.get(), D::kField), kQuadVoltage_kV / 2.0, 1e-4);
    EXPECT_EQ(CellText(dialog.get(), D::kFixedRigidity), FormatNumber("%.5f", current_MJC));
    EXPECT_EQ(Enabled(dialog.get(), D::kCalculate), calculate);

    TypeOver(dialog.get(), D::kFixedRigidity, "0");
    // Taken after the 0 is typed and before the click. A rigidity of 0 gives no ratio to scale by,
    // so the click must leave this value alone.
    const double voltage = q.GetVoltage();
    Click(dialog.get(), D::kRescale);
    ASSERT_NE(box(kAttentionCaption), nullptr);
    EXPECT_EQ(box(kAttentionCaption)->text, "The fixed rigidity must be above 0.");
    EXPECT_DOUBLE_EQ(q.GetVoltage(), voltage);
    dialog->reject();
}

TEST_F(EQuadDialogTest, LinkedMapTurnsActionTwoIntoNoneAndOkReadsTheCellsWithoutAsking)
{
    q.SetLinkedMapName("outside.map");
    q.SetCalculateAuto(2);
    auto dialog = open();
    // Opening changes the stored action in the block itself, not just the radio: 2 becomes 0,
    // since Calculate is disabled with a linked map.
    EXPECT_EQ(q.GetCalculateAuto(), 0);
    EXPECT_TRUE(IsChecked(dialog.get(), D::kFirstAction));
    EXPECT_FALSE(Enabled(dialog.get(), D::kFirstAction + 2));
    EXPECT_FALSE(Enabled(dialog.get(), D::kCalculate));
    EXPECT_FALSE(Enabled(dialog.get(), D::kFitUse));
    TypeOver(dialog.get(), D::kField, "12");
    // No answer is queued here. The empty message list afterwards shows that the edited cell was
    // taken without a question.
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_DOUBLE_EQ(q.GetVoltage(), 12.0);
}

TEST_F(EQuadDialogTest, OnlyTheMatrixDialogsOkMarksTheMatrixChanged)
{
    struct Row {
        int matrixAnswer;
        bool warned;
    };
    for (const Row& row : {Row{IDCANCEL, false}, Row{IDOK, true}}) {
        SCOPED_TRACE(row.matrixAnswer);
        hooks.messages.clear();
        // Stands in for the matrix dialog, whose result is the answer of the row.
        answerDrift = [&](int, double*) { return row.matrixAnswer; };
        auto dialog = open();
        Click(dialog.get(), D::kCalculate);
        // Calculate stores the current rigidity whichever way the matrix dialog ends. Only the
        // changed flag depends on its answer, and that flag decides whether Cancel shows the
        // warning.
        EXPECT_DOUBLE_EQ(q.GetCorrespondErho(), dialog->editModel().currentErho_V());
        EXPECT_EQ(dialog->editModel().matrixChanged(), row.warned);
        dialog->reject();
        EXPECT_EQ(box("Check the matrix!") != nullptr, row.warned);
    }
}
