/*
 * Multiplies the planes' transmission by three stored factors, which keep their last values until
 * set again or reset, so one fragment's factors would carry over to the next.
 */
#include "beamline/BLOCK_Delay.h"

namespace zefo {

BLOCK_Delay::BLOCK_Delay(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kDelay, name, insertAfter, line)
{
    SetCategory(blockcategory::kOptic);
    StopCutting(false);
    m_time.SetAllValues(kDefaultDelay_s);
}

double BLOCK_Delay::Transmission(double* row)
{
    const double total = BLOCK::Transmission(row) * m_survival * m_regularEfficiency * m_rateEfficiency;
    if (row) {
        // Follows the base call, so column 0 ends with the full product: planes 0.5, survival 0.8
        // and both efficiencies 1 give 0.4.
        WriteColumn(row, 0, total);
        WriteColumn(row, kSurvivalColumn, m_survival);
        WriteColumn(row, kRegularEfficiencyColumn, m_regularEfficiency);
        WriteColumn(row, kRateEfficiencyColumn, m_rateEfficiency);
    }
    return total;
}

void BLOCK_Delay::ResetTransmission()
{
    BLOCK::ResetTransmission();
    m_survival = m_regularEfficiency = m_rateEfficiency = 1.0;
}

double BLOCK_Delay::GetRigidity() { return RigidityAtOwnChargeState(); }

} // namespace zefo
