#include "dialogs/plotoptions/ui/TEditPeakDlg.h"

#include "dialogs/plotoptions/plot_option_values.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "plot/plot_records.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zefo {

TEditPeakDlg::TEditPeakDlg(QWidget* parent, PlotPeak& peak, int resourceId)
    : Dialog(parent, resourceId), m_peak(peak)
{
    setWindowTitle(QStringLiteral("Edit 2d-peak characteristics"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Peak number"), this), 0, 0);
    grid->addWidget(WithId(new QLabel(this), kNumber), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 1, 0);
    auto* name = WithId(new QLineEdit(this), kName);
    name->setMaxLength(40);
    name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), name));
    grid->addWidget(name, 1, 1);
    grid->addWidget(WithId(new QCheckBox(QStringLiteral("Available"), this), kAvailable), 2, 1);
    column->addLayout(grid);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
    control<QPushButton>(IDOK)->setText(QStringLiteral("Ok"));
}

TEditPeakDlg::~TEditPeakDlg() = default;

void TEditPeakDlg::SetupWindow()
{
    SetCellText(this, kNumber, m_peak.longName.substr(0, 5));
    SetCellText(this, kName, m_peak.shortName);
    SetChecked(this, kAvailable, m_peak.good);
}

void TEditPeakDlg::CmOk()
{
    m_peak.shortName = PeakNameFromCell(CellText(this, kName));
    m_peak.good = IsChecked(this, kAvailable);
    CloseWindow(IDOK);
}

} // namespace zefo
