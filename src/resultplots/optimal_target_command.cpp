/*
 * Runs the optimal-target command from the questions to the finished plots, for an interactive
 * call, a batch call or the third step of a charge-state optimisation. The step and the charge
 * mode in the module select the path. Run fills a request from the options and answers, hands it
 * with the services and hooks to OptimalTargetSearch, and passes the result to the window. Changes
 * to the line are made inside an inner block whose restore guard ends with it. A charge-state
 * optimisation scans first, then looks for the best combination, and may call Run once more for
 * the last scan.
 */
#include "resultplots/optimal_target_command.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/option_calls.h"
#include "platform/user_hooks.h"
#include "resultplots/optimal_target_program.h"
#include "selection/charge_state_optimisation.h"
#include "selection/scan_settings.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/reference_momenta.h"
#include "views/calculation_commands.h"

#include <algorithm>
#include <optional>

namespace zefo {

namespace {

constexpr int kCoulombFission = 3, kFusionFission = 2;
constexpr int kFewestSecondaryPoints = 64;
constexpr int kChargeSearchWait_ms = 200;

bool abrasionFissionMechanism(int mechanism) { return mechanism >= 4 && mechanism <= 6; }

} // namespace

// Returns false when something needed is absent, the user declines or no thickness is useful. A
// scan stopped by ESC still shows its result and returns true.
bool OptimalTargetCommand::Run(OptimalTargetModule& module, ScanResults& results)
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    CalculationState& calculation = m_session.calculation;
    const int step = module.OptimalTargetStep;
    BeamLine* line = setup.line.get();
    if (!line || !setup.projectile || !setup.settingFragment || !line->TargetBlock() || !line->StripperBlock())
        return false;
    if (Hooks().checkEscapeBreak())
        calculation.StopFlag = true;

    // The questions (only the interactive command asks them).
    int variable = kOptimalThickness;
    BLOCK* keep = nullptr;
    // In order: secondary reactions, cross sections recalculated per point, charge-state
    // optimisation. Only the dialog can change them, so the second stays 0 in batch and third-step
    // runs.
    std::array<int, 3> switches{
        OptimalTargetSecondaryReactions(options.values.SecReactions_SecondaryReactions,
                                        setup.projectile->GetEnergy()),
        0, module.OptimalTargetChargeMode};
    Creglage& current = SelectedFragment(setup);
    if (step == kOptimalTargetInteractive) {
        if (!m_window.AskVariable(variable, keep))
            return false;
        module.OptimalTargetChargeMode = keep ? kMissingValue : 0;
        current.Assign(*setup.settingFragment);
        switches[2] = module.OptimalTargetChargeMode;
        const bool answered = m_window.AskFragment(switches);
        // The -777 set for the dialog must not outlive it, so a kept block or a cancelled dialog
        // leaves 0.
        module.OptimalTargetChargeMode = keep || !answered ? 0 : switches[2];
        if (!answered)
            return false;
    }
    if (IsotopeStatusAt(m_session.nuclear, current.GetZ(), current.GetN()) == 0)
        return false;
    const Cproj& projectile = *setup.projectile;
    if (step == kOptimalTargetInteractive && current.GetZ() == projectile.GetZ()
        && current.GetA() == projectile.GetA()) {
        PlaySoundFile(options, "monkey.wav", 1);
        if (Hooks().messageBox("Continue?", "You have chosen the beam for optimal target calculation!",
                               MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
    }

    const bool chargeMode = module.OptimalTargetChargeMode == 1;
    std::string title = "Optimal target plot";
    if (keep)
        title += StringPrintf(" (keep %s value)", keep->GetName());
    else if (chargeMode)
        title += " -- Charge state optimization: 1st step";
    else if (step == kOptimalTargetThirdStep)
        title += " -- Charge state optimization: 3rd step";

    std::optional<ScanCommandScope> busy;
    if (step == kOptimalTargetInteractive)
        busy.emplace(m_window);
    const int mechanism = options.option.Mechanism_Reaction;
    const bool energyDependent = mechanism == kCoulombFission && switches[1] == 1;
    int resultCode = step == kOptimalTargetBatch ? kMissingValue : 0;
    bool secondary = false;
    {
        // Both scopes last to the end of this block, also on the early return, and the guard,
        // built second, is destroyed first. It has to exist before the first change to the line
        // below. A third step starts only after the block, so it does not run inside this guard.
        ScanRunScope running(m_window);
        OptimalTargetRestore kept(m_session);
        if (step == kOptimalTargetInteractive || step == kOptimalTargetThirdStep)
            setup.settingFragment->Assign(current);
        std::optional<Creglage> currentBefore;
        if (chargeMode) {
            options.option.Display_ChargeState = 0;
            // Copied before the charge states are overwritten, for the comparison shown after the
            // optimisation. The first scan then runs with every charge state equal to Z, and the
            // blocks and the calculation block have to be brought in line with that.
            currentBefore.emplace(current);
            setup.settingFragment->SetAllChargeStates(setup.settingFragment->GetZ());
            current.Assign(*setup.settingFragment);
            ApplyChargeStatesToBlocks(options, *line);
            setup.calcBlock->Recount(*line);
            kept.recountAtEnd();
        }
        line->TargetBlock()->Material().SetAngle(0.0);
        ClearCalculatedFragments(calculation);
        if (step != kOptimalTargetThirdStep)
            options.values.SecReactions_SecondaryReactions = switches[0];
        secondary = options.values.SecReactions_SecondaryReactions != 0;
        // Done once here, because the search leaves the reference momenta alone when a block is
        // kept.
        if (keep)
            RetuneAroundKeepBlock(CalculationContextOf(m_session), *keep);

        // The windows: the cross section (energy-dependent cross sections only), the transmissions and the
        // rates.
        m_window.OpenPlots(title, energyDependent, step == kOptimalTargetBatch || chargeMode,
                           step == kOptimalTargetBatch);
        const ScanHooks hooks = m_window.StartProgress(title.c_str());

        // Secondary reactions use at least 64 points: 32 becomes 64, while 128 stays.
        options.values.SecReactions_NPsecondary_reactions =
            secondary ? std::max(options.values.SecReactions_NPsecondary_reactions, kFewestSecondaryPoints)
                      : options.values.SecReactions_NPsecondary_reactions;
        calculation.transportFlags.OptimisationInProgress = true;
        const std::string name = current.Name();
        m_steps.SetStatusText(StringPrintf(kStatusFormat, name.c_str()));
        calculation.abrasionRange.callerMode = 3;

        OptimalTargetRequest request;
        request.variable = variable;
        request.points = options.values.TargetOptimization_NPforOptimalTargetPlot;
        request.mode = options.option.TargetOptimization_Mode;
        request.smoothing = options.option.TargetOptimization_Spline_for_Optimal_Target_plot != 0;
        request.keepBlock = keep != nullptr;
        request.secondaryReactions = secondary;
        request.energyDependent = energyDependent;
        // The caches may be frozen only while the cross sections stay fixed: mechanism 3 with
        // switches[1] at 1 needs them fresh at each point.
        request.freezeFission = !energyDependent && (mechanism == kCoulombFission || mechanism == kFusionFission);
        request.firstChargeStep = chargeMode;
        request.allStatesShown = options.option.Display_ChargeState != 0 || abrasionFissionMechanism(mechanism);

        std::unique_ptr<OptimalTargetServices> services =
            m_window.Services(MakeProgramOptimalTargetServices(m_session, m_steps, kept));
        OptimalTargetResult result = OptimalTargetSearch(request, *services, hooks);
        if (result.noUsefulThickness) {
            m_steps.SetStatusText({});
            m_window.ClosePlots();
            if (step != kOptimalTargetBatch)   // the batch line of the nucleus says it without a box
                Hooks().messageBox("Error!",
                                   StringPrintf("No target thickness lets %s through the line.", name.c_str()),
                                   MB_OK | MB_ICONSTOP);
            // The charge mode and the batch step are cleared so that the next call does not
            // inherit them. A third step needs no reset here, since the outer call sets its step
            // back.
            module.OptimalTargetChargeMode = 0;
            if (step == kOptimalTargetBatch)
                module.OptimalTargetStep = kOptimalTargetInteractive;
            return false;
        }
        // An interactive run uses up the stop request here. A batch run keeps it, as it decides
        // about the pause after the plots further down.
        if (calculation.StopFlag && step != kOptimalTargetBatch)
            calculation.StopFlag = false;
        m_steps.SetStatusText({});
        m_window.EndProgress();

        m_window.ShowResult(result, name, chargeMode, line->TargetBlock()->Material(),
                            line->StripperBlock()->Material());
        results.OptimalTargetValue = result.targetValue;
        services.reset();

        // The second step of a charge-state optimisation: the best combination at the optimum thickness.
        if (chargeMode) {
            // The first step switched this option off; the search for the best combination needs
            // the user's value again.
            options.option.Display_ChargeState = kept.savedChargeStates();
            m_window.Wait(kChargeSearchWait_ms);
            const double merit = OptimizeChargeStates(current, m_session.options,
                                                      CalculationContextOf(m_session), true);
            // Without a positive merit nothing is shown and resultCode keeps its starting value,
            // so no third step follows.
            if (merit > 0.0 && currentBefore)
                m_window.ShowChargeStateResults(*currentBefore, current, merit, results.OptimalTargetValue,
                                                resultCode);
            // The change goes to the guard's setting fragment, because the one in use is put back
            // when the block ends.
            if (resultCode >= 1 || step == kOptimalTargetBatch)
                kept.setting().SetChargeStatesFromOptions();
        }
        PlaySoundFile(options, "optimum.wav", 1);
    }

    if (chargeMode) {
        m_window.CloseSidePlots();
        module.OptimalTargetChargeMode = 0;
    }
    if (step == kOptimalTargetBatch) {
        m_window.CloseSidePlots();
        m_window.CloseRatesAfterBatchPause(!calculation.StopFlag);
        module.OptimalTargetStep = kOptimalTargetBatchDone;
    }
    if (resultCode == 2 && step == kOptimalTargetInteractive) {
        // The nested run is the only one: its step is not the interactive one, and the charge mode
        // was cleared above, so it cannot ask for another optimisation. The step is set back
        // whether it succeeds or not.
        module.OptimalTargetStep = kOptimalTargetThirdStep;
        busy.reset();
        Run(module, results);
        module.OptimalTargetStep = kOptimalTargetInteractive;
    }
    // The finished mark does not outlast the call: a batch run ends with step 0, so its caller has
    // to set 1 again before the next one.
    if (module.OptimalTargetStep == kOptimalTargetBatchDone)
        module.OptimalTargetStep = kOptimalTargetInteractive;
    m_window.Finished();
    return true;
}

} // namespace zefo
