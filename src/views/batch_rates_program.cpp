#include "views/batch_rates_program.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/user_hooks.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/energy_after_target.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

#include <chrono>
#include <utility>

namespace zefo {

namespace {

// Per nucleus of a batch run: the session's fragment, tune, optimisation and calculation.
class ProgramBatchSteps : public BatchRateSteps {
public:
    ProgramBatchSteps(Session& session, BLOCK* lastBlock, std::function<void(bool)> optimizeTarget)
        : m_session(session), m_lastBlock(lastBlock), m_optimizeTarget(std::move(optimizeTarget))
    {
    }

    int StatusAt(int Z, int N) override { return IsotopeStatusAt(Z, N); }
    std::string SetNucleus(int Z, int N) override
    {
        share(TargetSpectrumSharing::kOff);
        LineSetup& setup = m_session.lineSetup;
        Creglage& fragment = SelectedFragment(setup);
        fragment.SetNucleusFullyStripped(Z, N, Z);
        fragment.SetChargeStatesFromOptions();
        setup.settingFragment->Assign(fragment);
        return setup.settingFragment->Name(4, 0, -1);
    }
    void OptimizeTarget(bool withChargeStates) override
    {
        if (m_optimizeTarget)
            m_optimizeTarget(withChargeStates);
    }
    void OptimizeChargeStates() override
    {
        LineSetup& setup = m_session.lineSetup;
        Creglage& fragment = SelectedFragment(setup);
        if (zefo::OptimizeChargeStates(fragment, m_session.options, CalculationContextOf(m_session),
                                       false) <= 0.0)
            return;
        setup.settingFragment->Assign(fragment);
        ApplyChargeStatesToBlocks(m_session.options, *setup.line);
        for (BLOCK* b = NextRigidityBlock(setup.line->StripperBlock(), false); b;
             b = NextRigidityBlock(NextEnabledBlock(b), false))
            if (auto* optic = dynamic_cast<BLOCK_Optic*>(b))
                RestoreBlockSavedValue(*optic);
    }
    // The tune's reference pass computes the nucleus's spectrum behind the target, and the calculation that
    // follows takes it instead of computing it again; nothing the target step reads changes in between.
    // Only the calculation takes a kept spectrum, and every nucleus starts without one.
    bool Tune() override
    {
        share(TargetSpectrumSharing::kKeep);
        return UpdateReferenceMomenta(CalculationContextOf(m_session)) > 0;
    }
    std::optional<BatchFigures> Calculate(bool) override
    {
        ClearCalculatedFragments(m_session.calculation);
        share(TargetSpectrumSharing::kKeepAndTake);
        ProgramCalculationSteps(m_session).CalculateChargeStatesTransmission(0, 0);
        share(TargetSpectrumSharing::kOff);
        const CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
        const int index = FindCalculatedFragment(store, *m_session.lineSetup.settingFragment, 3,
                                                 m_session.options.option.Mechanism_Reaction,
                                                 m_session.lineSetup.projectile.get());
        if (index < 0)
            return std::nullopt;
        return BatchFiguresOf(store.Entry(index), *m_session.lineSetup.line, m_lastBlock);
    }
    double TargetThickness_mgcm2() override
    {
        return m_session.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3();
    }
    bool EscapePressed() override { return Hooks().checkEscapeBreak(); }
    void Progress(int, const std::string&) override {}
    double ClockSeconds() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

private:
    void share(TargetSpectrumSharing sharing) { ShareTargetSpectrum(CalculationContextOf(m_session), sharing); }

    Session& m_session;
    BLOCK* m_lastBlock;
    std::function<void(bool)> m_optimizeTarget;
};


} // namespace

std::unique_ptr<BatchRateSteps> MakeProgramBatchSteps(Session& session, BLOCK* lastBlock,
                                                      std::function<void(bool)> optimizeTarget)
{
    return std::make_unique<ProgramBatchSteps>(session, lastBlock, std::move(optimizeTarget));
}

BatchSessionScope::BatchSessionScope(Session& session) : m_session(session)
{
    SessionInForce installed(session);
    LineSetup& setup = session.lineSetup;
    BeamLine& line = *setup.line;
    m_target = std::make_unique<const Compound>(line.TargetBlock()->Material());
    m_stripper = std::make_unique<const Compound>(line.StripperBlock()->Material());
    m_setting = std::make_unique<const Creglage>(*setup.settingFragment);
    m_selected = std::make_unique<const Creglage>(SelectedFragment(setup));
    m_last = LastBatchBlock(line, m_held);
}

BatchSessionScope::~BatchSessionScope()
{
    SessionInForce installed(m_session);
    LineSetup& setup = m_session.lineSetup;
    BeamLine& line = *setup.line;
    line.TargetBlock()->Material().Assign(*m_target);
    line.StripperBlock()->Material().Assign(*m_stripper);
    setup.settingFragment->Assign(*m_setting);
    SelectedFragment(setup).Assign(*m_selected);
    for (BLOCK_Optic* block : m_held)
        block->ReleaseSetting();
}

BatchWorkerSteps::BatchWorkerSteps(std::span<Session* const> workers)
{
    for (Session* worker : workers) {
        m_scopes.push_back(std::make_unique<BatchSessionScope>(*worker));
        m_own.push_back(MakeProgramBatchSteps(*worker, m_scopes.back()->LastBlock()));
        m_steps.push_back(m_own.back().get());
    }
}

BatchWorkerSteps::~BatchWorkerSteps() = default;

} // namespace zefo
