#pragma once
// The batch run's steps over the program's own state: the nuclide grid, the selected and the setting
// fragment, the charge-state optimisation, the tune of the rigidity blocks, the charge-state transmission
// into the store of calculated fragments and ESC through the user hooks.
#include "views/batch_rates.h"

#include <functional>
#include <memory>

namespace zefo {

class BLOCK;
class Session;

// session: not owned, outlives the steps. lastBlock: the run's last block (LastBatchBlock). optimizeTarget:
// the optimal-target search of the program's main window (with charge states when asked), which leaves the
// target at the optimum; without one the target stays as it is. As a worker's steps of a parallel run
// (BatchThreads) the session is the worker's own: the steps install it for the worker's thread.
std::unique_ptr<BatchRateSteps> MakeProgramBatchSteps(Session& session, BLOCK* lastBlock,
                                                      std::function<void(bool)> optimizeTarget = {});

} // namespace zefo
