// The matrix calculator as the user meets it: the dimension cell, the operations on typed cells, the
// memory, undo, the coefficient asked for multiply and divide, matrix files, the main window's command and
// a screenshot of the cells in use.
#include "dialogs/beamline/ui/TCalculatorMatrixDlg.h"

#include "dialogs/beamline/ui/TAccLimitDlg.h"
#include "dialogs/beamline/ui/matrix_dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

using Calc = TCalculatorMatrixDlg;

int calcCell(int i, int j) { return TMatrixBaseDlg::CellId(0, i, j); }
void calcPress(QWidget& dlg, int id)
{
    auto* button = FindControl<QAbstractButton>(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}
void calcType(QWidget& dlg, int id, const std::string& text)
{
    FindControl<QLineEdit>(&dlg, id)->setText(QString::fromStdString(text));
}
// The cells of the n x n matrix shown, row by row.
std::vector<std::string> shown(const QWidget& dlg, int n)
{
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            texts.push_back(CellText(&dlg, calcCell(i, j)));
    return texts;
}
void typeMatrix(QWidget& dlg, std::initializer_list<std::initializer_list<const char*>> rows)
{
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (const char* v : row)
            calcType(dlg, calcCell(i, j++), v);
        ++i;
    }
}
// Answers the coefficient dialog with text and OK, noting the text it offered.
void answerCoefficient(const char* text, std::string* offered = nullptr, std::string* caption = nullptr)
{
    WhenModalShows([=](QWidget* modal) {
        if (offered)
            *offered = CellText(modal, TAccLimitDlg::kValue);
        if (caption)
            *caption = modal->windowTitle().toStdString();
        calcType(*modal, TAccLimitDlg::kValue, text);
        calcPress(*modal, IDOK);
    });
}

struct CalculatorDialogTest : ::testing::Test {
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    TempDir dir;
    double coefficient = 1.0;
    Calc dlg{nullptr, coefficient, Calc::kTemplate, dir.path().string()};

    CalculatorDialogTest()
    {
        dlg.show();
        QApplication::processEvents();
    }
    void dimension(int n) { calcType(dlg, Calc::kDimension, std::to_string(n)); }
    bool undoEnabled() const { return dlg.control(Calc::kUndo)->isEnabled(); }
};

} // namespace

TEST_F(CalculatorDialogTest, DimensionCellSetsTheOrder)
{
    EXPECT_EQ(CellText(&dlg, Calc::kDimension), "6");
    dimension(4);
    EXPECT_EQ(shown(dlg, 4), (std::vector<std::string>{"1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0",
                                                      "0", "0", "0", "1"}));
    EXPECT_TRUE(dlg.control(calcCell(3, 3))->isVisible());
    EXPECT_FALSE(dlg.control(calcCell(3, 4))->isVisible());
    EXPECT_FALSE(dlg.control(calcCell(4, 0))->isVisible());
    EXPECT_EQ(dlg.Calculator().memory().GetRows(), 4);

    dimension(9);
    EXPECT_EQ(dlg.Calculator().size(), 6);
    EXPECT_EQ(CellText(&dlg, Calc::kDimension), "");
    EXPECT_TRUE(dlg.control(calcCell(5, 5))->isVisible());

    // The size already shown keeps what is typed and the calculator stays usable.
    calcType(dlg, calcCell(0, 1), "3");
    dimension(6);
    EXPECT_EQ(CellText(&dlg, Calc::kDimension), "6");
    calcPress(dlg, Calc::kTranspose);
    EXPECT_EQ(CellText(&dlg, calcCell(1, 0)), "3");
}

TEST_F(CalculatorDialogTest, UpperTriangularKeepsTheDeterminant)
{
    dimension(2);
    typeMatrix(dlg, {{"0", "1"}, {"1", "0"}});
    calcPress(dlg, Calc::kTranspose);   // reads the typed cells; the transpose of this matrix is itself
    EXPECT_EQ(CellText(&dlg, TMatrixBaseDlg::kDeterminant), "-1.00000");
    calcPress(dlg, Calc::kUpper);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "0", "0", "-1"}));
    EXPECT_EQ(CellText(&dlg, TMatrixBaseDlg::kDeterminant), "-1.00000");
    calcPress(dlg, Calc::kLower);
    EXPECT_EQ(CellText(&dlg, TMatrixBaseDlg::kDeterminant), "-1.00000");
}

TEST_F(CalculatorDialogTest, MemoryOperationsAndUndo)
{
    dimension(2);
    EXPECT_FALSE(undoEnabled());
    typeMatrix(dlg, {{"0", "1"}, {"1", "0"}});
    calcPress(dlg, Calc::kSwap);   // memory: the typed matrix, W: the unit matrix
    EXPECT_TRUE(undoEnabled());
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "0", "0", "1"}));
    calcPress(dlg, Calc::kSwap);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"0", "1", "1", "0"}));
    calcPress(dlg, Calc::kSwap);

    typeMatrix(dlg, {{"1", "2"}, {"3", "4"}});   // typed, not yet read by the timer
    calcPress(dlg, Calc::kMultiply);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"2", "1", "4", "3"})) << "W x memory";
    calcPress(dlg, Calc::kUndo);
    EXPECT_FALSE(undoEnabled()) << "one level";
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "2", "3", "4"}));
    calcPress(dlg, Calc::kDifference);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "1", "2", "4"}));
    calcPress(dlg, Calc::kAdd);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "2", "3", "4"}));

    calcPress(dlg, Calc::kZero);
    calcPress(dlg, TMatrixBaseDlg::kInverse);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Determinant is equal to 0!");
    calcPress(dlg, Calc::kUndo);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "2", "3", "4"})) << "the undo of the zero";
}

TEST_F(CalculatorDialogTest, CoefficientIsSharedAndZeroIsRefused)
{
    dimension(2);
    typeMatrix(dlg, {{"1", "2"}, {"3", "4"}});
    std::string offered, caption;
    answerCoefficient("2.5e1", &offered, &caption);
    calcPress(dlg, Calc::kScale);
    EXPECT_EQ(caption, "Matrix coefficient");
    EXPECT_EQ(offered, "1");
    EXPECT_EQ(coefficient, 25.0);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"25", "50", "75", "100"}));

    answerCoefficient("0", &offered, &caption);
    calcPress(dlg, Calc::kDivide);
    EXPECT_EQ(caption, "Matrix Coefficient");
    EXPECT_EQ(offered, "25") << "the value entered last";
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Division to 0!");
    EXPECT_EQ(hooks.messages[0].caption, "Error");
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"25", "50", "75", "100"}));
    calcPress(dlg, Calc::kUndo);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "2", "3", "4"})) << "the undo of the scale";

    // Cancel changes nothing, not even the undo state.
    calcPress(dlg, Calc::kTranspose);
    WhenModalShows([](QWidget* modal) {
        calcType(*modal, TAccLimitDlg::kValue, "5");
        calcPress(*modal, IDCANCEL);
    });
    calcPress(dlg, Calc::kDivide);
    EXPECT_TRUE(undoEnabled());
    EXPECT_EQ(coefficient, 0.0);
    EXPECT_EQ(shown(dlg, 2), (std::vector<std::string>{"1", "3", "2", "4"}));
}

TEST_F(CalculatorDialogTest, LoadAndSaveMatrixFiles)
{
    WriteFile(dir / "three.mat", "3 0\n2 0 0\n0 3 0\n0 0 4\n");
    calcPress(dlg, Calc::kSwap);
    WhenFileDialogChooses(dir / "three.mat");
    calcPress(dlg, TMatrixBaseDlg::kLoad);
    EXPECT_EQ(CellText(&dlg, Calc::kDimension), "3");
    EXPECT_EQ(CellText(&dlg, TMatrixBaseDlg::kDeterminant), "24.00000");
    EXPECT_FALSE(undoEnabled());
    MATRIX unit3(3, 3);
    unit3.SetUnit();
    EXPECT_EQ(dlg.Calculator().memory(), unit3);
    EXPECT_TRUE(dlg.windowTimerActive(Calc::kTimer));

    calcType(dlg, calcCell(2, 0), "150");
    WhenFileDialogChooses(dir / "out.mat");
    calcPress(dlg, TMatrixBaseDlg::kSave);
    EXPECT_EQ(ReadFile(dir / "out.mat"),
              "3 0 \n2.000000 0.000000 0.000000  \n0.000000 3.000000 0.000000  \n"
              "1.50000e+02 0.000000 4.000000  \n");

    // A bad file leaves everything as it was.
    WriteFile(dir / "bad.mat", "2 0\n1 2\n3\n");
    WhenFileDialogChooses(dir / "bad.mat");
    calcPress(dlg, TMatrixBaseDlg::kLoad);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Bad format of matrix!");
    EXPECT_EQ(CellText(&dlg, Calc::kDimension), "3");
    EXPECT_EQ(CellText(&dlg, calcCell(2, 0)), "150");
}

TEST_F(CalculatorDialogTest, ScreenshotShowsOnlyTheCellsInUse)
{
    WriteFile(dir / "three.mat", "3 0\n2 7 5\n1 3 8\n6 9 4\n");
    WhenFileDialogChooses(dir / "three.mat");
    calcPress(dlg, TMatrixBaseDlg::kLoad);
    dlg.resize(dlg.sizeHint());
    const QImage shot = Screenshot(dlg, "matrix_calculator_3x3");
    const QColor background = dlg.palette().color(QPalette::Window);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            QWidget* cell = dlg.control(calcCell(i, j));
            const QRect area(cell->mapTo(&dlg, QPoint(0, 0)), cell->size());
            const int ink = InkIn(shot, area.adjusted(2, 2, -2, -2), background);
            if (i < 3 && j < 3)
                EXPECT_GT(ink, 10) << i << j;
            else
                EXPECT_EQ(ink, 0) << i << j;
        }
}

TEST(CalculatorCommand, OpensOneCalculatorOnTheSessionsCoefficient)
{
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    DialogRegistry registry;
    RegisterMatrixDialogs(registry);
    session.state().MatrixCalculatorCoefficient = 4.0;
    EXPECT_EQ(registry.Open(21480, {nullptr, session.state()}), IDOK);
    EXPECT_EQ(registry.Open(21480, {nullptr, session.state()}), IDOK);
    auto* calc = dynamic_cast<Calc*>(registry.OpenDialog(21480));
    ASSERT_NE(calc, nullptr);
    int calculators = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        calculators += dynamic_cast<Calc*>(w) && w->isVisible();
    EXPECT_EQ(calculators, 1);
    std::string offered;
    answerCoefficient("3", &offered);
    calcPress(*calc, Calc::kScale);
    EXPECT_EQ(offered, "4");
    EXPECT_EQ(session.state().MatrixCalculatorCoefficient, 3.0);
    registry.Close(21480);
    QApplication::processEvents();
}

// The matrix goes to the clipboard as a table (a row a line, a tab between cells) by Ctrl+C in a cell with
// nothing selected and by "Copy matrix" of a cell's context menu; a selection in a cell copies as always.
TEST_F(CalculatorDialogTest, CopiesTheMatrixShownAsATable)
{
    dimension(2);
    typeMatrix(dlg, {{"1.5", "-2"}, {"0", "3e-4"}});
    const QString table = QStringLiteral("1.5\t-2\n0\t3e-4\n");
    QClipboard* clipboard = QGuiApplication::clipboard();
    QApplication::setActiveWindow(&dlg);
    auto* cell = FindControl<QLineEdit>(&dlg, calcCell(1, 1));
    cell->setFocus();

    clipboard->clear();
    cell->deselect();
    QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), table);

    clipboard->clear();
    cell->setSelection(0, 1);
    QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("3"));

    clipboard->clear();
    const std::vector<QString> offered =
        ChooseFromContextMenu(cell, QPoint(4, cell->height() / 2), QStringLiteral("Copy matrix"));
    EXPECT_NE(std::find(offered.begin(), offered.end(), QStringLiteral("Copy matrix")), offered.end());
    EXPECT_EQ(clipboard->text(), table);
}
