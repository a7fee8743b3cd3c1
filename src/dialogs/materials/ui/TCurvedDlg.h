#pragma once
// "Curved Profile degrader  in  dispersive focal plane": a sheet of constant thickness bent so that at
// every position across the dispersive plane it presents the thickness of a plane wedge of the chosen
// angle (the scan's achromatic or monochromatic angle, or one typed). Calculate fills the working profile,
// Plot shows it, Make it as Current keeps it for the wedge (inside the document or in a profile file).
#include "dialogs/materials/ui/TProfileDegraderDlg.h"

namespace zefo {

class TCurvedDlg : public TProfileDegraderDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 16397;
    static constexpr int kModeUser = 2;

    TCurvedDlg(QWidget* parent, BLOCK_Wedge_Dlg& geometry, ShapedDegraderLinks links,
               ProfileDegraderLinks profileLinks, int resource = kResource);
    ~TCurvedDlg() override;

    // The angle of the mode in use (mrad).
    double AngleInUse() const { return m_angleInUse; }
    double SheetThickness_um() const { return E0; }
    double Height_mm() const { return H; }

protected:
    void SetupWindow() override;
    void UpdateControls() override;
    void UserAngleChanged() override;
    void CmCalculate() override;
    void CmPlot() override;
    void CmMakeCurrent() override;

private:
    double m_userAngle = 0.0;
    double m_angleInUse = 0.0;
};

} // namespace zefo
