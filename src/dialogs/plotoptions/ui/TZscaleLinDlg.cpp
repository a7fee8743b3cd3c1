/*
 * Edits the start and step of a linear colour scale as two free-text numbers. SetupWindow formats
 * the caller's values into the cells, and CmOk has LinearZScaleFromText check both texts together.
 * The caller's values change only when that check succeeds.
 */
#include "dialogs/plotoptions/ui/TZscaleLinDlg.h"

#include "dialogs/plotoptions/plot_option_values.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zefo {

TZscaleLinDlg::TZscaleLinDlg(QWidget* parent, double* minimum, double* step, int resourceId)
    : Dialog(parent, resourceId), m_minimum(minimum), m_step(step)
{
    setWindowTitle(QStringLiteral("Edit  Z-scale (lin)"));
    auto* column = new QVBoxLayout(this);
    auto* cells = new QGridLayout;
    const std::pair<int, const char*> rows[] = {{kMinimum, "minimal value ="}, {kStep, "step ="}};
    int row = 0;
    // Each pair makes one grid row. The row number advances in the last statement, after the label
    // and its cell have both used it.
    for (const auto& [id, label] : rows) {
        cells->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        auto* cell = WithId(new QLineEdit(this), id);
        cell->setMaxLength(15);
        cells->addWidget(cell, row++, 1);
    }
    column->addLayout(cells);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

TZscaleLinDlg::~TZscaleLinDlg() = default;

void TZscaleLinDlg::SetupWindow()
{
    // The character filter limits what can be typed but not its form: \"1e\" or \"--\" fits the
    // permitted characters, so the text still has to be checked on OK.
    setNumericCell(kMinimum, "0-9.eE+ -", false);
    setNumericCell(kStep, "0-9.eE+ -", false);
    SetCellText(this, kMinimum, LinearZText(*m_minimum));
    SetCellText(this, kStep, LinearZText(*m_step));
}

void TZscaleLinDlg::CmOk()
{
    // Both cells are converted before either pointer is written. A bad step therefore leaves the
    // old minimum in place too, and the dialog stays open with the typed texts.
    const Result<LinearZScale> scale = LinearZScaleFromText(CellText(this, kMinimum), CellText(this, kStep));
    if (!scale) {
        MessageBox(kPlotOptionsAttentionCaption, scale.error.message, MB_ICONEXCLAMATION);
        return;
    }
    *m_minimum = scale.value->minimum;
    *m_step = scale.value->step;
    CloseWindow(IDOK);
}

} // namespace zefo
