/*
 * Shows a fixed set of labelled cells and fills them once from a computed set of texts. The
 * constructor builds the cells, each tagged with an id from FragmentInfoTexts; SetupWindow later
 * computes the texts from the kinematics and the projectile and puts each one into the cell with
 * the same id. Those ids are the only link between the two steps, so a text whose id has no cell
 * in buildControls has nowhere to appear.
 */
#include "dialogs/montecarlo/ui/TMCFisInfDlg.h"

#include "dialogs/montecarlo/fragment_info.h"
#include "nucdata/Celement.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zefo {

namespace {

using I = FragmentInfoTexts;

// Starts empty; the id given here is how SetupWindow finds the cell again.
QLabel* shown(int id)
{
    auto* label = withId(new QLabel, id);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(80);
    return label;
}

// One row: caption (a fixed text, or a control of its own), value, unit.
void addRow(QGridLayout* grid, int row, QLabel* caption, int id, const char* unit = nullptr)
{
    grid->addWidget(caption, row, 0);
    grid->addWidget(shown(id), row, 1);
    if (unit)
        grid->addWidget(new QLabel(QString::fromUtf8(unit)), row, 2);
}

QLabel* fixed(const char* text) { return new QLabel(QString::fromUtf8(text)); }

} // namespace

// The projectile is copied, so the caller's object may go once the dialog is made; the matrix is
// only referenced and must still exist when SetupWindow runs.
TMCFisInfDlg::TMCFisInfDlg(QWidget* parent, const MatrixKinem& matrix, const Celement& projectile)
    : Dialog(parent, kResource), m_matrix(matrix), m_projectile(std::make_unique<Celement>(projectile))
{
    setWindowTitle(QStringLiteral("Fission (Two body) fragment information"));
    buildControls();
}

// Defined here because the header only forward-declares Celement, and unique_ptr needs the
// complete type to delete it.
TMCFisInfDlg::~TMCFisInfDlg() = default;

void TMCFisInfDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // The first two captions start empty and carry ids of their own, so their wording can be set
    // by id along with the values.
    addRow(grid, row++, withId(fixed(""), I::kFissileCaption), I::kFissile);
    addRow(grid, row++, withId(fixed(""), I::kEnergyCaption), I::kEnergy, "MeV/u");
    addRow(grid, row++, fixed("Excitation energy ="), I::kFissileExcitation, "MeV");
    addRow(grid, row++, fixed("Fragment (C *)"), I::kFragment);
    addRow(grid, row++, fixed("E*(C) ="), I::kFragmentExcitation, "MeV");
    addRow(grid, row++, fixed("Residual (D *)"), I::kResidual);
    addRow(grid, row++, fixed("E*(D) ="), I::kResidualExcitation, "MeV");
    layout->addLayout(grid);

    auto* finalBox = new QGroupBox(QStringLiteral("Expected final fragment"));
    auto* finalGrid = new QGridLayout(finalBox);
    row = 0;
    addRow(finalGrid, row++, fixed("Fragment"), I::kFinal);
    addRow(finalGrid, row++, fixed("Max.Lab. Angle ="), I::kThetaMax, "mrad");
    addRow(finalGrid, row++, fixed("Fragment energy Max. ="), I::kEnergyMax, "MeV/u");
    addRow(finalGrid, row++, fixed("Fragment energy Min. ="), I::kEnergyMin, "MeV/u");
    addRow(finalGrid, row++, fixed("Cross section ="), I::kCrossSection, "mb");
    auto* warning = withId(new QLabel, I::kNoCrossSectionPicture);
    warning->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // After the five rows above row is 5, so row - 1 = 4 puts the picture on the cross section's
    // line, in the column right of the unit.
    finalGrid->addWidget(warning, row - 1, 3);
    layout->addWidget(finalBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Labelled Close but given IDOK, so it takes the dialog's OK route; the class has no CmOk of
    // its own and nothing is stored.
    auto* close = withId(new QPushButton(QStringLiteral("Close")), IDOK);
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void TMCFisInfDlg::SetupWindow()
{
    const FragmentInfoTexts info = FragmentInfo(m_matrix, *m_projectile);
    for (const auto& [id, text] : info.texts)
        SetCellText(this, id, text);
    if (QWidget* picture = control(I::kNoCrossSectionPicture))
        picture->setVisible(info.noCrossSection);
}

} // namespace zefo
