/*
 * Stores the four offsets of a shifted axis in a one-column vector; SetShift leaves l and d alone
 * and triggers no matrix rebuild.
 */
#include "beamline/BLOCK_Shift.h"

namespace zefo {

BLOCK_Shift::BLOCK_Shift(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kShift, name, insertAfter, line)
{
    SetCategory(blockcategory::kOptic);
    StopCutting(true);
}

void BLOCK_Shift::SetShift(double x, double a, double y, double b)
{
    m_shift(kCoordX, 0) = x;
    m_shift(kCoordA, 0) = a;
    m_shift(kCoordY, 0) = y;
    m_shift(kCoordB, 0) = b;
}

double BLOCK_Shift::GetRigidity() { return RigidityAtOwnChargeState(); }

} // namespace zefo
