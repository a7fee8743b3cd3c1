#pragma once
// A shift and tilt of the optical axis (kind 9). Its matrix stays the unit matrix: the ray tracing
// subtracts the offsets and angles from each ray that passes. It cuts nothing.
#include "beamline/BLOCK_Optic.h"

namespace zefo {

class BLOCK_Shift : public BLOCK_Optic {
public:
    BLOCK_Shift(const char* name, BLOCK* insertAfter, BeamLine& line);

    // x (mm), a (mrad), y (mm), b (mrad) of the new axis in the old frame; l and d unused.
    BEAM& Shift() { return m_shift; }
    const BEAM& Shift() const { return m_shift; }
    double GetShiftX() const { return m_shift(kCoordX, 0); }
    double GetAngleX() const { return m_shift(kCoordA, 0); }
    double GetShiftY() const { return m_shift(kCoordY, 0); }
    double GetAngleY() const { return m_shift(kCoordB, 0); }
    void SetShift(double x_mm, double a_mrad, double y_mm, double b_mrad);

    void SetMatrixMode(int) override {}
    double GetRigidity() override;

private:
    BEAM m_shift;
};

} // namespace zefo
