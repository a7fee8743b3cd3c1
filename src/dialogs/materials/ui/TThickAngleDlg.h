#pragma once
// "Calculation of Angle": the tilt angle of a layer from its thickness at 0 degrees and its effective
// thickness along the beam, in the layer's current unit. One of the two is typed (the radio says which; it
// also becomes the layer's current unit after OK); the angle is acos(t0 / teff). An effective thickness
// below the one at 0 degrees shows "error", and OK then does nothing. The dialog works on a copy of the
// layer, which OK writes back; Cancel leaves the layer untouched.
#include "platform/ui/Dialog.h"

#include "nucdata/Ctarget.h"

namespace zefo {

class TThickAngleDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1030;
    static constexpr int kEffectiveCell = 3620, kNormalCell = 3621, kAngleText = 3622, kUnitText = 3623;
    static constexpr int kNormalInput = 8215, kEffectiveInput = 8216;
    static constexpr int kCellLength = 12;

    TThickAngleDlg(QWidget* parent, Ctarget& layer, int resource = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void InputChanged();
    void T0Changed();
    void TeffChanged();
    void Recalculate();
    double readCell(int id) const;

    bool EffectiveInput = false;
    Ctarget m_copy;
    Ctarget& m_layer;   // not owned; written only by OK
    bool ReadyFlag = false;
    bool AngleValid = true;
    double m_normal = 0.0;      // thickness at 0 degrees, in the current unit's family and kind
    double m_effective = 0.0;   // along the beam
    double m_angle_deg = 0.0;
};

} // namespace zefo
