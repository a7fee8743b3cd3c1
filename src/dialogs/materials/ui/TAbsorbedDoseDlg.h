#pragma once
// " Calculation of Absorbed Dose": the dose the primary beam leaves in the target over an exposure time,
// from the power lost in the target, the beam spot (a round 2D Gaussian holding a chosen percentage of the
// beam, or a uniform ellipse or rectangle of the beam's x and y half-widths) and the target mass under it.
// Nothing of the model changes; the shape, percentage and time are kept for the program's run.
#include "dialogs/materials/absorbed_dose.h"
#include "numerics/BEAM.h"
#include "platform/ui/Dialog.h"

namespace zefo {

class Compound;

class TAbsorbedDoseDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 10604;
    static constexpr int kShapeGroup = 9515, kShapeRadio0 = 9516;
    static constexpr int kFirstLabel = 9563, kSecondLabel = 9564, kAreaLabel = 9565;
    static constexpr int kFirst = 9560, kSecond = 9561, kArea = 9562;
    static constexpr int kFirstUnit = 9570, kSecondUnit = 9571, kAreaUnit = 9572;
    static constexpr int kExposure = 7360, kDose = 7361, kSigma = 9574, kPercent = 9507,
                         kInteractionArea = 9506;
    static constexpr int kGaussianFrame = 7375;
    static constexpr const char* kNoValue = "---";

    // material: the target's (not owned); P: the beam power lost in the target (kW); beam: the emittance
    // beam whose x and y (mm) make the spot; kept: the settings of the program's run (not owned).
    TAbsorbedDoseDlg(QWidget* parent, const Compound& material, double P_kW, const BEAM& beam,
                     AbsorbedDoseSettings& kept, int resource = kResource);

protected:
    void SetupWindow() override;

private:
    void ShapeChanged();
    void InputChanged();
    void ShowResults();

    const Compound& m_material;
    double m_power_kW;
    BEAM m_beam;
    AbsorbedDoseSettings& m_kept;
    double m_sigma_mm = 0.0;   // this opening's reduced Gaussian sigma
    bool m_ready = false;
};

}   // namespace zefo
