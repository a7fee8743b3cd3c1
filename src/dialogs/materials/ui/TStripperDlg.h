#pragma once
// The stripper foil's material: the thickness dialog on the stripper block, with "Thickness defect".
#include "dialogs/materials/ui/TThicknessDlg.h"

namespace zefo {

class TStripperDlg : public TThicknessDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11038;

    // block: the stripper block (not owned); its name is the caption.
    TStripperDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode, MaterialDialogLinks links,
                 int resource = kResource);
};

} // namespace zefo
