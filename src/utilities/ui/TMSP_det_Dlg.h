#pragma once
// " MSP144 focal detector": the linear channel calibration of the spectrometer's focal-plane detector
// (channel X1 at B metres, channel X2 at B + A) and a conversion of the distance X between metres and
// channels. The calibration cells write into the option values as they are typed; Cancel puts the four
// values back. OK hands the converted distance to the caller.
#include "platform/ui/Dialog.h"

namespace zefo {

struct ProgramOptionValues;

class TMSP_det_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11400;
    static constexpr int kMetresRadio = 11401, kChannelsRadio = 11402, kMetres = 11403, kChannels = 11404;
    static constexpr int kA = 11405, kB = 11406, kX1 = 11407, kX2 = 11408, kWarning = 11409;

    // values: the option values holding A, B, X1 and X2 (det_a, det_b, det_x1, det_x2). distance: the
    // caller's X in metres, set on OK. Both must outlive the dialog.
    TMSP_det_Dlg(QWidget* parent, ProgramOptionValues& values, double& distance, int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void EnCalibrationChange();
    void EnMetresChange();
    void EnChannelsChange();
    void CmInputMode();
    void Recalculate();

    ProgramOptionValues& m_values;
    double& m_callerDistance;
    double m_distance;
    double m_channels = 0.0;
    int m_mode = 0;          // 0 metres typed, 1 channels typed
    bool m_ready = false;
    bool m_cellsValid = true;
};

} // namespace zefo
