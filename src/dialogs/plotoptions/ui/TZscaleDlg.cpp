/*
 * Edits the threshold and level step of a logarithmic colour scale through two pointers owned by
 * the caller. SetupWindow turns the numbers into a text cell and a list position, and CmOk turns
 * them back. Nothing is written before OK, and OK has no refusal path: it stores what the
 * conversion returns and closes.
 */
#include "dialogs/plotoptions/ui/TZscaleDlg.h"

#include "dialogs/plotoptions/plot_option_values.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zefo {

TZscaleDlg::TZscaleDlg(QWidget* parent, double* threshold, double* step, int resourceId)
    : Dialog(parent, resourceId), m_threshold(threshold), m_step(step)
{
    setWindowTitle(QStringLiteral("Edit  Z-scale (log)"));
    auto* column = new QVBoxLayout(this);
    auto* cells = new QGridLayout;
    cells->addWidget(new QLabel(QStringLiteral("Threshold"), this), 0, 0);
    auto* cell = WithId(new QLineEdit(this), kThreshold);
    cell->setMaxLength(15);
    cells->addWidget(cell, 0, 1);
    cells->addWidget(new QLabel(QStringLiteral("STEP  =   10  ^"), this), 1, 0);
    auto* steps = WithId(new QComboBox(this), kStep);
    steps->setMinimumContentsLength(8);
    cells->addWidget(steps, 1, 1);
    column->addLayout(cells);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

TZscaleDlg::~TZscaleDlg() = default;

void TZscaleDlg::SetupWindow()
{
    setNumericCell(kThreshold, "0-9.Ee+ -", false);
    SetCellText(this, kThreshold, LogThresholdText(*m_threshold));
    auto* steps = control<QComboBox>(kStep);
    steps->clear();
    // Entry i of the list stands for kLogZSteps[i]. CmOk uses the list position as the array
    // index, so the list must not be sorted or filtered.
    for (int i = 0; i < static_cast<int>(kLogZSteps.size()); ++i)
        steps->addItem(QString::fromStdString(LogZStepText(i)));
    // The stored step is matched to a list position here, so OK writes the table's value for that
    // entry and not the original number.
    steps->setCurrentIndex(LogZStepIndex(*m_step));
}

void TZscaleDlg::CmOk()
{
    // A combo box without a selection reports -1; the range test then keeps the old step, while
    // the threshold is still stored. With twelve steps the accepted positions are 0 to 11.
    const int entry = control<QComboBox>(kStep)->currentIndex();
    if (entry >= 0 && entry < static_cast<int>(kLogZSteps.size()))
        *m_step = kLogZSteps[static_cast<std::size_t>(entry)];
    *m_threshold = LogThresholdFromText(CellText(this, kThreshold));
    CloseWindow(IDOK);
}

} // namespace zefo
