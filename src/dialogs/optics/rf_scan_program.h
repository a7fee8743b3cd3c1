#pragma once
// The RF separator scan on the program's own line: at each point the separator is tuned to the setting
// fragment, the store emptied and the rectangle of nuclei calculated into it (with the primary beam when
// asked), and the fragment's rate and the total rate read from the store.
#include "dialogs/optics/rf_scan_grid.h"
#include "resultplots/target_wedge_program.h"

namespace zefo {

class BLOCK_Kicker;
class CalculationSteps;
class Session;

class ProgramRfScanServices : public RfScanServices {
public:
    // steps: the area loop's polls and the charge-state calculation (not owned); window: the rates shown
    // cleared, the set-up panel and the short pause of each point (each may be empty).
    ProgramRfScanServices(Session& session, CalculationSteps& steps, TargetWedgeWindowSteps window,
                          BLOCK_Kicker& block);

    void Tune() override;
    void CalculateArea() override;
    void CalculatePrimaryBeam() override;
    TargetWedgeRates ReadRates() override;

private:
    Session& m_session;
    BLOCK_Kicker& m_block;
    // The area calculation, the primary beam and the store's rates are those of the target-and-wedge scan
    // without wedges and with every rigidity kept.
    ProgramTargetWedgeServices m_area;
};

} // namespace zefo
