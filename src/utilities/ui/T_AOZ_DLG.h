#pragma once
// "Calculation of angle on the ZEFO3 target": from the beam's rigidity and the angle on the target, the
// angles, fields and currents of the two magnets "DP2" and "22 (M)". Shows numbers only. Modal.
#include "platform/ui/Dialog.h"

namespace zefo {

class T_AOZ_DLG : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 16222;
    static constexpr int kBrho = 16223, kTheta = 16224, kDp2Angle = 16225, kDp2Field = 16226,
                         kDp2Current = 16227, kM22Angle = 16228, kM22Field = 16229, kM22Current = 16230;

    // brho: the rigidity (Tm) to start from; the angle on the target starts at 0.
    T_AOZ_DLG(QWidget* parent, double brho, int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void BrhoChanged();
    void ThetaChanged();
    void Recalculate();

    double m_brho = 0.0;
    double m_theta = 0.0;
    bool m_ready = false;
};

} // namespace zefo
