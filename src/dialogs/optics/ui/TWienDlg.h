#pragma once
// The Wien filter dialog: the filter's electric field, always an input, and its magnetic field given as
// read, as set or by the current (the last two through the block's calibration table); the dispersion
// coefficient and the ratio of the effective electric and magnetic lengths, the selection plane, the
// bending direction, which field stays when the rigidity changes, and the filter length. It shows the
// dispersion and the B-rho that follow, and calculates the filter's first-order matrix for the setting
// fragment, which the matrix viewer shows and the user may accept.
#include "dialogs/optics/ui/TDOB.h"

#include <functional>

namespace zefo {

class BLOCK_Wien;
class OPTICAL_MATRIX;

class TWienDlg : public TDOB {
    Q_OBJECT
public:
    static constexpr int kResource = 18512;
    static constexpr int kRowGroup = 582, kTwoColumnGroup = 583, kFirstRowLabel = 589;
    static constexpr int kDispersion = 598, kBrho = 17490, kTotalLength = 1595, kClassicalCoefficient = 1596;
    static constexpr int kCoefficient = 600, kLengthRatio = 603, kFilterLength = 1594;
    static constexpr int kConstantGroup = 576, kKeepElectric = 579, kKeepMagnetic = 580, kKeepDispersion = 578;
    static constexpr int kHorizontal = 17488, kVertical = 17489;
    static constexpr int kDirectionGroup = 17370, kClockwise = 17371, kCounterclockwise = 17372;
    static constexpr int kCalculateMatrix = 17486, kFilterHelp = 1593, kDispersionFromMatrix = 17373;
    static constexpr int kMatrixViewer = 14951;   // the Wien filter matrix dialog
    static constexpr int kHelpTopic = 18851;
    static constexpr const char* kFilterHelpPage = "8_5/8_5_040_Wien.pdf";

    // Shows the matrix (units flag 0) and the coefficient modally; IDOK accepts both. The viewer may
    // set the coefficient to -777: the coefficient alone is accepted.
    using MatrixViewer = std::function<int(QWidget* parent, OPTICAL_MATRIX& M, double& coefficient)>;

    TWienDlg(QWidget* parent, BLOCK_Wien& block, int resourceId, Session& session, DialogOpener open,
             MatrixViewer viewMatrix);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    int ReadCalibrationFile() override;
    void ShowValues() override;
    void Help() override;
    void ToggleElementSection() override;
    void ReadCalibrationValue(int row) override;

    // Section controls, dispersion, B-rho, the classical coefficient and the lengths.
    void Refresh();
    void ConstantsChanged();
    void FilterLengthChanged();
    void ConstantParameterChanged();
    void PlaneChanged();
    void DirectionChanged();
    void CalculateMatrix();
    void DispersionFromMatrix();
    void ShowFilterHelp();
    virtual void OpenBlockOptions();
    void CheckLengthRelation();

private:
    // What Cancel gives back.
    struct Kept {
        double E_kVm = 0.0, B_G = 0.0, coefficient = 0.0, lengthRatio = 1.0, length_m = 0.0,
               lengthFactor = 1.0;
        int plane = 0, keepMode = 0, bending = 0;
    };

    void buildControls();
    void showCoefficient();
    // Rows 1 to 3 other than except from the field B (G), as the calibration table converts it.
    void showMagneticRows(int except, double B);
    void notifyParent();

    BLOCK_Wien& m_wien;   // not owned
    MatrixViewer m_viewMatrix;
    Kept m_kept;
};

} // namespace zefo
