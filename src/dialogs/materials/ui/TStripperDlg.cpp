#include "dialogs/materials/ui/TStripperDlg.h"

#include "beamline/BLOCK_Compound_CS.h"
#include "dialogs/materials/ui/TTargetDlg.h"

namespace zefo {

TStripperDlg::TStripperDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode,
                           MaterialDialogLinks links, int resource)
    : TThicknessDlg(parent, block.Material(), block.GetName(), mode, links, resource)
{
    this->block = &block;
    AddThicknessDefectButton(*this, InsertRowsAboveButtons(*this), addCommandTable(), block.Material());
}

}   // namespace zefo
