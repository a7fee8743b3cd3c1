#include "dialogs/beamline/ui/TOpticMatrixSimpleCancelDlg.h"

#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zefo {

TOpticMatrixSimpleCancelDlg::TOpticMatrixSimpleCancelDlg(QWidget* parent, MATRIX& target, const char* caption,
                                                         int editMode, int unitsSwitch, int resource,
                                                         std::string filesFolder)
    : TOpticMatrixSimpleDlg(parent, target, caption, false, resource, std::move(filesFolder)),
      m_editMode(editMode), m_unitsSwitch(unitsSwitch), m_target(&target)
{
    if (!control(IDCANCEL))
        m_buttonRow->addWidget(MakeButton(IDCANCEL, "Cancel"));
}

TOpticMatrixSimpleCancelDlg::~TOpticMatrixSimpleCancelDlg() = default;

void TOpticMatrixSimpleCancelDlg::SetupWindow()
{
    TOpticMatrixSimpleDlg::SetupWindow();
    if (m_unitsSwitch == 0) {
        const bool centimetre = m_target->GetUnits() != 0;
        control(kMillimetre)->setEnabled(!centimetre);
        control(kCentimetre)->setEnabled(centimetre);
    }
}

void TOpticMatrixSimpleCancelDlg::UpdateCells(int grid)
{
    const bool locked = m_editMode == 1 || static_cast<unsigned>(grid) != m_activeGrid;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if (auto* cell = control<QLineEdit>(CellId(grid, i, j)))
                cell->setReadOnly(locked || (m_editMode == 2 && j > i));
    if (m_loadButton[grid])
        m_loadButton[grid]->setVisible(!locked);
}

void TOpticMatrixSimpleCancelDlg::CmOk()
{
    ReadCells(0);
    MATRIX::Copy(*m_target, Matrix(0));
    CloseWindow(IDOK);
}

void TOpticMatrixSimpleCancelDlg::CmCancel() { CloseWindow(IDCANCEL); }

} // namespace zefo
