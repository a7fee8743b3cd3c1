#include "utilities/ui/TRadLengthDlg.h"

#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "utilities/radiation_length_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

QLabel* radLengthText(QWidget* parent, const char* caption, int id = 0)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    if (id > 0) {
        SetControlId(label, id);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(80);
        label->setAlignment(Qt::AlignCenter);
    }
    return label;
}

QPushButton* radLengthButton(QWidget* parent, int id, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    SetControlId(b, id);
    return b;
}

} // namespace

TRadLengthDlg::TRadLengthDlg(QWidget* parent, const Compound& material, MaterialEditor editMaterial,
                             int resourceId)
    : Dialog(parent, resourceId)
    , m_material(material)
    , m_editMaterial(std::move(editMaterial))
{
    buildControls();
    addCommandTable().on(kMaterialButton, this, &TRadLengthDlg::EditMaterial);
}

TRadLengthDlg::~TRadLengthDlg() = default;

void TRadLengthDlg::buildControls()
{
    setWindowTitle(QStringLiteral("Radiation length"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(radLengthText(this, "Material"), 0, 0);
    grid->addWidget(radLengthText(this, "", kFormula), 0, 1);
    grid->addWidget(radLengthText(this, "X0 (Tsai), g/cm2"), 1, 0);
    grid->addWidget(radLengthText(this, "", kTsai), 1, 1);
    grid->addWidget(radLengthText(this, "Y.S.Tsai, Rev. Mod. Phys. 46 (1974) 815"), 1, 2);
    grid->addWidget(radLengthText(this, "X0 (compact formula), g/cm2"), 2, 0);
    grid->addWidget(radLengthText(this, "", kCompact), 2, 1);
    grid->addWidget(radLengthText(this, "716.4 A / (Z (Z+1) ln(287 / sqrt(Z))) g/cm2"), 2, 2);
    outer->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(radLengthButton(this, kMaterialButton, "Material"));
    row->addStretch(1);
    QPushButton* quit = radLengthButton(this, IDOK, "Quit");
    quit->setDefault(true);
    row->addWidget(quit);
    outer->addLayout(row);
}

void TRadLengthDlg::SetupWindow()
{
    FillCells();
}

void TRadLengthDlg::FillCells()
{
    const RadiationLengthTexts texts = RadiationLengthTextsOf(m_material);
    SetCellText(this, kFormula, texts.formula);
    SetCellText(this, kTsai, texts.tsai_gcm2);
    SetCellText(this, kCompact, texts.compact_gcm2);
}

void TRadLengthDlg::EditMaterial()
{
    if (m_editMaterial)
        m_editMaterial(this, m_material);
    else
        MessageBox("ZEFO++ attention", "The material dialog is not available in this build.",
                   MB_ICONINFORMATION);
    FillCells();
}

} // namespace zefo
