/*
 * Turns an angle in degrees into the block's own matrix. SetAngle stores the angle and goes
 * through RecalculateMatrix to SetRotationMatrix, a free function that can fill other matrices
 * too.
 */
#include "beamline/BLOCK_Rotate.h"

#include "nucdata/kinematics.h"
#include "numerics/MATRIX.h"

#include <cmath>

namespace zefo {

BLOCK_Rotate::BLOCK_Rotate(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kRotate, name, insertAfter, line)
{
    SetCategory(blockcategory::kOptic);
    StopCutting(true);
    // The call is qualified because this class overrides SetMatrixMode with an empty body, so a
    // plain call would set nothing.
    BLOCK_Optic::SetMatrixMode(1);
}

void BLOCK_Rotate::SetAngle(double angle)
{
    m_angle = angle;
    RecalculateMatrix(false);
}

bool BLOCK_Rotate::RecalculateMatrix(bool remote)
{
    if (remote)
        return false;
    SetRotationMatrix(OwnMatrix(), m_angle);
    return true;
}

double BLOCK_Rotate::GetRigidity() { return RigidityAtOwnChargeState(); }

void SetRotationMatrix(MATRIX& matrix, double angle)
{
    // A matrix that already has the right size keeps its storage; a reallocated one keeps its
    // units.
    if (matrix.GetRows() != kOpticCoordinates || matrix.GetCols() != kOpticCoordinates)
        matrix.Allocate(kOpticCoordinates, kOpticCoordinates, matrix.GetUnits());
    matrix.SetUnit();
    // The quarter turns are exact, so that a rotated line keeps its zero elements.
    double s = 0.0, c = 1.0;
    // The comparisons are exact: 270 or -180 goes through sin and cos and leaves elements near
    // 1e-16 instead of zeros.
    if (angle == 0.0) {
        // the unit matrix
    } else if (angle == 90.0) {
        s = 1.0, c = 0.0;
    } else if (angle == -90.0) {
        s = -1.0, c = 0.0;
    } else if (angle == 180.0) {
        s = 0.0, c = -1.0;
    } else {
        s = std::sin(DegToRad(angle));
        c = std::cos(DegToRad(angle));
    }
    matrix(kCoordX, kCoordX) = matrix(kCoordA, kCoordA) = c;
    matrix(kCoordY, kCoordY) = matrix(kCoordB, kCoordB) = c;
    matrix(kCoordX, kCoordY) = matrix(kCoordA, kCoordB) = s;
    matrix(kCoordY, kCoordX) = matrix(kCoordB, kCoordA) = -s;
    matrix(kCoordL, kCoordL) = matrix(kCoordD, kCoordD) = 1.0;
}

} // namespace zefo
