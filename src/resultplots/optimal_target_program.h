#pragma once
// The optimal-target search on the program's own line: the guard that keeps and puts back everything the
// search changes, and the services that set the target, retune the line and read the charge-state
// transmission from the store of calculated fragments.
#include "numerics/scoped_restore.h"
#include "nucdata/Compound.h"
#include "nucdata/Creglage.h"
#include "resultplots/optimal_target.h"

#include <memory>
#include <vector>

namespace zefo {

class BLOCK_Optic;
class BeamLine;
class CalculationSteps;
class Session;

// The rigidity blocks from the first after the stripper up to a Faraday cup.
std::vector<BLOCK_Optic*> OptimalTargetRigidityBlocks(BeamLine& line);

// Everything the search changes, kept when it starts and put back when it ends, whichever way: the target's
// and the stripper's materials (thickness, unit and tilt), the rigidity and Z - Q of the rigidity blocks,
// the setting and the current fragment, the options the search sets ([Display] "threshold" becomes 0 and
// [CoulombFission] "FisDeexcitFunctionPoints" 3 at once), the transport's flags (the target search raised at
// once), the evaporation's question mode and last Z, the fission keys' check flags (a key frozen meanwhile
// is armed again and its fission fragments are forgotten); the store is left empty. The line needs a target
// and a stripper.
class OptimalTargetRestore {
public:
    explicit OptimalTargetRestore(Session& session);
    ~OptimalTargetRestore();
    OptimalTargetRestore(const OptimalTargetRestore&) = delete;
    OptimalTargetRestore& operator=(const OptimalTargetRestore&) = delete;

    // The setting fragment put back at the end (the charge-state chain gives it its accepted states).
    Creglage& setting() { return m_setting; }
    const Compound& target() const { return m_target; }
    int savedChargeStates() const { return m_chargeStates.saved(); }
    // The calculation blocks are counted again at the end (the line's charge states were changed).
    void recountAtEnd() { m_recount = true; }
    BLOCK_Optic* firstRigidityBlock() const { return m_blocks.empty() ? nullptr : m_blocks.front(); }
    BLOCK_Optic* lastRigidityBlock() const { return m_blocks.empty() ? nullptr : m_blocks.back(); }

private:
    Session& m_session;
    const Compound m_target;
    const Compound m_stripper;
    Creglage m_setting;
    const Creglage m_current;
    std::vector<BLOCK_Optic*> m_blocks;
    std::vector<int> m_zMinusQ;
    std::vector<bool> m_checks;
    ScopedRestore<double> m_threshold;
    ScopedRestore<int> m_deexcitation;
    ScopedRestore<int> m_secondary;
    ScopedRestore<int> m_secondaryPoints;
    ScopedRestore<int> m_chargeStates;
    ScopedRestore<int> m_callerMode;
    ScopedRestore<int> m_lastZ;
    ScopedRestore<bool> m_targetSearch;
    ScopedRestore<bool> m_optimisation;
    bool m_recount = false;
};

// The program's services: steps runs the charge-state transmission (the main window's, or the session's
// own without a window). All three must outlive the services.
std::unique_ptr<OptimalTargetServices> MakeProgramOptimalTargetServices(Session& session, CalculationSteps& steps,
                                                                        const OptimalTargetRestore& kept);

} // namespace zefo
