#include "dialogs/beamline/ui/TMatrixBaseDlg.h"

#include "dialogs/beamline/matrix_file.h"
#include "platform/ui/clipboard_copy.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <array>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kCellCharacters = "0-9.+eE -";
constexpr const char* kMatrixFilter = "Matrices (*.mat)|*.mat|";

int clampedMatrixOrder(int n) { return n < 1 ? 1 : (n > kMatrixFileMaxSize ? kMatrixFileMaxSize : n); }

} // namespace

TMatrixBaseDlg::TMatrixBaseDlg(QWidget* parent, int size, const MATRIX* matrix, int resource,
                               std::string filesFolder)
    : Dialog(parent, resource), m_size(clampedMatrixOrder(size))
{
    m_matrix[0] = std::make_unique<MATRIX>(m_size, m_size);
    if (matrix) {
        MATRIX::Copy(*m_matrix[0], *matrix);
        m_size = m_matrix[0]->GetRows();
    } else {
        m_matrix[0]->SetUnit();
    }
    m_fileData.initialDir = std::move(filesFolder);
    m_fileData.filter = kMatrixFilter;
    m_fileData.defaultExt = "mat";
    addCommandTable()
        .on(kSave, [this] { CmSaveMatrix(kSave); })
        .on(kLoad, [this] { CmLoadMatrix(kLoad); })
        .on(kInverse, [this] { CmInverse(kInverse); });
}

TMatrixBaseDlg::~TMatrixBaseDlg() = default;

MATRIX& TMatrixBaseDlg::Matrix(int grid) { return *m_matrix[grid]; }

QGridLayout* TMatrixBaseDlg::MakeCellGrid(int grid, const QStringList& rowLabels, const QStringList& columnLabels)
{
    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(2);
    for (int j = 0; j < 6 && j < columnLabels.size(); ++j)
        layout->addWidget(new QLabel(columnLabels[j]), 0, j + 1, Qt::AlignHCenter);
    std::array<QLineEdit*, 36> cells{};
    for (int i = 0; i < 6; ++i) {
        if (i < rowLabels.size())
            layout->addWidget(new QLabel(rowLabels[i]), i + 1, 0);
        for (int j = 0; j < 6; ++j) {
            auto* cell = withId(new QLineEdit(QStringLiteral("0")), CellId(grid, i, j));
            cells[static_cast<std::size_t>(6 * i + j)] = cell;
            cell->setMaxLength(kCellTextLength);
            cell->setMinimumWidth(cell->fontMetrics().horizontalAdvance(QStringLiteral("-0.00000e+00")));
            // A smaller order hides cells without moving the others.
            QSizePolicy policy = cell->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            cell->setSizePolicy(policy);
            layout->addWidget(cell, i + 1, j + 1);
        }
    }
    // The cells of the order shown, as typed: a row a line, a tab between columns.
    InstallCellTableCopy(
        cells,
        [this, cells] {
            std::vector<std::vector<QString>> rows;
            for (int i = 0; i < m_size; ++i) {
                rows.emplace_back();
                for (int j = 0; j < m_size; ++j)
                    rows.back().push_back(cells[static_cast<std::size_t>(6 * i + j)]->text().trimmed());
            }
            return TabSeparated(rows);
        },
        QStringLiteral("Copy &matrix"));
    return layout;
}

QPushButton* TMatrixBaseDlg::MakeButton(int id, const char* text)
{
    auto* button = withId(new QPushButton(QString::fromUtf8(text)), id);
    button->setAutoDefault(false);
    if (id == kLoad)
        m_loadButton[0] = button;
    return button;
}

void TMatrixBaseDlg::SetupWindow()
{
    for (int grid = 0; grid < m_matrixCount; ++grid)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                if (control(CellId(grid, i, j)))
                    setNumericCell(CellId(grid, i, j), kCellCharacters, false);
    UpdateCells(0);
    ShowMatrix(0);
    m_ready = true;
}

void TMatrixBaseDlg::ReadCells(int grid)
{
    if (!m_ready)
        return;
    MATRIX& M = Matrix(grid);
    for (int i = 0; i < m_size; ++i)
        for (int j = 0; j < m_size; ++j) {
            const std::string text = CellText(this, CellId(grid, i, j));
            // A cell the user has not touched keeps the element's full precision.
            if (text != m_shownText[grid][6 * i + j])
                M(i, j) = CellValue(this, CellId(grid, i, j));
        }
    ShowDeterminant(grid);
}

void TMatrixBaseDlg::ShowDeterminant(int grid)
{
    m_determinant[grid] = MATRIX::Determinant(Matrix(grid));
    SetCellText(this, grid == 0 ? kDeterminant : kDeterminant1, DeterminantText(m_determinant[grid]));
}

void TMatrixBaseDlg::ShowMatrix(int grid)
{
    const MATRIX& M = Matrix(grid);
    for (int i = 0; i < m_size; ++i)
        for (int j = 0; j < m_size; ++j) {
            std::string text = MatrixCellText(M(i, j), m_precision);
            SetCellText(this, CellId(grid, i, j), text);
            m_shownText[grid][6 * i + j] = std::move(text);
        }
    ShowDeterminant(grid);
}

void TMatrixBaseDlg::UpdateCells(int grid)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if (QWidget* cell = control(CellId(grid, i, j)))
                cell->setVisible(i < m_size && j < m_size);
}

void TMatrixBaseDlg::SetSize(int n)
{
    if (!m_ready)
        return;
    m_ready = false;
    n = n < kMatrixDialogMinSize ? kMatrixDialogMinSize : (n > kMatrixFileMaxSize ? kMatrixFileMaxSize : n);
    if (n != m_size) {
        m_size = n;
        for (int grid = 0; grid < m_matrixCount; ++grid) {
            MATRIX unit(n, n);
            unit.SetUnit();
            Matrix(grid) = unit;
        }
        UpdateCells(0);
        ShowMatrix(0);
        m_undo = false;
    }
    m_ready = true;
}

void TMatrixBaseDlg::ShowSingularMessage()
{
    MessageBox("Determinant is equal to 0!", "It is impossible to create the inverse matrix!", MB_ICONSTOP);
}

void TMatrixBaseDlg::CmInverse(int id)
{
    const int grid = id == kInverse ? 0 : 1;
    ReadCells(grid);
    if (MATRIX::Determinant(Matrix(grid)) == 0.0) {
        ShowSingularMessage();
        return;
    }
    Matrix(grid) = MATRIX::Inverse(Matrix(grid));
    ShowMatrix(grid);
}

void TMatrixBaseDlg::CmSaveMatrix(int id)
{
    const int grid = id == kSave ? 0 : 1;
    // What is written is what the user sees, typed values included.
    ReadCells(grid);
    const auto chosen = SaveFileDialog(this, "Save matrix", m_fileData);
    if (!chosen)
        return;
    SplitFileNameAndFolder(m_fileData.initialDir, chosen->path, m_fileData);
    if (const auto error = WriteMatrixFile(chosen->path, Matrix(grid)))
        MessageBox(error->caption, error->text, MB_ICONSTOP);
}

void TMatrixBaseDlg::CmLoadMatrix(int id) { LoadMatrixFromFile(id == kLoad ? 0 : 1); }

bool TMatrixBaseDlg::LoadMatrixFromFile(int grid)
{
    m_busy = true;
    const auto chosen = OpenFileDialog(this, "Load matrix", m_fileData);
    if (!chosen) {
        m_busy = false;
        return false;
    }
    SplitFileNameAndFolder(m_fileData.initialDir, chosen->path, m_fileData);
    const MatrixFileRead read = ReadMatrixFile(chosen->path, m_optical);
    if (!read.matrix) {
        // Nothing of a bad file is taken: the size, units and elements stay as they were.
        MessageBox(read.error.caption, read.error.text, MB_ICONSTOP);
        m_busy = false;
        return false;
    }
    if (read.matrix->GetRows() != m_size)
        SetSize(read.matrix->GetRows());
    Matrix(grid) = *read.matrix;
    m_undo = false;
    ShowMatrix(grid);
    m_busy = false;
    return true;
}

} // namespace zefo
