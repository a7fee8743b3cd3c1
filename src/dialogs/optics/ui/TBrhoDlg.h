#pragma once
// The magnetic dipole dialog: the dipole is set by B-rho, by the field read, by the field as set or by
// the current (the last two through the block's calibration file), all tied to the field B in the gap;
// besides it edits the bending radius and angle and shows the arc length. Also the base of the dialogs of
// the gas-filled separator and the compensating dipole, which edit blocks derived from the dipole.
#include "dialogs/optics/ui/TDOB.h"

namespace zefo {

class BLOCK_D;

class TBrhoDlg : public TDOB {
    Q_OBJECT
public:
    static constexpr int kResource = 18507;
    static constexpr int kRowGroup = 18540, kRadius = 18570, kAngle = 18571, kLength = 18573,
                         kMatrixCalculations = 18583;
    static constexpr int kMatrixDialog = 18518;   // TDipoleTransportDlg
    static constexpr int kHelpTopic = 19705;

    TBrhoDlg(QWidget* parent, BLOCK_D& block, int resourceId, Session& session, DialogOpener open);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    int ReadCalibrationFile() override;
    void ShowValues() override;
    void Help() override;
    void ToggleElementSection() override;
    void ReadCalibrationValue(int row) override;

    virtual void RadiusChanged();
    virtual void AngleChanged();
    void CheckDipoleLength();
    // Flag -1: a blank; otherwise the arc length (m).
    void ShowLength(int flag);
    void OpenMatrixCalculations();

    BLOCK_D& m_dipole;   // not owned
    bool m_hasMatrixButton;
    double m_savedAngle = 0.0;    // degrees
    double m_savedRadius = 0.0;   // m
    double m_savedBrho = 0.0;     // Tm
};

} // namespace zefo
