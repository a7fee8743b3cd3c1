// The main window's two long commands: the abrasion-ablation fit to the user cross sections and the batch
// rate and transmission run. Both keep the settings they change for their duration and put them back on
// every way out, also after ESC; while they run, they count as a running calculation for the command
// table (greyed commands, held refreshes), and the program does not close under them.
#include "app/TMainWindow.h"

#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "nucdata/CIngradient.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/scoped_restore.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/evaporation_reaction.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/abrasion_ablation_fit.h"
#include "views/batch_rates.h"
#include "views/batch_rates_program.h"
#include "views/worker_sessions.h"
#include "views/calculation_commands.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyGauge.h"

#include <QMetaObject>

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace zefo {

namespace {

constexpr int kDataFitDialog = 11052;     // TDataFitDlg
constexpr int kBatchDialog = 11053;       // TBatchFileDlg
constexpr int kDialogWait_ms = 500;
constexpr const char* kFitCaption = "AA Fit";
constexpr const char* kBatchCaption = "Rate calculations";
constexpr const char* kCreationError = "Error of file creation!";

// A name relative to the results folder unless it is absolute already.
std::filesystem::path resultsPath(const Options& options, const std::string& name)
{
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return path;
    std::error_code ignored;
    std::filesystem::create_directories(options.paths.folderResults, ignored);
    return std::filesystem::path(options.paths.folderResults) / path;
}

// The abrasion-ablation model of the program: each recalculation runs the evaporation driver over every
// prefragment of the projectile, down to the fit's lowest Z, with the trial parameters in the options.
class ProgramFitModel : public AbrasionAblationFitModel {
public:
    explicit ProgramFitModel(Session& session) : m_session(session) {}
    void Recalculate(double energyCoef_MeV, double sigmaCoef_MeV) override
    {
        ProgramOptionValues& values = m_session.options.values;
        values.Excitation_EnergyCoef_CB1 = energyCoef_MeV;
        values.Excitation_SigmaCoef_CB1 = sigmaCoef_MeV;
        const Cproj* projectile = m_session.lineSetup.projectile.get();
        if (!projectile) {
            m_manager.reset();
            return;
        }
        const EvaporationRunControl control = RunControlOf(m_session.calculation);
        EvaporationRunRequest request;
        request.nucleus = Celement(*projectile);
        request.mode = 0;
        request.lowestZ = m_session.options.fitLowestZ;
        m_manager.reset();
        m_manager = std::make_unique<ManagementAbrationAblation>(
            EvaporationDriverContextOf(CalculationContextOf(m_session), &control, false), request);
    }
    double CrossSection(int A, int Z) override { return m_manager ? m_manager->CrossSection(A, Z) : 0.0; }
    int LowestZ() override { return m_manager ? m_manager->lowestZ : m_session.options.fitLowestZ; }

private:
    Session& m_session;
    std::unique_ptr<ManagementAbrationAblation> m_manager;
};

} // namespace

void TMainWindow::StopLongCommand()
{
    if (!m_longCommandActive)
        return;
    if (calculationRunning())
        m_session.calculation.StopFlag = true;
    m_dialogs.Close(kBatchDialog);
}

bool TMainWindow::CanCloseDuringLongCommand()
{
    if (!m_longCommandActive)
        return true;
    const int answer = Hooks().messageBox("ZEFO++ attention",
                                          "A long calculation is running. Stop it and close the program?",
                                          MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        // A run stops at its next poll; a command still waiting for its dialog ends when the dialog does.
        if (calculationRunning())
            m_session.calculation.StopFlag = true;
        m_dialogs.Close(kBatchDialog);
        m_closeAfterLongCommand = true;
    }
    return false;
}

void TMainWindow::CmAbrasionAblationFit()
{
    if (m_longCommandActive || calculationRunning())
        return;
    LongCommandScope busy(m_longCommandActive, m_closeAfterLongCommand, this);
    Options& options = m_session.options;
    if (!documentUnnamed) {
        const std::string base = StripPathAndExtension(documentName, 0);
        options.paths.fitLogNet = base + "_net.fit";
        options.paths.fitLogMin = base + "_min.fit";
    }
    if (m_dialogs.Open(kDataFitDialog, {this, m_session, 0}) != IDOK || m_closeAfterLongCommand)
        return;

    AtomicFile netFile(resultsPath(options, options.paths.fitLogNet));
    AtomicFile minFile(resultsPath(options, options.paths.fitLogMin));
    if (!netFile.open() || !minFile.open()) {
        Hooks().messageBox(kFitCaption, kCreationError, MB_OK | MB_ICONSTOP);
        return;
    }

    if (!m_session.nuclear.crossSectionFile)
        m_session.nuclear.crossSectionFile = std::make_unique<CSfile>();
    CSfile& userData = *m_session.nuclear.crossSectionFile;
    CalculationState& calculation = m_session.calculation;
    const s_datafit_options grid = options.dataFit;
    AbrasionAblationFitResult result;
    {
        RunningCalculation running(calculationRun());
        ScopedRestore energy(options.values.Excitation_EnergyCoef_CB1);
        ScopedRestore sigma(options.values.Excitation_SigmaCoef_CB1);
        ScopedRestore show(userData.ShowCSinPlot, 1);
        ScopedRestore chi2(userData.Chi2, 1);
        // The calculation takes the fit's lowest Z without asking, and goes over the whole chart.
        ScopedRestore ask(m_session.calculation.abrasionRange.callerMode, 0);
        ScopedRestore lastZ(m_session.calculation.abrasionRange.lastZ, 130);
        ScopedRestore stop(calculation.StopFlag, false);

        std::unique_ptr<AbrasionAblationFitModel> model =
            fitModel ? fitModel() : std::make_unique<ProgramFitModel>(m_session);
        ComparisonInput input;
        input.userData = &userData;
        input.mechanism = options.option.Mechanism_Reaction;
        input.chainCodes = LocalChainCodes(options.fitChainKind, options.fitChainValue);
        input.total = userData.Chi2 > 0;

        TMyGauge gauge(this, "Data Fit", 300, 200);
        gauge.Start();
        FitScanSteps steps;
        steps.wait = [this](int ms) { WaitMs(ms); };
        steps.stopRequested = [&calculation] {
            if (Hooks().checkEscapeBreak())
                calculation.StopFlag = true;
            return calculation.StopFlag;
        };
        steps.progress = [&gauge](int percent, const std::string& text) {
            gauge.SetPercent(percent);
            gauge.SetMessage(text.c_str());
        };
        steps.clockSeconds = ScanClockSeconds;
        result = RunAbrasionAblationFit(grid, *model, input, steps, netFile.handle());
        gauge.Close();
    }
    WriteFitStatistics(minFile.handle(), result.extremes);
    // Both files are committed even when the first fails: each keeps or replaces its own old copy.
    const bool netWritten = netFile.commit();
    const bool minWritten = minFile.commit();
    const bool written = netWritten && minWritten;
    if (!written)
        Hooks().messageBox(kFitCaption, netFile.error().empty() ? minFile.error() : netFile.error(),
                           MB_OK | MB_ICONSTOP);
    if (result.stopped)
        return;

    const Cproj* projectile = m_session.lineSetup.projectile.get();
    const Compound& target = m_session.lineSetup.line->TargetBlock()->Material();
    const CIngradient* mainElement = target.Ingredient(target.MainIngredientIndex());
    const std::string targetName = mainElement ? mainElement->Name(7) : std::string("?");
    const std::string projectileName = projectile ? projectile->Name(10, 0, -1) : std::string();
    const std::string reaction = StringPrintf("%s   -   %s + %s", "ABRASION-ABLATION", projectileName.c_str(),
                                              targetName.c_str());
    std::string summary;
    BuildReactionSummary(summary, 7, nullptr, false);
    const std::string weights = StringPrintf(
        "Local \"%s=%d\"     Weights: %.2f  %.2f  %.2f  %.2f       Correction: %s",
        ChainKindLabel(options.fitChainKind), options.fitChainValue, grid.coef0, grid.coef1, grid.coef2,
        grid.coef3, grid.Divide > 0 ? "Yes" : "No");
    for (int i = 0; i < kFitFigures; ++i) {
        const auto fi = static_cast<std::size_t>(i);
        auto* graph = new TGraph(this, kGraphChart, 1, 0, options, calculation, m_session.windows);
        graph->Create();
        graph->SetTitle(StringPrintf("Fit plot: %s", kFitFigureNames[fi]).c_str());
        graph->CreatePlots(1, false);
        TMyPlot& plot = *graph->Plot(0);
        plot.units.assign(1, ' ');   // the figures have no unit
        plot.SetFrame(0, 1000, 900, 0, 2, grid.Emin - result.dE / 2, grid.Emax + result.dE / 2,
                      grid.Smin - result.dS / 2, grid.Smax + result.dS / 2, false, true, false);
        plot.AttachPoints(result.points, result.energy.data(), result.energyHalf.data(), result.sigma.data(),
                          result.sigmaHalf.data(), result.figures[fi].data(), false, kPlotChart, nullptr,
                          nullptr);
        plot.SetAxisTitles("<E*> (MeV)", "sigma (MeV)");
        graph->ToggleSizedCells();
        graph->SetLabel(reaction.c_str(), 0);
        graph->SetLabel(weights.c_str(), 1);
        graph->SetLabel(summary.c_str(), 2);
        plot.SetXBand(result.dE / 2, result.extremes[fi].xAtMinimum);
        plot.SetYBand(result.dS / 2, result.extremes[fi].yAtMinimum);
        graph->Invalidate();
    }
}

void TMainWindow::CmBatchRates()
{
    if (m_longCommandActive || calculationRunning()) {
        m_dialogs.Open(kBatchDialog, {this, m_session, 0}, false);   // brought forward
        return;
    }
    LongCommandScope busy(m_longCommandActive, m_closeAfterLongCommand, this);
    Options& options = m_session.options;
    LineSetup& setup = m_session.lineSetup;
    s_batch_options& batch = options.batch;
    batch.optimizeTarget = 0;
    if (const Cproj* beam = setup.projectile.get())
        FillDefaultBatchBox(batch, beam->GetZ(), beam->GetN(),
                            (options.MechanismMask & 1u) != 0 || options.option.Mechanism_Reaction == 0);
    if (!documentUnnamed)
        options.paths.batchFile = StripPathAndExtension(documentName, 0) + "_batch.txt";

    batch.start = 0;
    if (m_dialogs.Open(kBatchDialog, {this, m_session, 0}) != IDOK)
        return;
    while (m_dialogs.IsOpen(kBatchDialog))
        WaitMs(kDialogWait_ms);
    // The program stayed usable while the dialog was open: the beam is read after it.
    const Cproj* projectile = setup.projectile.get();
    if (batch.start != 1 || m_closeAfterLongCommand || !projectile || !setup.settingFragment)
        return;

    AtomicFile file(resultsPath(options, options.paths.batchFile));
    if (!file.open()) {
        Hooks().messageBox(kBatchCaption, kCreationError, MB_OK | MB_ICONSTOP);
        return;
    }
    WriteBatchHeader(file.handle(), projectile->LabelWithEnergy(1),
                     setup.line->TargetBlock()->Material().FormulaText(0));

    BatchRunResult result;
    {
        RunningCalculation running(calculationRun());
        // Everything the run changes comes back on every way out, ESC included.
        const BatchSessionScope kept(m_session);
        ScopedRestore threshold(options.option.Display_threshold, 0.0);
        ScopedRestore stop(m_session.calculation.StopFlag, false);
        BLOCK* last = kept.LastBlock();

        BatchRunSettings settings;
        settings.box = BatchBoxOf(batch);
        settings.switches = batch;
        settings.secondaryMode = BatchSecondaryMode(options.values.SecReactions_SecondaryReactions != 0,
                                                    options.option.Mechanism_Reaction, batch.optimizeTarget != 0);
        if (settings.secondaryMode == 1)
            CheckMechanismAvailable(Celement(settings.box.Zlow, settings.box.Nlow, settings.box.Zlow, 0),
                                    Celement(settings.box.Zhigh, settings.box.Nhigh, settings.box.Zhigh, 0));
        std::unique_ptr<BatchRateSteps> steps =
            batchSteps ? batchSteps()
                       : MakeProgramBatchSteps(m_session, last, [this](bool c) { OptimizeTargetForBatch(c); });
        TMyGauge gauge(this, "Rate & transmission batch", 300, 200);
        gauge.Start();
        struct GaugeSteps : BatchRateSteps {
            BatchRateSteps& inner;
            TMyGauge& gauge;
            const bool& stopFlag;
            GaugeSteps(BatchRateSteps& s, TMyGauge& g, const bool& stop) : inner(s), gauge(g), stopFlag(stop) {}
            int StatusAt(int Z, int N) override { return inner.StatusAt(Z, N); }
            std::string SetNucleus(int Z, int N) override { return inner.SetNucleus(Z, N); }
            void OptimizeTarget(bool c) override { inner.OptimizeTarget(c); }
            void OptimizeChargeStates() override { inner.OptimizeChargeStates(); }
            bool Tune() override { return inner.Tune(); }
            std::optional<BatchFigures> Calculate(bool s) override { return inner.Calculate(s); }
            double TargetThickness_mgcm2() override { return inner.TargetThickness_mgcm2(); }
            // ESC, or a stop asked for meanwhile (the close of the program).
            bool EscapePressed() override { return inner.EscapePressed() || stopFlag; }
            void Progress(int percent, const std::string& message) override
            {
                gauge.SetPercent(percent);
                gauge.SetMessage(message.c_str());
                inner.Progress(percent, message);
            }
            double ClockSeconds() override { return inner.ClockSeconds(); }
        } shown(*steps, gauge, m_session.calculation.StopFlag);
        // The nuclei also go to worker sessions (the threads setting), unless the target is optimised (the
        // window's optimiser works on this session only), secondary reactions need the curves only this
        // session holds, or the run's steps are not the program's own.
        std::optional<BatchWorkerSteps> workers;
        if (!batchSteps && !batch.optimizeTarget && settings.secondaryMode == 0) {
            const BatchBox& box = settings.box;
            const int cells = (box.Zhigh - box.Zlow + 1) * (box.Nhigh - box.Nlow + 1);
            workers.emplace(calculationRun().WorkerSessions(cells));
        }
        const std::span<BatchRateSteps* const> workerSteps =
            workers ? workers->Steps() : std::span<BatchRateSteps* const>{};
        // This session calculates the last nucleus with the workers' range tables and energy spreads.
        std::optional<SharedWorkerCaches::Scope> sharing;
        if (const SharedWorkerCaches* shared = workerSteps.empty() ? nullptr : calculationRun().SharedCachesOfWorkers())
            sharing.emplace(*shared, m_session);
        // The workers get their tunes back when the run ends and keep the set-up they read for the next run,
        // unless the run was broken off (a nucleus left half done) or searched charge states (they stay on
        // the workers' blocks): the next run then reads it again.
        try {
            result = RunBatchRates(settings, shown, file.handle(), workerSteps,
                                   workerSteps.empty() ? nullptr : calculationRun().WorkerThreadsOfSessions());
        } catch (...) {
            calculationRun().ForgetWorkerSetup();
            throw;
        }
        if (!workerSteps.empty() && (result.stopped || batch.optimizeChargeStates))
            calculationRun().ForgetWorkerSetup();
        gauge.Close();
        ClearCalculatedFragments(m_session.calculation);
    }
    if (!file.commit()) {
        Hooks().messageBox(kBatchCaption, file.error(), MB_OK | MB_ICONSTOP);
        return;
    }
    (new TListWin(this, file.target().string().c_str(), 1, m_session.options.paths.folderFiles))->Create();
    RefreshChart();
}

} // namespace zefo
