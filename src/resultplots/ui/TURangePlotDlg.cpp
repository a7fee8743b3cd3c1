#include "resultplots/ui/TURangePlotDlg.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {


QLabel* nameField(int id)
{
    auto* label = withId(new QLabel, id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(180);
    return label;
}

} // namespace

TURangePlotDlg::TURangePlotDlg(QWidget* parent, Celement& projectile, Compound& material,
                               RangePlotEditors editors)
    : TURangePlotDlg(parent, projectile, material, std::move(editors), kResource,
                     "Range and Energy Loss Plots", true)
{
}

TURangePlotDlg::TURangePlotDlg(QWidget* parent, Celement& projectile, Compound& material,
                               RangePlotEditors editors, int resource, const char* title, bool withUnits)
    : Dialog(parent, resource), m_projectile(projectile), m_material(material), m_editors(std::move(editors)),
      m_withUnits(withUnits)
{
    setWindowTitle(QString::fromLatin1(title));
    auto* grid = new QGridLayout;
    grid->addWidget(withId(new QPushButton(QStringLiteral("Projectile")), kProjectile), 0, 0);
    grid->addWidget(nameField(kProjectileName), 0, 1);
    grid->addWidget(withId(new QPushButton(QStringLiteral("Material")), kMaterial), 1, 0);
    grid->addWidget(nameField(kMaterialText), 1, 1);

    QGroupBox* units = nullptr;
    if (withUnits) {
        units = new QGroupBox(QStringLiteral("Units"));
        auto* unitRow = new QHBoxLayout(units);
        unitRow->addWidget(withId(new QRadioButton(QStringLiteral("micron")), kMicron));
        unitRow->addWidget(withId(new QRadioButton(QStringLiteral("mg/cm2")), kMgPerCm2));
    }

    auto* ok = withId(new QPushButton(QStringLiteral("Ok")), IDOK);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Cancel")), IDCANCEL));

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    if (units)
        column->addWidget(units);
    column->addLayout(buttons);

    addCommandTable()
        .on(kProjectile, this, &TURangePlotDlg::CmProjectile)
        .on(kMaterial, this, &TURangePlotDlg::CmMaterial)
        .on(kMicron, this, &TURangePlotDlg::UnitClicked)
        .on(kMgPerCm2, this, &TURangePlotDlg::UnitClicked);
}

TURangePlotDlg::~TURangePlotDlg() = default;

void TURangePlotDlg::SetupWindow()
{
    if (m_withUnits) {
        SetChecked(this, kMgPerCm2, true);
        SetChecked(this, kMicron, false);
    }
    m_unit = kUnitMgPerCm2;
    m_ready = true;
    RefreshNames();
}

void TURangePlotDlg::RefreshNames()
{
    SetCellText(this, kProjectileName, m_projectile.Name());
    // The material's text with its thickness in micron.
    SetCellText(this, kMaterialText, m_material.FormulaText(0));
}

void TURangePlotDlg::CmProjectile()
{
    if (m_editors.projectile)
        m_editors.projectile(m_projectile);
    RefreshNames();
}

void TURangePlotDlg::CmMaterial()
{
    if (m_editors.material)
        m_editors.material(m_material);
    RefreshNames();
}

void TURangePlotDlg::UnitClicked()
{
    if (m_ready)
        m_unit = IsChecked(this, kMicron) ? kUnitMicron : kUnitMgPerCm2;
}

void TURangePlotDlg::CmOk()
{
    if (m_withUnits)
        m_material.SetThickness(10.0, m_unit);
    CloseWindow(IDOK);
}

} // namespace zefo
