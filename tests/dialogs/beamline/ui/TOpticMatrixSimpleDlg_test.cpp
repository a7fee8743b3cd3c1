// The optical matrix dialogs as the user meets them: cells by their ids, the unit radios, which cells can
// be edited, OK and Cancel of the editor, the Wien filter's coefficient, the transported beam, and the
// matrix files loaded and saved through the file dialog.
#include "dialogs/beamline/ui/TOpticMatrixSimpleDlg.h"

#include "dialogs/beamline/ui/TOpticMatrixAndBeamDlg.h"
#include "dialogs/beamline/ui/TOpticMatrixSimpleCancelDlg.h"
#include "dialogs/beamline/ui/TWienMatrixDlg.h"
#include "numerics/BEAM.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kX = kCoordX, kA = kCoordA, kY = kCoordY, kL = kCoordL, kD = kCoordD;

MATRIX opticUnit()
{
    MATRIX M(6, 6);
    M.SetUnit();
    return M;
}

// A drift-like matrix in mm: (x|a) 10 mm/mrad, (a|x) 0.5 mrad/mm, (x|d) 2 mm/%.
MATRIX sampleMatrix()
{
    MATRIX M = opticUnit();
    M(kX, kA) = 10.0;
    M(kA, kX) = 0.5;
    M(kX, kD) = 2.0;
    return M;
}

int cellId(int i, int j) { return TMatrixBaseDlg::CellId(0, i, j); }
std::string cell(const QWidget& dlg, int i, int j) { return CellText(&dlg, cellId(i, j)); }
void opticType(QWidget& dlg, int i, int j, const char* text)
{
    FindControl<QLineEdit>(&dlg, cellId(i, j))->setText(QString::fromUtf8(text));
}
void opticPress(QWidget& dlg, int id)
{
    auto* button = FindControl<QAbstractButton>(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}
bool editable(const QWidget& dlg, int i, int j) { return !FindControl<QLineEdit>(&dlg, cellId(i, j))->isReadOnly(); }

template <class Dlg>
void showDialog(Dlg& dlg)
{
    dlg.show();
    QApplication::processEvents();
}

struct OpticMatrixTest : ::testing::Test {
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TempDir dir;
};

} // namespace

TEST_F(OpticMatrixTest, UnitSwitchConvertsLengthsAndBack)
{
    TOpticMatrixSimpleDlg dlg(nullptr, sampleMatrix(), "Drift", true);
    showDialog(dlg);
    EXPECT_TRUE(IsChecked(&dlg, TOpticMatrixSimpleDlg::kMillimetre));
    EXPECT_EQ(CellText(&dlg, TOpticMatrixSimpleDlg::kRowUnitX), "[mm]");
    EXPECT_EQ(cell(dlg, kX, kA), "10");

    opticPress(dlg, TOpticMatrixSimpleDlg::kCentimetre);
    EXPECT_EQ(cell(dlg, kX, kA), "1");
    EXPECT_EQ(cell(dlg, kA, kX), "5");
    EXPECT_EQ(cell(dlg, kX, kD), "0.2");
    EXPECT_EQ(cell(dlg, kX, kX), "1");
    EXPECT_EQ(CellText(&dlg, TOpticMatrixSimpleDlg::kRowUnitL), "[cm]");
    EXPECT_EQ(CellText(&dlg, TOpticMatrixSimpleDlg::kColumnUnitY), "/[cm]");
    EXPECT_EQ(dlg.Matrix(0).GetUnits(), kUnitsCentimetre);

    opticPress(dlg, TOpticMatrixSimpleDlg::kMillimetre);
    EXPECT_EQ(cell(dlg, kX, kA), "10");
    EXPECT_EQ(cell(dlg, kA, kX), "0.5");
    EXPECT_EQ(CellText(&dlg, TOpticMatrixSimpleDlg::kColumnUnitX), "/[mm]");
}

TEST_F(OpticMatrixTest, EditableCellsFollowTheMaskAndTheEditMode)
{
    MATRIX target = sampleMatrix();
    TOpticMatrixSimpleDlg view(nullptr, target, "View", true);
    TOpticMatrixSimpleDlg simple(nullptr, target, "Editor", false, TOpticMatrixSimpleDlg::kEditResource);
    TOpticMatrixSimpleCancelDlg all(nullptr, target, "All", 0, 1);
    TOpticMatrixSimpleCancelDlg none(nullptr, target, "None", 1, 1);
    TOpticMatrixSimpleCancelDlg lower(nullptr, target, "Lower", 2, 1);
    for (QWidget* d : std::initializer_list<QWidget*>{&view, &simple, &all, &none, &lower})
        showDialog(*d);

    struct Row {
        const char* what;
        const QWidget* dlg;
        int i, j;
        bool editable;
    };
    const Row rows[] = {
        {"view: nothing", &view, kX, kX, false},
        {"view: not even the mask's ones", &view, kX, kD, false},
        {"editor: (x|d)", &simple, kX, kD, true},
        {"editor: (d|d)", &simple, kD, kD, true},
        {"editor: the l row", &simple, kL, kY, true},
        {"editor: (l|l)", &simple, kL, kL, false},
        {"editor: coupling (x|y)", &simple, kX, kY, false},
        {"editor: (d|x)", &simple, kD, kX, false},
        {"mode 0: coupling too", &all, kX, kY, true},
        {"mode 1: nothing", &none, kX, kA, false},
        {"mode 2: (y|a) below the diagonal", &lower, kY, kA, true},
        {"mode 2: (a|y) above it", &lower, kA, kY, false},
        {"mode 2: the diagonal", &lower, kL, kL, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(editable(*row.dlg, row.i, row.j), row.editable) << row.what;

    // Load only where something can be edited; Save and Inverse always.
    EXPECT_FALSE(view.control(TMatrixBaseDlg::kLoad)->isVisible());
    EXPECT_FALSE(none.control(TMatrixBaseDlg::kLoad)->isVisible());
    EXPECT_TRUE(lower.control(TMatrixBaseDlg::kLoad)->isVisible());
    EXPECT_TRUE(view.control(TMatrixBaseDlg::kSave)->isVisible());
    EXPECT_TRUE(view.control(TMatrixBaseDlg::kInverse)->isVisible());
}

TEST_F(OpticMatrixTest, EditorWritesItsTargetOnlyOnOk)
{
    const MATRIX original = sampleMatrix();
    {
        MATRIX target = original;
        TOpticMatrixSimpleCancelDlg dlg(nullptr, target, "Edit", 0, 1);
        showDialog(dlg);
        opticType(dlg, kX, kA, "7");
        opticPress(dlg, TOpticMatrixSimpleDlg::kCentimetre);
        opticPress(dlg, IDCANCEL);
        EXPECT_EQ(target, original);
    }
    MATRIX target = original;
    TOpticMatrixSimpleCancelDlg dlg(nullptr, target, "Edit", 0, 1);
    showDialog(dlg);
    opticType(dlg, kY, kY, "-3.5");
    opticPress(dlg, TOpticMatrixSimpleDlg::kCentimetre);
    opticPress(dlg, IDOK);
    EXPECT_EQ(target.GetUnits(), kUnitsCentimetre);
    EXPECT_EQ(target(kY, kY), -3.5);
    EXPECT_DOUBLE_EQ(target(kX, kA), 1.0);
    // Cells the user did not touch keep every digit, not the five decimals shown.
    MATRIX fine = opticUnit();
    fine(kX, kA) = 0.123456789;
    TOpticMatrixSimpleCancelDlg exact(nullptr, fine, "Edit", 0, 1);
    showDialog(exact);
    opticPress(exact, IDOK);
    EXPECT_EQ(fine(kX, kA), 0.123456789);
}

TEST_F(OpticMatrixTest, UnitsSwitchOffLocksTheTargetsUnit)
{
    MATRIX target = sampleMatrix();
    TOpticMatrixSimpleCancelDlg mm(nullptr, target, "Edit", 0, 0);
    showDialog(mm);
    EXPECT_TRUE(mm.control(TOpticMatrixSimpleDlg::kMillimetre)->isEnabled());
    EXPECT_FALSE(mm.control(TOpticMatrixSimpleDlg::kCentimetre)->isEnabled());
    target.SetUnits(kUnitsCentimetre);
    TOpticMatrixSimpleCancelDlg cm(nullptr, target, "Edit", 0, 0);
    showDialog(cm);
    EXPECT_FALSE(cm.control(TOpticMatrixSimpleDlg::kMillimetre)->isEnabled());
    EXPECT_TRUE(IsChecked(&cm, TOpticMatrixSimpleDlg::kCentimetre));
}

TEST_F(OpticMatrixTest, WienCoefficientAloneIsAcceptedBeforeQuit)
{
    double coefficient = 0.012345;
    TWienMatrixDlg dlg(nullptr, sampleMatrix(), &coefficient);
    std::string shown;
    WhenModalShows([&](QWidget* modal) {
        shown = CellText(modal, TWienMatrixDlg::kCoefficient);
        EXPECT_FALSE(editable(*modal, kX, kA));
        opticPress(*modal, TWienMatrixDlg::kAcceptCoefficient);
        EXPECT_FALSE(FindControl<QWidget>(modal, TWienMatrixDlg::kAcceptCoefficient)->isEnabled());
        opticPress(*modal, IDCANCEL);   // "Quit"
    });
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(shown, "1.2345e-2");
    EXPECT_EQ(coefficient, -777.0);

    double kept = 3.0;
    TWienMatrixDlg both(nullptr, sampleMatrix(), &kept);
    WhenModalShows([](QWidget* modal) { opticPress(*modal, IDOK); });
    EXPECT_EQ(both.Execute(), IDOK);
    EXPECT_EQ(kept, 3.0);
}

TEST_F(OpticMatrixTest, BeamIsTransportedInQuadratureAndHandedBackInMm)
{
    BEAM beam(1.0, -2.0, 3.0, 4.0, 12345.0, 9999.0);
    {
        TOpticMatrixAndBeamDlg dlg(nullptr, opticUnit(), &beam, "Spectrometer matrix", true);
        showDialog(dlg);
        const char* expected[6] = {"1", "2", "3", "4", "1.23e+4", "9999"};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(CellText(&dlg, TOpticMatrixAndBeamDlg::kFirstBeamStatic + k), expected[k]) << k;
    }
    // Through (x|a) = 10 mm/mrad: x = sqrt(1^2 + (10 * 2)^2) mm, shown in cm after the switch;
    // a = sqrt((0.5 * 1)^2 + 2^2) mrad.
    BEAM input(1.0, 2.0, 0.0, 0.0, 0.0, 0.0);
    MATRIX::ConvertUnits(input, kUnitsCentimetre, kFirstOrderKind);   // the caller's beam came in cm
    {
        TOpticMatrixAndBeamDlg dlg(nullptr, sampleMatrix(), &input, "Spectrometer matrix", true);
        showDialog(dlg);
        EXPECT_EQ(CellText(&dlg, TOpticMatrixAndBeamDlg::kFirstBeamStatic), "20.025");
        opticPress(dlg, TOpticMatrixSimpleDlg::kCentimetre);
        EXPECT_EQ(CellText(&dlg, TOpticMatrixAndBeamDlg::kFirstBeamStatic), "2.002");
        EXPECT_EQ(CellText(&dlg, TOpticMatrixAndBeamDlg::kFirstBeamStatic + 1), "2.062");   // angles stay
    }
    EXPECT_EQ(input.GetUnits(), kUnitsMillimetre);
    EXPECT_DOUBLE_EQ(input(kX, 0), 1.0);
}

TEST_F(OpticMatrixTest, SaveWritesTheTypedCells)
{
    MATRIX target = opticUnit();
    TOpticMatrixSimpleCancelDlg dlg(nullptr, target, "Edit", 0, 1, TOpticMatrixSimpleDlg::kEditResource,
                                    dir.path().string());
    showDialog(dlg);
    opticType(dlg, kX, kA, "2.5");
    WhenFileDialogChooses(dir / "typed.mat");
    opticPress(dlg, TMatrixBaseDlg::kSave);
    const std::string text = ReadFile(dir / "typed.mat");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(0, text.find('\n', 5) + 1), "6 0 \n1.000000 2.500000 0.000000 0.000000 0.000000 0.000000  \n");
    EXPECT_EQ(dlg.FileData().fileName, "typed.mat") << "the next Load or Save offers the file again";
}

TEST_F(OpticMatrixTest, LoadTakesGoodFilesWhole)
{
    MATRIX target = sampleMatrix();
    TOpticMatrixSimpleCancelDlg dlg(nullptr, target, "Edit", 0, 1, TOpticMatrixSimpleDlg::kEditResource,
                                    dir.path().string());
    showDialog(dlg);

    WriteFile(dir / "short.mat", "6 1\n1 4 0 0 0 0\n0 1 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n0 0 0 0 0 1\n");
    WriteFile(dir / "small.mat", "3 1\n1 0 0\n0 1 0\n0 0 1\n");
    struct Row {
        const char* what;
        const char* file;
        const char* message;
    };
    const Row bad[] = {
        {"a short row", "short.mat", "Bad format of matrix!"},
        {"3 x 3", "small.mat", "This is not an Optical matrix! \nDimension of matrix is \nnot equal to 6."},
    };
    for (const Row& row : bad) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        WhenFileDialogChooses(dir / row.file);
        opticPress(dlg, TMatrixBaseDlg::kLoad);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, row.message);
        EXPECT_EQ(dlg.Matrix(0), sampleMatrix()) << "matrix, size and units unchanged";
        EXPECT_EQ(cell(dlg, kX, kA), "10");
        EXPECT_TRUE(IsChecked(&dlg, TOpticMatrixSimpleDlg::kMillimetre));
    }

    // A file in cm: its numbers as they stand, the cm radio checked and the labels in cm.
    WriteFile(dir / "cm.mat", "6 1\n1 4 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n0 0 0 0 0 1\n");
    hooks.messages.clear();
    WhenFileDialogChooses(dir / "cm.mat");
    opticPress(dlg, TMatrixBaseDlg::kLoad);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(cell(dlg, kX, kA), "4");
    EXPECT_TRUE(IsChecked(&dlg, TOpticMatrixSimpleDlg::kCentimetre));
    EXPECT_EQ(CellText(&dlg, TOpticMatrixSimpleDlg::kRowUnitX), "[cm]");
    opticPress(dlg, IDOK);
    EXPECT_EQ(target.GetUnits(), kUnitsCentimetre);
    EXPECT_EQ(target(kX, kA), 4.0);
}

TEST_F(OpticMatrixTest, InverseOpensAViewOrRefusesASingularMatrix)
{
    MATRIX target = sampleMatrix();
    TOpticMatrixSimpleCancelDlg dlg(nullptr, target, "Drift", 0, 1);
    showDialog(dlg);
    opticPress(dlg, TMatrixBaseDlg::kInverse);
    auto views = dlg.findChildren<TOpticMatrixSimpleDlg*>();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0]->windowTitle().toStdString(), "Inverse Drift");
    EXPECT_FALSE(editable(*views[0], kX, kX));
    EXPECT_DOUBLE_EQ(views[0]->Matrix(0)(kX, kA), MATRIX::Inverse(sampleMatrix())(kX, kA));
    EXPECT_EQ(dlg.Matrix(0), sampleMatrix()) << "this dialog's matrix is unchanged";

    opticType(dlg, kX, kX, "0");
    opticType(dlg, kX, kA, "0");
    opticType(dlg, kX, kD, "0");
    opticPress(dlg, TMatrixBaseDlg::kInverse);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Determinant is equal to 0!");
    EXPECT_EQ(hooks.messages[0].text, "It is impossible to create the inverse matrix!");
    EXPECT_EQ(dlg.findChildren<TOpticMatrixSimpleDlg*>().size(), 1);
}
