#pragma once
// The batch run's steps over the program's own state: the nuclide grid, the selected and the setting
// fragment, the charge-state optimisation, the tune of the rigidity blocks, the charge-state transmission
// into the store of calculated fragments and ESC through the user hooks.
#include "views/batch_rates.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class Compound;
class Creglage;
class Session;

// session: not owned, outlives the steps. lastBlock: the run's last block (LastBatchBlock). optimizeTarget:
// the optimal-target search of the program's main window (with charge states when asked), which leaves the
// target at the optimum; without one the target stays as it is. As a worker's steps of a parallel run
// (BatchThreads) the session is the worker's own: the steps install it for the worker's thread.
std::unique_ptr<BatchRateSteps> MakeProgramBatchSteps(Session& session, BLOCK* lastBlock,
                                                      std::function<void(bool)> optimizeTarget = {});

// What a batch run changes in a session, given back when the scope ends: the target's and the stripper's
// materials, the setting and the selected fragment, and the settings of the rigidity blocks up to the run's
// last block, which the scope holds (LastBatchBlock) while the run tunes them. The batch command keeps its
// own session so; a worker session kept so holds the set-up it read when the run is over, and the next run
// need not read it again. The session is installed on the calling thread while the scope takes and gives
// back (the blocks' settings read the session in force).
class BatchSessionScope {
public:
    explicit BatchSessionScope(Session& session);   // not owned, outlives the scope
    ~BatchSessionScope();
    BatchSessionScope(const BatchSessionScope&) = delete;
    BatchSessionScope& operator=(const BatchSessionScope&) = delete;

    Session& session() const { return m_session; }
    BLOCK* LastBlock() const { return m_last; }

private:
    Session& m_session;
    std::unique_ptr<const Compound> m_target, m_stripper;
    std::unique_ptr<const Creglage> m_setting, m_selected;
    std::vector<BLOCK_Optic*> m_held;
    BLOCK* m_last = nullptr;
};

// The steps of a batch run's worker sessions (WorkerSessions::Prepare), each in a BatchSessionScope: when
// they end, the workers hold the set-up they read before the run.
class BatchWorkerSteps {
public:
    explicit BatchWorkerSteps(std::span<Session* const> workers);
    ~BatchWorkerSteps();
    BatchWorkerSteps(const BatchWorkerSteps&) = delete;
    BatchWorkerSteps& operator=(const BatchWorkerSteps&) = delete;

    std::span<BatchRateSteps* const> Steps() const { return m_steps; }

private:
    std::vector<std::unique_ptr<BatchSessionScope>> m_scopes;
    std::vector<std::unique_ptr<BatchRateSteps>> m_own;
    std::vector<BatchRateSteps*> m_steps;
};

} // namespace zefo
