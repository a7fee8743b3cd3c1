/*
 * Connects the grid scan to the session's line: tuning acts on the kicker block, while the area,
 * primary beam and rates are passed on to a target-and-wedge service kept as a member.
 */
#include "dialogs/optics/rf_scan_program.h"

#include "beamline/BLOCK_Kicker.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

namespace zefo {

ProgramRfScanServices::ProgramRfScanServices(Session& session, CalculationSteps& steps,
                                             TargetWedgeWindowSteps window, BLOCK_Kicker& block)
    : m_session(session), m_block(block), m_area(session, steps, std::move(window), nullptr, {}, {}, 1, false)
{
}

// The context is taken from the session afresh at each point.
void ProgramRfScanServices::Tune() { ReferenceMomentumAtBlock(CalculationContextOf(m_session), m_block); }

void ProgramRfScanServices::CalculateArea() { m_area.CalculateArea(); }

void ProgramRfScanServices::CalculatePrimaryBeam() { m_area.CalculatePrimaryBeam(); }

TargetWedgeRates ProgramRfScanServices::ReadRates() { return m_area.ReadRates(); }

} // namespace zefo
