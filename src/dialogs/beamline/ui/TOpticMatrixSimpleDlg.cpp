#include "dialogs/beamline/ui/TOpticMatrixSimpleDlg.h"

#include "dialogs/beamline/matrix_file.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace zefo {

namespace {

const QStringList& opticRowLabels()
{
    static const QStringList labels{"1.  X", "2.  T", "3.  Y", "4.  P", "5.  L", "6.  D"};
    return labels;
}

// The unit label statics of one grid's x, y and l rows and columns, with the fixed angle and d labels.
void addOpticUnitLabels(QGridLayout* grid)
{
    const int columnIds[6] = {TOpticMatrixSimpleDlg::kColumnUnitX, 0, TOpticMatrixSimpleDlg::kColumnUnitY, 0,
                              TOpticMatrixSimpleDlg::kColumnUnitL, 0};
    const int rowIds[6] = {TOpticMatrixSimpleDlg::kRowUnitX, 0, TOpticMatrixSimpleDlg::kRowUnitY, 0,
                           TOpticMatrixSimpleDlg::kRowUnitL, 0};
    for (int k = 0; k < 6; ++k) {
        const bool angle = k == kCoordA || k == kCoordB;
        auto* column = new QLabel(k == kCoordD ? QStringLiteral("/[%]") : angle ? QStringLiteral("/[mrad]") : QString());
        auto* row = new QLabel(k == kCoordD ? QStringLiteral("[%]") : angle ? QStringLiteral("[mrad]") : QString());
        if (columnIds[k]) {
            SetControlId(column, columnIds[k]);
            SetControlId(row, rowIds[k]);
        }
        grid->addWidget(column, 7, k + 1, Qt::AlignHCenter);
        grid->addWidget(row, k + 1, 7);
    }
}

} // namespace

TOpticMatrixSimpleDlg::TOpticMatrixSimpleDlg(QWidget* parent, const MATRIX& matrix, const char* caption,
                                             bool readOnly, int resource, std::string filesFolder)
    : TMatrixBaseDlg(parent, 6, &matrix, resource, filesFolder), m_readOnly(readOnly),
      m_caption(caption ? caption : "Simple Optic Matrix"), m_filesFolder(std::move(filesFolder))
{
    m_optical = true;
    setWindowTitle(QString::fromStdString(m_caption));
    auto* column = new QVBoxLayout(this);
    QGridLayout* cells = MakeCellGrid(0, opticRowLabels(), {"X", "T", "Y", "P", "L", "D"});
    addOpticUnitLabels(cells);
    column->addLayout(cells);

    auto* middle = new QHBoxLayout;
    auto* units = withId(new QGroupBox(QStringLiteral("Dimension")), kUnitsGroup);
    auto* unitsRow = new QHBoxLayout(units);
    unitsRow->addWidget(withId(new QRadioButton(QStringLiteral("mm")), kMillimetre));
    unitsRow->addWidget(withId(new QRadioButton(QStringLiteral("cm")), kCentimetre));
    middle->addWidget(units);
    middle->addStretch();
    middle->addWidget(new QLabel(QStringLiteral("Det =")));
    middle->addWidget(withId(new QLabel(QStringLiteral("0")), kDeterminant));
    column->addLayout(middle);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(MakeButton(kInverse, "Inverse"));
    m_buttonRow->addWidget(MakeButton(kLoad, "Load"));
    m_buttonRow->addWidget(MakeButton(kSave, "Save"));
    m_buttonRow->addStretch();
    QPushButton* ok = MakeButton(IDOK, m_readOnly ? "Quit" : "Ok");
    ok->setDefault(true);
    m_buttonRow->addWidget(ok);
    if (resource == kEditResource)
        m_buttonRow->addWidget(MakeButton(IDCANCEL, "Cancel"));
    column->addLayout(m_buttonRow);

    addCommandTable()
        .on(kMillimetre, [this] { CmUnits(); })
        .on(kCentimetre, [this] { CmUnits(); })
        .on(kInverse1, [this] { CmInverse(kInverse1); });
}

TOpticMatrixSimpleDlg::~TOpticMatrixSimpleDlg() = default;

void TOpticMatrixSimpleDlg::AddAboveButtons(QWidget* widget)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->count() - 1, widget);
}

void TOpticMatrixSimpleDlg::SetupWindow()
{
    TMatrixBaseDlg::SetupWindow();
    SetReady(false);
    m_units = static_cast<unsigned>(Matrix(0).GetUnits());
    SetRadios();
    ShowUnitLabels();
    UpdateCells(0);
    SetReady(true);
}

void TOpticMatrixSimpleDlg::SetRadios()
{
    SetChecked(this, kMillimetre, m_units == 0);
    SetChecked(this, kCentimetre, m_units != 0);
}

void TOpticMatrixSimpleDlg::ShowUnitLabels()
{
    const std::string unit = m_units ? "cm" : "mm";
    for (int id : {kRowUnitX, kRowUnitY, kRowUnitL})
        SetCellText(this, id, "[" + unit + "]");
    for (int id : {kColumnUnitX, kColumnUnitY, kColumnUnitL})
        SetCellText(this, id, "/[" + unit + "]");
}

void TOpticMatrixSimpleDlg::UpdateCells(int grid)
{
    const bool locked = m_readOnly || static_cast<unsigned>(grid) != m_activeGrid;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if (auto* cell = control<QLineEdit>(CellId(grid, i, j)))
                cell->setReadOnly(locked || OpticalEditMask[i][j] != 1);
    if (m_loadButton[grid])
        m_loadButton[grid]->setVisible(!locked);
}

void TOpticMatrixSimpleDlg::CmUnits()
{
    if (!IsReady())
        return;
    SetBusy(true);
    m_units = IsChecked(this, kMillimetre) ? 0 : 1;
    ReadCells(static_cast<int>(m_activeGrid));
    if (Matrix(static_cast<int>(m_activeGrid)).GetUnits() != static_cast<int>(m_units)) {
        SetReady(false);
        for (int grid = 0; grid < m_matrixCount; ++grid) {
            MATRIX::ConvertUnits(Matrix(grid), static_cast<int>(m_units), kFirstOrderKind);
            ShowMatrix(grid);
        }
        ShowUnitLabels();
        SetReady(true);
    }
    SetBusy(false);
}

void TOpticMatrixSimpleDlg::CmInverse(int id)
{
    const int grid = id == kInverse ? 0 : 1;
    ReadCells(grid);
    if (MATRIX::Determinant(Matrix(grid)) == 0.0) {
        ShowSingularMessage();
        return;
    }
    std::string caption = "Inverse " + m_caption;
    if (grid == 1)
        caption += " (Global)";
    const MATRIX inverse = MATRIX::Inverse(Matrix(grid));   // keeps the grid's units flag
    auto* view = new TOpticMatrixSimpleDlg(this, inverse, caption.c_str(), true, kViewResource, m_filesFolder);
    view->Create();
}

void TOpticMatrixSimpleDlg::CmLoadMatrix(int id)
{
    if (!LoadMatrixFromFile(id == kLoad ? 0 : 1))
        return;
    const int units = Matrix(static_cast<int>(m_activeGrid)).GetUnits();
    if (units == static_cast<int>(m_units))
        return;
    SetBusy(true);
    SetReady(false);
    m_units = static_cast<unsigned>(units);
    SetRadios();
    for (int grid = 0; grid < m_matrixCount; ++grid)
        if (grid != static_cast<int>(m_activeGrid)) {
            MATRIX::ConvertUnits(Matrix(grid), units, kFirstOrderKind);
            ShowMatrix(grid);
        }
    ShowUnitLabels();
    SetReady(true);
    SetBusy(false);
}

} // namespace zefo
