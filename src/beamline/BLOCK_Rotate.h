#pragma once
// A rotation of the beam's transverse coordinates about the optical axis (kind 8): a field-free block of
// no length whose matrix turns (x, a) into (y, b) by the angle. It cuts nothing.
#include "beamline/BLOCK_Optic.h"

namespace zefo {

class MATRIX;

class BLOCK_Rotate : public BLOCK_Optic {
public:
    BLOCK_Rotate(const char* name, BLOCK* insertAfter, BeamLine& line);

    // Stores the angle (degrees) and rebuilds the matrix.
    void SetAngle(double angle_deg);
    double GetAngle() const { return m_angle; }

    // A remote request leaves the matrix alone (false); else the matrix becomes the rotation.
    bool RecalculateMatrix(bool remote) override;
    void SetMatrixMode(int) override {}
    double GetRigidity() override;

private:
    double m_angle = 0.0;   // degrees
};

// The rotation by angle_deg: (x|x) = (a|a) = (y|y) = (b|b) = cos, (x|y) = (a|b) = sin,
// (y|x) = (b|a) = -sin, (l|l) = (d|d) = 1. Angles of 0, +-90 and 180 degrees give exact zeros and ones.
void SetRotationMatrix(MATRIX& matrix, double angle_deg);

} // namespace zefo
