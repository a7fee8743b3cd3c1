#pragma once
// "Thickness of Material": the dialog of a material block (mode 0), which may stand for a detector, and of
// a Faraday cup (mode 1, where only the material counts: the beam stops in it). Its caption is the
// block's name; it adds the detector's calibration, resolutions and thickness defect.
#include "dialogs/materials/ui/TThicknessBlockDlg.h"

namespace zefo {

class BLOCK_M;

class TMatDlg : public TThicknessBlockDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11034;
    static constexpr int kCalibration = 18521;
    static constexpr int kCalibrationDialog = 11035;

    TMatDlg(QWidget* parent, BLOCK_M& block, unsigned mode, MaterialDialogLinks links, TargetDialogLinks target,
            MatterBlockLinks blockLinks, int resource = kResource);
    ~TMatDlg() override;

protected:
    void SetupWindow() override;

private:
    void CmCalibration();

    BLOCK_M& m_block;   // not owned; the same block as the base's
};

} // namespace zefo
