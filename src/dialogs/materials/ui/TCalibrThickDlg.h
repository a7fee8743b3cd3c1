#pragma once
// "Calibration" of a material block that stands for a detector: the resolutions (sigma) of its energy-loss,
// time-of-flight, X and Y signals, the channel calibration of each signal and the thickness defect of its
// material. The resolutions reach the layer on OK only; the defect changes at once and Cancel puts it back;
// a channel calibration, edited in its own dialog, stays as that dialog left it.
#include "dialogs/materials/ui/DefectBox.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

class BLOCK_M;
class Ctarget;

class TCalibrThickDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11035;
    static constexpr int kChannelCalibrationDialog = 7800;
    static constexpr int kEnergyLossCalibration = 9500, kTofCalibration = 9501, kXCalibration = 9502,
                         kYCalibration = 9503;
    static constexpr int kUnitGroup = 9554, kPercent = 9550, kMeV = 9551;
    static constexpr int kEnergyPercent = 9552, kEnergyMeV = 9553, kTof = 9511, kX = 9512, kY = 9513;
    static constexpr int kCellLength = 12;

    // Opens the channel calibration of one of the block's records (BLOCK_M::CalibrationIndex) with the
    // record's title; its answer.
    using CalibrationOpener = std::function<int(BLOCK_M& block, int record, const char* title)>;

    // block, layer: not owned; layer is the block's material.
    TCalibrThickDlg(QWidget* parent, BLOCK_M& block, Ctarget& layer, CalibrationOpener open,
                    int resource = kResource);
    ~TCalibrThickDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;       // CmCalibrationOk
    void CmCancel() override;   // CmCalibrationCancel

private:
    void ResolutionUnitClicked();
    void CmChannelCalibration(int id);
    double readCell(int id) const;

    BLOCK_M& m_block;
    Ctarget& m_layer;
    CalibrationOpener m_open;
    DefectBox m_defect;
    bool ResolutionReady = false;
};

} // namespace zefo
