#include "dialogs/fission/ui/TAbrasionFissionRestoreDlg.h"

#include "base/number_text.h"
#include "dialogs/fission/AbrasionFissionEditor.h"
#include "dialogs/fission/ui/fission_controls.h"
#include "platform/ui/controls.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "views/ui/TMyButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kRestoreCellLength = 14;
constexpr int kRestoreButtonWidth = 110;
constexpr const char* kRestoreRegionNames[3] = {"Low", "Middle", "High"};

} // namespace

TAbrasionFissionRestoreDlg::TAbrasionFissionRestoreDlg(QWidget* parent, const AF_FissileRegion& region,
                                                       int resourceId)
    : Dialog(parent, resourceId), m_region(region)
{
    setObjectName(QStringLiteral("TAbrasionFissionRestoreDlg"));
    setWindowTitle(QStringLiteral("Abrasion-Fission: restore previous settings"));
    fission_ui::PaintFissionDialog(this);
    buildControls();
}

void TAbrasionFissionRestoreDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* reaction = withId(new QLabel, afcell::kReaction);
    layout->addWidget(reaction);
    auto* grid = new QGridLayout;
    grid->addWidget(fission_ui::Text("Primary"), 0, 0);
    grid->addWidget(fission_ui::Text("Transmission"), 0, 1);
    grid->addWidget(fission_ui::Text("Fissile nucleus"), 0, 2);
    grid->addWidget(fission_ui::Text("Excit. energy (MeV)"), 0, 3);
    grid->addWidget(fission_ui::Text("Cross section (mb)"), 0, 4);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(fission_ui::Radio(afcell::kPrimaryLow + i, kRestoreRegionNames[i]), i + 1, 0);
        grid->addWidget(fission_ui::Check(afcell::kTransmissionLow + i, ""), i + 1, 1);
        grid->addWidget(withId(new QPushButton, afcell::kNucleusLow + i), i + 1, 2);
        grid->addWidget(fission_ui::Cell(afcell::kExcitationLow + i, kRestoreCellLength, nullptr), i + 1, 3);
        grid->addWidget(fission_ui::Cell(afcell::kCrossSectionLow + i, kRestoreCellLength, nullptr), i + 1, 4);
    }
    grid->addWidget(fission_ui::Text("Cross sections sum (mb)"), 4, 3);
    grid->addWidget(withId(new QLabel, afcell::kSum), 4, 4);
    layout->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(fission_ui::GlyphButton(this, kAccept, "Accept", kRestoreButtonWidth, fission_ui::kGlyphOk));
    row->addWidget(fission_ui::GlyphButton(this, kQuit, "Quit", kRestoreButtonWidth, fission_ui::kGlyphCancel));
    layout->addLayout(row);
}

std::string TAbrasionFissionRestoreDlg::PreviousReactionText(const AF_FissileRegion& region)
{
    const BeamState& beam = region.SavedBeam();
    Celement target;
    target.SetZNQ(beam.GetTargetZ(), beam.GetTargetZ(), beam.GetTargetZ());
    return AbrasionFissionEditor::ReactionText(beam.GetProjectile().Name(0), beam.GetEnergy(), target.Name(7));
}

void TAbrasionFissionRestoreDlg::SetupWindow()
{
    const int mask = m_region.GetRegionMask();
    double sum_mb = 0.0;
    for (int i = 0; i < 3; ++i) {
        SetChecked(this, afcell::kPrimaryLow + i, i == m_region.GetSubMechanism());
        control(afcell::kPrimaryLow + i)->setEnabled(false);
        const bool used = (mask >> i & 1) != 0;
        SetChecked(this, afcell::kTransmissionLow + i, used);
        control(afcell::kTransmissionLow + i)->setEnabled(false);
        control(afcell::kNucleusLow + i)->setEnabled(true);
        control<QLineEdit>(afcell::kExcitationLow + i)->setReadOnly(true);
        control<QLineEdit>(afcell::kCrossSectionLow + i)->setReadOnly(true);
        const AF_FissileNucleus* previous = m_region.GetSaved(i);
        if (!previous)
            continue;
        SetCellText(this, afcell::kCrossSectionLow + i,
                    AbrasionFissionEditor::CrossSectionText(previous->GetCrossSection()));
        SetCellText(this, afcell::kExcitationLow + i, FormatNumber("%.1f", previous->GetExcitationEnergy()));
        SetCellText(this, afcell::kNucleusLow + i, previous->Name(0));
        if (used)
            sum_mb += previous->GetCrossSection();
    }
    SetCellText(this, afcell::kSum, FormatNumber("%.3f", sum_mb));
    SetCellText(this, afcell::kReaction, PreviousReactionText(m_region));
}

void TAbrasionFissionRestoreDlg::CmOk() { CloseWindow(kAccept); }

void TAbrasionFissionRestoreDlg::CmCancel() { CloseWindow(kQuit); }

} // namespace zefo
