/*
 * Shows a Wien filter's matrix together with one coefficient that the caller lends through a
 * pointer. The constructor adds a coefficient group and buttons to the base dialog, SetupWindow
 * fills the cell, and the accept button reports back by overwriting the caller's number.
 */
#include "dialogs/beamline/ui/TWienMatrixDlg.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zefo {

TWienMatrixDlg::TWienMatrixDlg(QWidget* parent, const MATRIX& matrix, double* coefficient, int resource,
                               std::string filesFolder)
    : TOpticMatrixSimpleDlg(parent, matrix, "Wien Filter Matrix", true, resource, std::move(filesFolder)),
      m_coefficient(coefficient)
{
    auto* group = new QGroupBox(QStringLiteral("Dispersion coefficinet"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("coef = ")));
    row->addWidget(withId(new QLabel, kCoefficient));
    row->addStretch();
    row->addWidget(MakeButton(kAcceptCoefficient, "Accept the Coefficient"));
    AddAboveButtons(group);
    control<QPushButton>(IDOK)->setText(QStringLiteral("Accept the Matrix and the Coefficient"));
    m_buttonRow->addWidget(MakeButton(IDCANCEL, "Quit"));
    addCommandTable().on(kAcceptCoefficient, this, &TWienMatrixDlg::CmAcceptCoefficient);
}

TWienMatrixDlg::~TWienMatrixDlg() = default;

void TWienMatrixDlg::SetupWindow()
{
    TOpticMatrixSimpleDlg::SetupWindow();
    // Without a coefficient pointer the cell reads 0.0000e+00.
    SetCellText(this, kCoefficient, FormatNumber("%.4e", m_coefficient ? *m_coefficient : 0.0));
}

void TWienMatrixDlg::CmAcceptCoefficient()
{
    // Nothing here enables the button again. The cell keeps showing the old number, since what
    // changes is the caller's value and not the text.
    control(kAcceptCoefficient)->setEnabled(false);
    if (m_coefficient)
        *m_coefficient = kMissingValue;
}

} // namespace zefo
