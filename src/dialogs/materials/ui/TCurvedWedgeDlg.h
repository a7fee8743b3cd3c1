#pragma once
// "Wedge degrader  in  dispersive focal plane": the angle of a plane wedge. The scan and the formulae
// propose an achromatic and a monochromatic angle; "Fix" beside one of the four takes it (with its angle
// mode), or an angle typed in the cell is taken as fixed by the user. The wedge takes each choice at once;
// Cancel gives it back the angle it had when the wedge dialog opened.
#include "dialogs/materials/ui/TCurvedBaseDlg.h"

namespace zefo {

class TCurvedWedgeDlg : public TCurvedBaseDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 16399;
    static constexpr int kModeAchromatic = 16365, kModeMonochromatic = 16366, kModeUser = 16367;
    static constexpr int kFixScanAchromatic = 16380, kFixScanMonochromatic = 16381;
    static constexpr int kFixFormulaAchromatic = 16382, kFixFormulaMonochromatic = 16383;

    TCurvedWedgeDlg(QWidget* parent, BLOCK_Wedge_Dlg& geometry, ShapedDegraderLinks links, int resource = kResource);
    ~TCurvedWedgeDlg() override;

protected:
    void SetupWindow() override;
    void CmCancel() override;
    void UserAngleChanged() override;

private:
    void CmFix(int id);
    void ShowAngleMode();
    void showAngle(double angle_mrad);
};

} // namespace zefo
