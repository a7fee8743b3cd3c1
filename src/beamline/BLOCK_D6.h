#pragma once
// A compensating dipole (kind 12): a short dipole of two straight sections L1 and L2 whose inclination
// is chosen to compensate the dispersion up to a later reference block. Its radius follows from the
// geometry of the two sections and the inclination; it is always an element (its map is calculated) and
// draws no quadrupoles. The search for the inclination belongs to its dialog, which calls DeriveGeometry
// after each change.
//
// Units: lengths m, angles degrees.
#include "beamline/BLOCK_D.h"
#include "beamline/ClassCalculateForBlock.h"

namespace zefo {

class BLOCK_D6 : public BLOCK_D, public ClassCalculateForBlock {
public:
    // Element mode, length 0.8 m, and its radius derived at once.
    BLOCK_D6(const char* name, BLOCK* insertAfter, BeamLine& line);

    // The mode is fixed at element.
    void SetMatrixMode(int) override {}

    // The dipole angle becomes the inclination (at least 0.001 degrees in magnitude, 0 counting as
    // positive), the radius that of the arc through the ends of the two sections, and the block length
    // the arc length.
    void DeriveGeometry();

    // Shape of the pole faces: a circular face tilts the second section with the inclination.
    enum FaceShape : int { kRectangle = 0, kCircle = 1 };

    double GetL1() const { return m_L1; }
    void SetL1(double length_m) { m_L1 = length_m; }
    double GetL2() const { return m_L2; }
    void SetL2(double length_m) { m_L2 = length_m; }
    double GetInclinationAngle() const { return m_inclination; }
    void SetInclinationAngle(double angle_deg) { m_inclination = angle_deg; }
    double GetMinAngle() const { return m_minAngle; }
    void SetMinAngle(double angle_deg) { m_minAngle = angle_deg; }
    double GetMaxAngle() const { return m_maxAngle; }
    void SetMaxAngle(double angle_deg) { m_maxAngle = angle_deg; }
    int GetFaceShape() const { return m_faceShape; }
    void SetFaceShape(int shape) { m_faceShape = shape; }
    // Which quantity the inclination search of the dialog minimises.
    int GetParamToMinimize() const { return m_paramToMinimize; }
    void SetParamToMinimize(int which) { m_paramToMinimize = which; }

private:
    double m_L1 = 0.4;            // m
    double m_L2 = 0.4;            // m
    double m_inclination = 5.0;   // degrees
    double m_minAngle = 0.0;      // degrees, lower limit of the search
    double m_maxAngle = 25.0;     // degrees, upper limit
    int m_faceShape = kCircle;
    int m_paramToMinimize = 2;
};

} // namespace zefo
