// The main window's optimal-target search: the window's side of the command
// (resultplots/optimal_target_command.h), its two questions, its three plot windows and the second step's
// result dialog; and the batch call.
#include "app/TMainWindow.h"

#include "app/main_window_scan_window.h"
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
#include "resultplots/optimal_target_command.h"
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

// The main window's side of the optimal-target search: its two questions, its three windows with the
// progress in the rates window's bar, and the second step's result dialog.
class MainWindowOptimalTarget : public MainWindowScanWindow<OptimalTargetWindow> {
public:
    MainWindowOptimalTarget(TMainWindow& window, MainWindowScanParts parts, DialogRegistry& dialogs)
        : MainWindowScanWindow(std::move(parts)), m_window(window), m_dialogs(dialogs)
    {
    }

    bool AskVariable(int& variable, BLOCK*& keep) override
    {
        NucleusChoice choice;
        choice.record = &variable;
        DialogRequest request{&m_window, *parts().session, 0, &choice};
        request.chosenBlock = &keep;
        return m_dialogs.Open(TOptimalPlotDlg::kResource, request) == IDOK;
    }
    bool AskFragment(std::array<int, 3>& switches) override
    {
        return m_window.ChooseOptimalTargetNucleus("Choose Fragment", switches) == 1;
    }
    void OpenPlots(const std::string& title, bool crossSection, bool quiet, bool batch) override
    {
        Session& s = *parts().session;
        m_crossSection = nullptr;
        if (crossSection) {
            m_crossSection = new TGraph(&m_window, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
            m_crossSection->Create();
            m_crossSection->SetTitle("Transmission for optimal target plot");
        }
        m_transmission = new TGraph(&m_window, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
        m_transmission->Create();
        m_transmission->SetTitle("Transmission for optimal target plot");
        m_transmission->move(m_transmission->pos() - QPoint(30, 50));
        if (quiet)
            m_transmission->hide();
        m_rates = new TGraph(&m_window, kGraphOptimalTarget, 1, 0, s.options, s.calculation, s.windows,
                             {s.lineSetup, s.monteCarloGates});
        m_rates->Create();
        m_rates->SetTitle(title.c_str());
        if (batch) {
            m_rates->move(1, 1);
            m_rates->resize(m_rates->size() / 2);
        }
    }
    ScanHooks StartProgress(const char*) override
    {
        m_rates->StartProgress();
        ScanHooks hooks = ScanStopHooks(parts().session->calculation, parts().clock);
        TGraph* rates = m_rates;
        hooks.progress = [rates](int percent, const std::string&) { rates->SetProgress(percent); };
        return hooks;
    }
    void EndProgress() override { m_rates->StopProgress(); }
    void ClosePlots() override
    {
        closeAndForget(m_rates);
        CloseSidePlots();
    }
    void ShowResult(OptimalTargetResult& result, const std::string& fragmentName, bool perChargeWidth,
                    const Compound& target, const Compound& stripper) override
    {
        showRates(*m_rates, result, fragmentName, perChargeWidth);
        labelWindow(*m_rates, result.text);
        m_rates->SetMaterials(target, stripper);
        showTransmissions(*m_transmission, result);
        labelWindow(*m_transmission, result.text);
        if (m_crossSection) {
            showCrossSection(*m_crossSection, result);
            labelWindow(*m_crossSection, result.text);
        }
    }
    void CloseSidePlots() override
    {
        closeAndForget(m_transmission);
        closeAndForget(m_crossSection);
    }
    void CloseRatesAfterBatchPause(bool pause) override
    {
        if (pause)
            m_window.WaitMs(m_window.optimalTargetBatchWait_ms);
        closeAndForget(m_rates);
    }
    std::unique_ptr<OptimalTargetServices> Services(std::unique_ptr<OptimalTargetServices> program) override
    {
        return m_window.optimalTargetServices ? m_window.optimalTargetServices(std::move(program)) : std::move(program);
    }
    void Wait(int ms) override { m_window.WaitMs(ms); }
    void ShowChargeStateResults(Creglage& current, Creglage& optimum, double maxRate_pps, double thickness,
                                int& resultCode) override
    {
        OptChargeResultsRequest held{&current, &optimum, &resultCode, maxRate_pps, thickness};
        NucleusChoice results;
        results.record = &held;
        m_dialogs.Open(TOptChargeShowResultsDlg::kResource, {&m_window, *parts().session, 0, &results});
    }

private:
    static void closeAndForget(TGraph*& graph)
    {
        if (graph)
            graph->close();
        graph = nullptr;
    }

    TMainWindow& m_window;
    DialogRegistry& m_dialogs;
    TGraph* m_rates = nullptr;          // the windows are owned by their parent
    TGraph* m_transmission = nullptr;
    TGraph* m_crossSection = nullptr;
};

} // namespace

void TMainWindow::PlotOptimalTarget()
{
    if (optimalTarget.OptimalTargetStep == kOptimalTargetInteractive && (m_longCommandActive || calculationRunning()))
        return;
    MainWindowOptimalTarget window(*this, scanWindowParts([this] { RefreshChart(); }), m_dialogs);
    OptimalTargetCommand(m_session, calculationRun(), window).Run(optimalTarget, scanResults);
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
