#pragma once
// The electrostatic dipole (deflector) dialog: the deflector is set by its field, its plate voltage, its
// electric rigidity or the magnetic rigidity of the setting fragment, all tied to the field between the
// plates; besides it edits the plate gap, the bend radius and angle, the electrode shape (cylindrical,
// spherical, toroidal with its second radius), the deflection plane, the second order and the automatic
// recalculation, shows the arc length, prints the electrostatic maps and can give them to the block.
#include "dialogs/optics/electrostatic_printout.h"
#include "dialogs/optics/ui/TDOB.h"

#include <QPointer>

namespace zefo {

class BLOCK_ED;
class TListWin;

class TElecDipoleDlg : public TDOB {
    Q_OBJECT
public:
    static constexpr int kResource = 18510;
    static constexpr int kRowGroup = 18540, kGap = 17491, kRadius = 18570, kAngle = 18571, kLength = 18573;
    static constexpr int kBendGroup = 17465, kCylindrical = 17460, kSpherical = 17461, kToroidal = 17462;
    static constexpr int kToroidalRadius = 17464, kSphericalRadius = 17463;
    static constexpr int kPlaneGroup = 17487, kHorizontal = 17488, kVertical = 17489;
    static constexpr int kSecondOrder = 18584, kAutomatic = 17478, kMatrixCalculations = 18583,
                         kShowScheme = 17494;
    static constexpr const char* kPrintoutTitle = " Utility: Electrostatic deflector";
    static constexpr const char* kSchemeTitle = "Electrostatic dipole (deflector) scheme";
    static constexpr int kSchemePicture = 7;
    static constexpr const char* kHelpPage = "6_2/zefo++_6_2.pdf#page=8";

    TElecDipoleDlg(QWidget* parent, BLOCK_ED& block, int resourceId, Session& session, DialogOpener open);

    // The text window of the last printout (null before the first; it closes on its own).
    TListWin* printout() const;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void ShowValues() override;
    void Help() override;
    void ToggleElementSection() override;
    void ReadCalibrationValue(int row) override;

    void RadiusChanged();
    void AngleChanged();
    void GapChanged();
    void PlaneChanged();
    void BendTypeChanged();
    void SecondOrderChanged();
    void PrintMatrices();
    void ShowScheme();
    // Flag -1: blanks the length and the spherical radius; otherwise the arc length and the radius.
    void ShowLength(int flag);
    void CheckArcLength();

private:
    // The values Cancel gives back.
    struct Kept {
        double angle_deg = 0.0, radius_m = 0.0, field_kVm = 0.0, gap_m = 0.0, toroidalRadius_m = 0.0;
        double length_m = 0.0;
        int plane = 0, bendType = 0, secondOrder = 0;
    };

    void buildControls();
    void enableToroidalRadius(bool alsoByMode);
    double typedGap_m() const;

    BLOCK_ED& m_ed;   // not owned
    Kept m_kept;
    ElectrostaticPrintout m_printout;
    QPointer<TListWin> m_printoutWindow;
};

} // namespace zefo
