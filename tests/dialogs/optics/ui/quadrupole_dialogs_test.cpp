// The quadrupole calibration dialog (field and current through the block's calibration file, handed back
// on OK) and the effective-length mode dialog, driven offscreen by control ids on a multipole drift.
#include "dialogs/optics/ui/TQuadCalibr.h"
#include "dialogs/optics/ui/TQuadEffLen.h"

#include "base/number_text.h"

#include "drift_dialog_fixture.h"

#include <QLineEdit>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

struct QuadCalibrTest : DriftDialogTest {
    BLOCK_Drift& q = AddQuadrupoleDrift(line, BLOCK_Drift::kMultipole);
    double field_kG = 2.0;

    QuadCalibrTest() { writeCalibration("quad.cal", "2 2\n0 0\n100 4\n"); }   // 25 A per kG
    std::unique_ptr<TQuadCalibr> open()
    {
        auto dialog = std::make_unique<TQuadCalibr>(nullptr, q, field_kG, TQuadCalibr::kResource, calibrations(),
                                                    driftOpener());
        dialog->show();
        return dialog;
    }
    static bool currentRowShown(const TQuadCalibr& dialog)
    {
        return FindControl(&dialog, TQuadCalibr::kCurrentEdit)->isVisible() &&
               Enabled(&dialog, TQuadCalibr::kCurrentRadio) && Enabled(&dialog, TQuadCalibr::kCurrentUnit);
    }
};

struct QuadEffLenTest : DriftDialogTest {
    BLOCK_Drift& q = AddQuadrupoleDrift(line, BLOCK_Drift::kMultipole);

    std::unique_ptr<TQuadEffLen> open()
    {
        auto dialog = std::make_unique<TQuadEffLen>(nullptr, q, TQuadEffLen::kResource);
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(QuadCalibrTest, OpensOnTheCallersFieldWithItsCurrent)
{
    q.SetCalibrationFile("quad.cal");
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Q1 : quadrupole filed calibration"));
    EXPECT_EQ(dialog->selectedRow(), TQuadCalibr::kFieldRow);
    EXPECT_TRUE(currentRowShown(*dialog));
    EXPECT_EQ(CellText(dialog.get(), TQuadCalibr::kFieldEdit), "2");
    EXPECT_EQ(CellText(dialog.get(), TQuadCalibr::kCurrentEdit), "50");
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TQuadCalibr::kCurrentEdit)->isReadOnly());
    // A negative field needs the negated current.
    TypeOver(dialog.get(), TQuadCalibr::kFieldEdit, "-3");
    EXPECT_EQ(CellText(dialog.get(), TQuadCalibr::kCurrentEdit), "-75");
    dialog->reject();
    EXPECT_DOUBLE_EQ(field_kG, 2.0);
}

TEST_F(QuadCalibrTest, OkAfterTypingACurrentHandsBackTheFieldOfThatCurrent)
{
    q.SetCalibrationFile("quad.cal");
    auto dialog = open();
    Click(dialog.get(), TQuadCalibr::kCurrentRadio);
    EXPECT_EQ(dialog->selectedRow(), TQuadCalibr::kCurrentRow);
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TQuadCalibr::kFieldEdit)->isReadOnly());
    TypeOver(dialog.get(), TQuadCalibr::kCurrentEdit, "150");
    EXPECT_EQ(CellText(dialog.get(), TQuadCalibr::kFieldEdit), "6");
    dialog->accept();
    EXPECT_DOUBLE_EQ(field_kG, 6.0);
}

TEST_F(QuadCalibrTest, WithoutAReadableTableOnlyTheFieldRowIsOffered)
{
    writeCalibration("short.cal", "2 1\n0 0\n");
    writeCalibration("header.cal", "two columns\n0 0\n100 4\n");
    struct Row {
        const char* what;
        const char* file;   // null: none named
        const char* caption;
        const char* text;
    };
    const std::string absent = (calibrations() / "gone.cal").string();
    const Row rows[] = {
        {"no file named", nullptr, nullptr, nullptr},
        {"absent file", "gone.cal", absent.c_str(), "Calibration file is absent!"},
        {"one row", "short.cal", "short.cal", "Bad format!"},
        {"first line not two counts", "header.cal", "header.cal", "Bad format!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        if (row.file)
            q.SetCalibrationFile(row.file);
        else
            q.ClearCalibrationFile();
        field_kG = 2.0;
        auto dialog = open();
        ASSERT_EQ(hooks.messages.size(), row.caption ? 1u : 0u);
        if (row.caption) {
            EXPECT_EQ(hooks.messages[0].caption, row.caption);
            EXPECT_EQ(hooks.messages[0].text, row.text);
            EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
        }
        EXPECT_FALSE(currentRowShown(*dialog));
        EXPECT_LE(dialog->table().State(), 1);
        TypeOver(dialog.get(), TQuadCalibr::kFieldEdit, "4.5");
        dialog->accept();   // the hidden current cell is no reason to refuse
        EXPECT_DOUBLE_EQ(field_kG, 4.5);
    }
}

TEST_F(QuadCalibrTest, RowWithoutItsLastValueIsKeptAndTheFieldColumnsStillConvert)
{
    writeCalibration("three.cal", "3 2\n0 0 1\n100 4\n");
    q.SetCalibrationFile("three.cal");
    auto dialog = open();
    EXPECT_EQ(dialog->table().State(), CalibrationTable::kStateColumns);
    EXPECT_DOUBLE_EQ(dialog->table().At(2, 1), -777.0);
    EXPECT_TRUE(currentRowShown(*dialog));
    EXPECT_EQ(CellText(dialog.get(), TQuadCalibr::kCurrentEdit), "50");
    dialog->reject();
}

TEST_F(QuadCalibrTest, BadCellKeepsTheDialogOpenAndTheCallersField)
{
    q.SetCalibrationFile("quad.cal");
    auto dialog = open();
    TypeOver(dialog.get(), TQuadCalibr::kFieldEdit, "1e");
    dialog->accept();
    ASSERT_NE(box("Check cells!"), nullptr);
    EXPECT_EQ(box("Check cells!")->text, "Error!");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(field_kG, 2.0);
    dialog->reject();
}

TEST_F(QuadCalibrTest, ChosenCalibrationFileIsReadAndTheFieldRowSelected)
{
    auto dialog = open();
    EXPECT_FALSE(currentRowShown(*dialog));
    answerDrift = [this](int resource, double*) {
        q.SetCalibrationFile("quad.cal");
        return resource == TQuadCalibr::kCalibrationDialog ? IDOK : IDCANCEL;
    };
    Click(dialog.get(), TQuadCalibr::kCalibrationFile);
    EXPECT_EQ(askedResources(), std::vector<int>{TQuadCalibr::kCalibrationDialog});
    EXPECT_TRUE(currentRowShown(*dialog));
    EXPECT_EQ(dialog->selectedRow(), TQuadCalibr::kFieldRow);
    EXPECT_EQ(CellText(dialog.get(), TQuadCalibr::kCurrentEdit), "50");
    dialog->reject();
}

TEST_F(QuadEffLenTest, CalculatedModeTakesTheCoefficientTypedEvenAnEmptyOne)
{
    struct Row {
        const char* typed;
        double stored;
    };
    for (const Row& row : {Row{"1.2", 1.2}, Row{"", 0.0}}) {
        SCOPED_TRACE(row.typed);
        q.SetEffectiveLengthMode(BLOCK_Drift::kKeepLength);
        auto dialog = open();
        EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TQuadEffLen::kCoefficient)->isReadOnly());
        EXPECT_EQ(CellText(dialog.get(), TQuadEffLen::kPreview), "L_eff = 0.5000 m");
        Click(dialog.get(), TQuadEffLen::kFirstMode + BLOCK_Drift::kCalculatedLength);
        EXPECT_FALSE(FindControl<QLineEdit>(dialog.get(), TQuadEffLen::kCoefficient)->isReadOnly());
        TypeOver(dialog.get(), TQuadEffLen::kCoefficient, row.typed);
        // L + c R, the aperture of 5 cm.
        EXPECT_EQ(CellText(dialog.get(), TQuadEffLen::kPreview),
                  StringPrintf("L_eff = %.4f m", kQuadLength_m + row.stored * 0.05));
        dialog->accept();
        EXPECT_EQ(q.GetEffectiveLengthMode(), BLOCK_Drift::kCalculatedLength);
        EXPECT_DOUBLE_EQ(q.GetEffectiveLengthCoefficient(), row.stored);
    }
}

TEST_F(QuadEffLenTest, FileModeIsNotOfferedAndQuitChangesNothing)
{
    q.SetEffectiveLengthMode(BLOCK_Drift::kManualLength);
    q.SetEffectiveLengthCoefficient(0.7);
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Q1 : multipole effective length"));
    EXPECT_TRUE(IsChecked(dialog.get(), TQuadEffLen::kFirstMode + BLOCK_Drift::kManualLength));
    EXPECT_FALSE(Enabled(dialog.get(), TQuadEffLen::kFirstMode + BLOCK_Drift::kFileLength));
    EXPECT_EQ(CellText(dialog.get(), TQuadEffLen::kPreview), "");
    Click(dialog.get(), TQuadEffLen::kFirstMode + BLOCK_Drift::kCalculatedLength);
    TypeOver(dialog.get(), TQuadEffLen::kCoefficient, "3");
    dialog->reject();
    EXPECT_EQ(q.GetEffectiveLengthMode(), BLOCK_Drift::kManualLength);
    EXPECT_DOUBLE_EQ(q.GetEffectiveLengthCoefficient(), 0.7);
}
