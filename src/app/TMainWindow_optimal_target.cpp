// The main window's optimal-target search: the two questions, the program's side of the search (the target
// set point by point, the line retuned, the charge-state transmission read from the store), the three
// plot windows, the charge-state chain and the batch call. One guard puts back everything the search
// changes, on every way out.
#include "app/TMainWindow.h"

#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/optimal_target.h"
#include "resultplots/optimal_target_program.h"
#include "resultplots/ui/TOptimalPlotDlg.h"
#include "selection/charge_state_optimisation.h"
#include "selection/scan_settings.h"
#include "selection/ui/TOptChargeShowResultsDlg.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/nucleus_choice.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace zefo {

namespace {

constexpr int kCoulombFission = 3, kFusionFission = 2;
constexpr int kFewestSecondaryPoints = 64;
constexpr int kChargeSearchWait_ms = 200;

bool abrasionFissionMechanism(int mechanism) { return mechanism >= 4 && mechanism <= 6; }

// Plots of the three windows, as the result gives them.
void showRates(TGraph& graph, const OptimalTargetResult& r, const std::string& name, bool perChargeWidth)
{
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    const double lo = r.smallestRate < 1e50 ? 0.99 * r.smallestRate : 0.0;
    plot.SetFrame(0, 1000, 1000, 0, 1, 0.00011 * r.gridMax, 0.99 * r.gridMax, lo, 1.05 * r.largestRate, false, true,
                  false);
    const std::string legends[4] = {name, name + " All states & reactions", name + " + Second.react.",
                                    name + " All states & reactions + Second.react."};
    const distribution* curves[4] = {&r.rates[0], &r.rates[1], &r.rates[2], &r.rates[3]};
    const char* names[4] = {legends[0].c_str(), legends[1].c_str(), legends[2].c_str(), legends[3].c_str()};
    plot.AttachDistributions(4, curves, names, r.rateWeights, 0, true, 0, false);
    plot.SetAxisTitles(OptimalVariableAxisTitle(r.variable),
                       perChargeWidth ? "Rate (pps) / ChargeStateSigma" : "Rate (pps)");
    plot.SetXBand(kOptimumBandHalfWidth, r.optimum);
}

void showTransmissions(TGraph& graph, const OptimalTargetResult& r)
{
    graph.CreatePlots(3, false);
    const double xLow = 0.00011 * r.gridMax, xHigh = 0.99 * r.gridMax;
    const char* xTitle = OptimalVariableAxisTitle(r.variable);

    TMyPlot& shares = *graph.Plot(0);
    const double top = r.secondaryReactions ? std::max(102.0, r.maxSecond) : 102.0;
    shares.SetFrame(0, 1000, 500, 0, 0, xLow, xHigh, 0.1, top, true, true, false);
    static const char* const kNames[kTransmissionCurves] = {"X-Angular", "Y-Angular", "X-Space",        "Y-Space",
                                                            "'Dead' target", "Reactions", "SecondReactCoef"};
    const distribution* curves[kTransmissionCurves];
    double weights[kTransmissionCurves];
    for (int c = 0; c < kTransmissionCurves; ++c) {
        curves[c] = &r.transmissions[c];
        weights[c] = c == kSecond && !r.secondaryReactions ? 0.0 : 1.0;
    }
    shares.AttachDistributions(kTransmissionCurves, curves, kNames, weights, 0, true, 0, false);
    shares.SetAxisTitles(xTitle, "%");
    shares.SetXBand(kOptimumBandHalfWidth, r.optimum);

    TMyPlot& rigidity = *graph.Plot(1);
    rigidity.SetFrame(500, 1000, 1000, 500, 1, xLow, xHigh, 0.0, 1.1 * r.brhoWeights[0], false, true, false);
    const distribution* brho[2] = {&r.brho[0], &r.brho[1]};
    const char* brhoNames[2] = {"First Brho", "Last Brho"};
    rigidity.AttachDistributions(2, brho, brhoNames, r.brhoWeights, 0, true, 0, false);
    rigidity.SetAxisTitles(xTitle, "Brho, Tm");
    rigidity.SetXBand(kOptimumBandHalfWidth, r.optimum);

    TMyPlot& energy = *graph.Plot(2);
    energy.SetFrame(500, 500, 1000, 0, 1, xLow, xHigh, 0.0, 1.1 * r.energyWeights[0], true, true, false);
    const distribution* energies[2] = {&r.energies[0], &r.energies[1]};
    const char* energyNames[2] = {"Energy after stripper", "d_energy"};
    energy.AttachDistributions(2, energies, energyNames, r.energyWeights, 0, true, 0, false);
    energy.SetAxisTitles(xTitle, "Energy after stripper, MeV/u");
}

void showCrossSection(TGraph& graph, OptimalTargetResult& r)
{
    graph.CreatePlots(1, false);
    TMyPlot& plot = *graph.Plot(0);
    const double top = r.crossSection.MaxValue();
    plot.SetFrame(0, 1000, 1000, 0, 0, 0.00011 * r.gridMax, 0.99 * r.gridMax, 0.001 * top, 1.1 * top, true, true,
                  false);
    const distribution* curves[1] = {&r.crossSection};
    const char* names[1] = {"Cross section"};
    const double weights[1] = {1.0};
    plot.AttachDistributions(1, curves, names, weights, 0, true, 0, false);
    plot.SetAxisTitles(OptimalVariableAxisTitle(r.variable), "Cross section (mb)");
    plot.SetXBand(kOptimumBandHalfWidth, r.optimum);
}

void labelWindow(TGraph& graph, const std::string& text)
{
    graph.SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph.SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    graph.SetLabel(text.c_str(), 2);
    graph.Invalidate();
}

} // namespace

void TMainWindow::PlotOptimalTarget()
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    CalculationState& calculation = m_session.calculation;
    OptimalTargetModule& module = optimalTarget;
    const int step = module.OptimalTargetStep;
    BeamLine* line = setup.line.get();
    if (!line || !setup.projectile || !setup.settingFragment || !line->TargetBlock() || !line->StripperBlock())
        return;
    if (step == kOptimalTargetInteractive && (m_longCommandActive || calculationRunning()))
        return;
    if (Hooks().checkEscapeBreak())
        calculation.StopFlag = true;

    // The questions (only the interactive command asks them).
    int variable = kOptimalThickness;
    BLOCK* keep = nullptr;
    std::array<int, 3> switches{
        OptimalTargetSecondaryReactions(options.values.SecReactions_SecondaryReactions,
                                        setup.projectile->GetEnergy()),
        0, module.OptimalTargetChargeMode};
    Creglage& current = SelectedFragment(setup);
    if (step == kOptimalTargetInteractive) {
        NucleusChoice choice;
        choice.record = &variable;
        DialogRequest request{this, m_session, 0, &choice};
        request.chosenBlock = &keep;
        if (m_dialogs.Open(TOptimalPlotDlg::kResource, request) != IDOK)
            return;
        module.OptimalTargetChargeMode = keep ? kMissingValue : 0;
        current.Assign(*setup.settingFragment);
        switches[2] = module.OptimalTargetChargeMode;
        const int answer = ChooseOptimalTargetNucleus("Choose Fragment", switches);
        module.OptimalTargetChargeMode = keep || answer != 1 ? 0 : switches[2];
        if (answer != 1)
            return;
    }
    if (IsotopeStatusAt(current.GetZ(), current.GetN()) == 0)
        return;
    const Cproj& projectile = *setup.projectile;
    if (step == kOptimalTargetInteractive && current.GetZ() == projectile.GetZ()
        && current.GetA() == projectile.GetA()) {
        PlaySoundFile("monkey.wav", 1);
        if (Hooks().messageBox("Continue?", "You have chosen the beam for optimal target calculation!",
                               MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
    }

    const bool chargeMode = module.OptimalTargetChargeMode == 1;
    std::string title = "Optimal target plot";
    if (keep)
        title += StringPrintf(" (keep %s value)", keep->GetName());
    else if (chargeMode)
        title += " -- Charge state optimization: 1st step";
    else if (step == kOptimalTargetThirdStep)
        title += " -- Charge state optimization: 3rd step";

    std::optional<LongCommandScope> busy;
    if (step == kOptimalTargetInteractive)
        busy.emplace(m_longCommandActive, m_closeAfterLongCommand, this);
    const int mechanism = options.option.Mechanism_Reaction;
    const bool energyDependent = mechanism == kCoulombFission && switches[1] == 1;
    int resultCode = step == kOptimalTargetBatch ? kMissingValue : 0;
    TGraph* mainWindow = nullptr;
    TGraph* transmissionWindow = nullptr;
    TGraph* crossSectionWindow = nullptr;
    bool secondary = false;
    {
        RunningCalculation running(calculationRun());
        OptimalTargetRestore kept(m_session);
        if (step == kOptimalTargetInteractive || step == kOptimalTargetThirdStep)
            setup.settingFragment->Assign(current);
        std::optional<Creglage> currentBefore;
        if (chargeMode) {
            options.option.Display_ChargeState = 0;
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
        if (keep)
            RetuneAroundKeepBlock(CalculationContextOf(m_session), *keep);

        // The windows: the cross section (energy-dependent cross sections only), the transmissions and the
        // rates.
        const bool quietWindows = step == kOptimalTargetBatch || chargeMode;
        if (energyDependent) {
            crossSectionWindow = new TGraph(this, kGraphCurves, 1, 0, options, calculation,
                                            m_session.windows);
            crossSectionWindow->Create();
            crossSectionWindow->SetTitle("Transmission for optimal target plot");
        }
        transmissionWindow = new TGraph(this, kGraphCurves, 1, 0, options, calculation, m_session.windows);
        transmissionWindow->Create();
        transmissionWindow->SetTitle("Transmission for optimal target plot");
        transmissionWindow->move(transmissionWindow->pos() - QPoint(30, 50));
        if (quietWindows)
            transmissionWindow->hide();
        mainWindow = new TGraph(this, kGraphOptimalTarget, 1, 0, options, calculation, m_session.windows,
                                {m_session.lineSetup, m_session.monteCarloGates});
        mainWindow->Create();
        mainWindow->SetTitle(title.c_str());
        if (step == kOptimalTargetBatch) {
            mainWindow->move(1, 1);
            mainWindow->resize(mainWindow->size() / 2);
        }
        mainWindow->StartProgress();

        options.values.SecReactions_NPsecondary_reactions =
            secondary ? std::max(options.values.SecReactions_NPsecondary_reactions, kFewestSecondaryPoints)
                      : options.values.SecReactions_NPsecondary_reactions;
        calculation.transportFlags.OptimisationInProgress = true;
        const std::string name = current.Name();
        calculationRun().SetStatusText(StringPrintf("Optimal target thickness for %s .....  ESC - abort", name.c_str()));
        m_session.calculation.abrasionRange.callerMode = 3;

        OptimalTargetRequest request;
        request.variable = variable;
        request.points = options.values.TargetOptimization_NPforOptimalTargetPlot;
        request.mode = options.option.TargetOptimization_Mode;
        request.smoothing = options.option.TargetOptimization_Spline_for_Optimal_Target_plot != 0;
        request.keepBlock = keep != nullptr;
        request.secondaryReactions = secondary;
        request.energyDependent = energyDependent;
        request.freezeFission = !energyDependent && (mechanism == kCoulombFission || mechanism == kFusionFission);
        request.firstChargeStep = chargeMode;
        request.allStatesShown = options.option.Display_ChargeState != 0 || abrasionFissionMechanism(mechanism);

        std::unique_ptr<OptimalTargetServices> services =
            MakeProgramOptimalTargetServices(m_session, calculationRun(), kept);
        if (optimalTargetServices)
            services = optimalTargetServices(std::move(services));
        ScanHooks hooks = ScanStopHooks(calculation, scanClock);
        hooks.progress = [mainWindow](int percent, const std::string&) { mainWindow->SetProgress(percent); };
        OptimalTargetResult result = OptimalTargetSearch(request, *services, hooks);
        if (result.noUsefulThickness) {
            calculationRun().SetStatusText({});
            for (TGraph* window : {mainWindow, transmissionWindow, crossSectionWindow})
                if (window)
                    window->close();
            if (step != kOptimalTargetBatch)   // the batch line of the nucleus says it without a box
                Hooks().messageBox("Error!",
                                   StringPrintf("No target thickness lets %s through the line.", name.c_str()),
                                   MB_OK | MB_ICONSTOP);
            module.OptimalTargetChargeMode = 0;
            if (step == kOptimalTargetBatch)
                module.OptimalTargetStep = kOptimalTargetInteractive;
            return;
        }
        if (calculation.StopFlag && step != kOptimalTargetBatch)
            calculation.StopFlag = false;
        calculationRun().SetStatusText({});
        mainWindow->StopProgress();

        showRates(*mainWindow, result, name, chargeMode);
        labelWindow(*mainWindow, result.text);
        mainWindow->SetMaterials(line->TargetBlock()->Material(), line->StripperBlock()->Material());
        showTransmissions(*transmissionWindow, result);
        labelWindow(*transmissionWindow, result.text);
        if (crossSectionWindow) {
            showCrossSection(*crossSectionWindow, result);
            labelWindow(*crossSectionWindow, result.text);
        }
        scanResults.OptimalTargetValue = result.targetValue;
        services.reset();

        // The second step of a charge-state optimisation: the best combination at the optimum thickness.
        if (chargeMode) {
            options.option.Display_ChargeState = kept.savedChargeStates();
            WaitMs(kChargeSearchWait_ms);
            const double merit = OptimizeChargeStates(current, m_session.options,
                                                      CalculationContextOf(m_session), true);
            if (merit > 0.0 && currentBefore) {
                OptChargeResultsRequest held{&*currentBefore, &current, &resultCode, merit,
                                             scanResults.OptimalTargetValue};
                NucleusChoice results;
                results.record = &held;
                m_dialogs.Open(TOptChargeShowResultsDlg::kResource, {this, m_session, 0, &results});
            }
            if (resultCode >= 1 || step == kOptimalTargetBatch)
                kept.setting().SetChargeStatesFromOptions();
        }
        PlaySoundFile("optimum.wav", 1);
    }

    if (chargeMode) {
        if (transmissionWindow)
            transmissionWindow->close();
        if (crossSectionWindow)
            crossSectionWindow->close();
        module.OptimalTargetChargeMode = 0;
    }
    if (step == kOptimalTargetBatch) {
        if (transmissionWindow)
            transmissionWindow->close();
        if (crossSectionWindow)
            crossSectionWindow->close();
        if (!calculation.StopFlag)
            WaitMs(optimalTargetBatchWait_ms);
        mainWindow->close();
        module.OptimalTargetStep = kOptimalTargetBatchDone;
    }
    if (resultCode == 2 && step == kOptimalTargetInteractive) {
        module.OptimalTargetStep = kOptimalTargetThirdStep;
        busy.reset();
        PlotOptimalTarget();
        module.OptimalTargetStep = kOptimalTargetInteractive;
    }
    if (module.OptimalTargetStep == kOptimalTargetBatchDone)
        module.OptimalTargetStep = kOptimalTargetInteractive;
    RefreshChart();
}

void TMainWindow::OptimizeTargetForBatch(bool withChargeStates)
{
    scanResults.OptimalTargetValue = kMissingValue;
    optimalTarget.OptimalTargetStep = kOptimalTargetBatch;
    optimalTarget.OptimalTargetChargeMode = withChargeStates ? 1 : 0;
    PlotOptimalTarget();
    optimalTarget.OptimalTargetStep = kOptimalTargetInteractive;
    optimalTarget.OptimalTargetChargeMode = 0;
    BeamLine* line = m_session.lineSetup.line.get();
    if (IsMissing(scanResults.OptimalTargetValue) || !line || !line->TargetBlock())
        return;
    // The value is in the areal form of the target's unit: it goes back in that unit.
    Compound& target = line->TargetBlock()->Material();
    target.SetThickness(scanResults.OptimalTargetValue, target.UnitIndex() | 1);
}

} // namespace zefo
