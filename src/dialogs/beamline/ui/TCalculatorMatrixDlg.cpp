#include "dialogs/beamline/ui/TCalculatorMatrixDlg.h"

#include "base/number_text.h"
#include "dialogs/beamline/ui/TAccLimitDlg.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <string>

namespace zefo {

namespace {
constexpr const char* kCoefficientCharacters = "0-9.+Ee -";
} // namespace

TCalculatorMatrixDlg::TCalculatorMatrixDlg(QWidget* parent, double& coefficient, int resource,
                                           std::string filesFolder)
    : TMatrixBaseDlg(parent, 6, nullptr, resource, std::move(filesFolder)), m_calc(coefficient)
{
    m_matrixCount = 2;
    setWindowTitle(QStringLiteral("Matrix calculator"));
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Dimension =")));
    auto* dimension = withId(new QLineEdit(QStringLiteral("6")), kDimension);
    dimension->setMaxLength(kCellTextLength);
    dimension->setMaximumWidth(dimension->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    top->addWidget(dimension);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Determinant =")));
    top->addWidget(withId(new QLabel(QStringLiteral("0")), kDeterminant));
    column->addLayout(top);

    const QStringList numbers{"1", "2", "3", "4", "5", "6"};
    column->addLayout(MakeCellGrid(0, numbers, numbers));

    struct ButtonSpec {
        int id;
        const char* text;
    };
    const ButtonSpec matrixButtons[] = {
        {kInverse, "Inverse"}, {kTranspose, "Transpose"}, {kUpper, "Up triangular"},
        {kLower, "Down triangular"}, {kUnit, "Unit"}, {kZero, "Zero"},
    };
    const ButtonSpec memoryButtons[] = {
        {kSwap, "W <-> M"}, {kAdd, "W + M"}, {kDifference, "W - M"}, {kMultiply, "W x M"},
        {kScale, "k x W"}, {kDivide, "W / k"},
    };
    for (const auto& buttons : {std::begin(matrixButtons), std::begin(memoryButtons)}) {
        auto* row = new QHBoxLayout;
        for (int k = 0; k < 6; ++k)
            row->addWidget(MakeButton(buttons[k].id, buttons[k].text));
        column->addLayout(row);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakeButton(kUndo, "Undo"));
    bottom->addWidget(MakeButton(kLoad, "Load from file"));
    bottom->addWidget(MakeButton(kSave, "Save to file"));
    bottom->addStretch();
    bottom->addWidget(MakeButton(IDOK, "Quit"));
    column->addLayout(bottom);

    addCommandTable()
        .onNotify(kDimension, EN_CHANGE, this, &TCalculatorMatrixDlg::CmDimension)
        .on(kUpper, [this] { operate(&MatrixCalculator::upperTriangular); })
        .on(kLower, [this] { operate(&MatrixCalculator::lowerTriangular); })
        .on(kUndo, this, &TCalculatorMatrixDlg::CmUndo)
        .on(kTranspose, [this] { operate(&MatrixCalculator::transpose); })
        .on(kUnit, [this] { operate(&MatrixCalculator::unit); })
        .on(kZero, [this] { operate(&MatrixCalculator::zero); })
        .on(kSwap, [this] { operate(&MatrixCalculator::swapMemory); })
        .on(kAdd, [this] { operate(&MatrixCalculator::add); })
        .on(kDifference, [this] { operate(&MatrixCalculator::difference); })
        .on(kMultiply, [this] { operate(&MatrixCalculator::multiply); })
        .on(kScale, this, &TCalculatorMatrixDlg::CmScale)
        .on(kDivide, this, &TCalculatorMatrixDlg::CmDivide);
}

TCalculatorMatrixDlg::~TCalculatorMatrixDlg() { stopWindowTimer(kTimer); }

MATRIX& TCalculatorMatrixDlg::Matrix(int grid) { return grid == 0 ? m_calc.working() : *m_matrix[0]; }

void TCalculatorMatrixDlg::SetupWindow()
{
    TMatrixBaseDlg::SetupWindow();
    SetReady(false);
    SetCellText(this, kDimension, std::to_string(m_calc.size()));
    SetReady(true);
    startWindowTimer(kTimer, kTimerPeriod_ms);
}

void TCalculatorMatrixDlg::EvTimer(int id)
{
    if (id == kTimer && !IsBusy())
        ReadCells(0);
}

void TCalculatorMatrixDlg::ShowMatrix(int grid)
{
    if (QWidget* undo = control(kUndo))
        undo->setEnabled(m_calc.canUndo());
    TMatrixBaseDlg::ShowMatrix(grid);
}

void TCalculatorMatrixDlg::showNewSize()
{
    SetReady(false);
    SetShownSize(m_calc.size());
    UpdateCells(0);
    ShowMatrix(0);
    SetReady(true);
}

void TCalculatorMatrixDlg::CmDimension()
{
    if (!IsReady())
        return;
    const std::string text = CellText(this, kDimension);
    m_undo = false;
    const int before = m_calc.size();
    // Either way the undo is gone; the same order keeps W and what is typed in the cells.
    if (text.empty()) {
        m_calc.setSize(before);
        control(kUndo)->setEnabled(false);
        return;
    }
    const int asked = static_cast<int>(ParseLeadingLong(text.c_str()));
    const int now = m_calc.setSize(asked);
    if (now != before)
        showNewSize();
    else
        control(kUndo)->setEnabled(false);
    if (now != asked) {
        SetReady(false);
        SetCellText(this, kDimension, "");
        SetReady(true);
    }
}

void TCalculatorMatrixDlg::CmLoadMatrix(int)
{
    stopWindowTimer(kTimer);
    SetBusy(true);
    const int before = m_calc.size();
    // The base reader puts the file's matrix into W (Matrix(0)); the model then takes it as loaded.
    MATRIX previous = m_calc.working();
    if (LoadMatrixFromFile(0)) {
        const MATRIX loaded = m_calc.working();
        m_calc.working() = previous;
        m_calc.load(loaded);
        if (m_calc.size() != before) {
            showNewSize();
            SetReady(false);
            SetCellText(this, kDimension, std::to_string(m_calc.size()));
            SetReady(true);
        } else {
            ShowMatrix(0);
        }
    }
    SetBusy(false);
    startWindowTimer(kTimer, kTimerPeriod_ms);
}

void TCalculatorMatrixDlg::operate(void (MatrixCalculator::*operation)())
{
    ReadCells(0);
    (m_calc.*operation)();
    ShowMatrix(0);
}

void TCalculatorMatrixDlg::CmInverse(int)
{
    ReadCells(0);
    if (!m_calc.invert()) {
        ShowSingularMessage();
        return;
    }
    ShowMatrix(0);
}

void TCalculatorMatrixDlg::CmUndo()
{
    if (m_calc.undo())
        ShowMatrix(0);
}

bool TCalculatorMatrixDlg::askCoefficient(const char* caption)
{
    TAccLimitDlg ask(this, &m_calc.coefficient(), TAccLimitDlg::kNoBound, TAccLimitDlg::kNoBound, caption);
    ask.SetValueCharacters(kCoefficientCharacters, "%.6g");
    return ask.Execute() == IDOK;
}

void TCalculatorMatrixDlg::CmScale()
{
    if (!askCoefficient("Matrix coefficient"))
        return;
    ReadCells(0);
    m_calc.scale(m_calc.coefficient());
    ShowMatrix(0);
}

void TCalculatorMatrixDlg::CmDivide()
{
    if (!askCoefficient("Matrix Coefficient"))
        return;
    ReadCells(0);
    if (!m_calc.divide(m_calc.coefficient())) {
        MessageBox("Error", "Division to 0!", MB_ICONSTOP);
        return;
    }
    ShowMatrix(0);
}

} // namespace zefo
