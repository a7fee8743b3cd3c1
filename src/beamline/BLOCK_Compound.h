#pragma once
// Base of the matter blocks: a block whose beam passes through a material layer (energy loss, straggling,
// charge states, reactions). The block is its material: it derives from Compound, and every caller
// reaches the layer through Material(). Besides the planes' factors it carries three fractions of what
// happens inside the material, set by the transmission calculation: the ions that leave without a nuclear
// reaction, those in the selected charge state behind it, and those not stopped in it.
#include "beamline/BLOCK.h"
#include "nucdata/Compound.h"

namespace zefo {

class BLOCK_Compound : public BLOCK, public Compound {
public:
    // Result columns of the three material factors within the block's group (after the five plane columns).
    static constexpr int kUnreactedColumn = 5;
    static constexpr int kChargeStateColumn = 6;
    static constexpr int kUnstoppedColumn = 7;

    Compound& Material() { return *this; }
    const Compound& Material() const { return *this; }

    // The planes' transmission times the three material factors. With a row, the total goes to the
    // block's first column, the plane factors to the next four and the material factors to columns 5..7
    // (as far as the block's group reaches).
    double Transmission(double* row) override;
    // The planes' factors and the three material factors 1.
    void ResetTransmission() override;
    // Thickness of the material at the transverse position (mm; y -777 when only x is known), in tilted
    // mg/cm2 (the unit of the energy-loss calculation). Uniform here.
    virtual double ThicknessAt(double x_mm, double y_mm);

    double GetUnreactedFactor() const { return m_unreacted; }
    void SetUnreactedFactor(double fraction) { m_unreacted = fraction; }
    double GetChargeStateFactor() const { return m_chargeState; }
    void SetChargeStateFactor(double fraction) { m_chargeState = fraction; }
    double GetUnstoppedFactor() const { return m_unstopped; }
    void SetUnstoppedFactor(double fraction) { m_unstopped = fraction; }

    // Whether the material takes part in the charge-state calculations: 1 or 0 (a positive value sets it).
    int GetState() const { return m_useInChargeStates; }
    void SetState(int value) { m_useInChargeStates = value > 0 ? 1 : 0; }

protected:
    // A one-element layer of element Z, no thickness yet; slits out of use and hidden, angular acceptances
    // not used, elliptical slit opening, used in the charge-state calculations.
    BLOCK_Compound(int kind, const char* name, int Z, BLOCK* insertAfter, BeamLine& line);

private:
    double m_unreacted = 1.0;
    double m_chargeState = 1.0;
    double m_unstopped = 1.0;
    int m_useInChargeStates = 1;
};

// The material of a matter block whose layer has a thickness; null for other blocks and empty layers.
const Compound* LayerOf(const BLOCK* block);

} // namespace zefo
