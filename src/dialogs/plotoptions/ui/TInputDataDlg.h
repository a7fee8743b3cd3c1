#pragma once
// "Eperimental points for calibration": two measured points (physical value, channel); "Calibrate" puts
// the line through them into the given calibration. Equal values or equal channels are refused and the
// dialog stays open.
#include "platform/ui/Dialog.h"

namespace zefo {

class Calibration;

class TInputDataDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 6350;
    static constexpr int kValueHead = 6351;
    static constexpr int kValue1 = 6352, kValue2 = 6353;
    static constexpr int kChannel1 = 6354, kChannel2 = 6355;

    TInputDataDlg(QWidget* parent, Calibration& calibration, int resourceId = kResource);
    ~TInputDataDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    Calibration& m_calibration;
};

} // namespace zefo
