#include "dialogs/materials/ui/TMatDlg.h"

#include "beamline/BLOCK_M.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"

#include <QGridLayout>
#include <QPushButton>

namespace zefo {

TMatDlg::TMatDlg(QWidget* parent, BLOCK_M& block, unsigned mode, MaterialDialogLinks links,
                 TargetDialogLinks target, MatterBlockLinks blockLinks, int resource)
    : TThicknessBlockDlg(parent, block, mode, links, target, std::move(blockLinks), resource), m_block(block)
{
    auto* calibration = new QPushButton(QStringLiteral("C&alibration\nResolution\nThickness defect"));
    SetControlId(calibration, kCalibration);
    targetRows()->addWidget(calibration, 4, 2);
    addCommandTable().on(kCalibration, this, &TMatDlg::CmCalibration);
}

TMatDlg::~TMatDlg() = default;

void TMatDlg::SetupWindow()
{
    TThicknessBlockDlg::SetupWindow();
    // The calibration dialog holds the thickness defect of a material block.
    control(kThicknessDefect)->hide();
}

void TMatDlg::CmCalibration()
{
    compound().UpdateThicknessDefect();
    if (blockLinks().open)
        blockLinks().open(kCalibrationDialog, m_block, this);
}

} // namespace zefo
