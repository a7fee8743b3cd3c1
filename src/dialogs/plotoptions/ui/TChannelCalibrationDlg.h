#pragma once
// "Calibration": one detector calibration, either as value = Ach x channel + Bch or as
// channel = Av x value + Bv. The radio chosen says which pair is typed; the other pair follows at once.
// The dialog works on a copy that OK writes back; "Input experimental points" sets the line from two
// measured points (TInputDataDlg).
#include "beamline/Calibration.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TChannelCalibrationDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 7800;
    static constexpr int kChannelMode = 7801, kValueMode = 7802;
    static constexpr int kName = 7803;                  // the quantity's name beside the first row
    static constexpr int kAch = 7804, kBch = 7805;      // value = Ach x channels + Bch
    static constexpr int kAv = 7806, kBv = 7807;        // channels = Av x value + Bv
    static constexpr int kNameEdit = 7808;
    static constexpr int kInputPoints = 7809;

    TChannelCalibrationDlg(QWidget* parent, Calibration& calibration, const std::string& name,
                           int resourceId = kResource);
    ~TChannelCalibrationDlg() override;

    const Calibration& working() const { return m_working; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void NameChanged();
    void ChannelCoefficientsChanged();
    void ValueCoefficientsChanged();
    void ModeChanged();
    void InputPoints();
    void EnableEdits();
    void showCoefficients(bool tidy);

    Calibration& m_calibration;
    Calibration m_working;
    int m_editMode = 1;
    bool m_ready = false;
};

} // namespace zefo
