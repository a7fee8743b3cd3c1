// The main window's target-and-wedge optimisation: the questions, the program's side of the grid scan
// (thicknesses, charge states, rigidities and wedge angles set point by point, the rectangle of nuclei
// calculated into the store), the statistics file, its text window and the five maps. One guard gives back
// everything the run changes on every way out, ESC included.
#include "app/TMainWindow.h"
#include "app/target_wedge_dialog.h"

#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_acceptance.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/file_dialogs.h"
#include "numerics/scoped_restore.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "reactions/secondary/secondary_reactions.h"
#include "resultplots/target_wedge_program.h"
#include "resultplots/target_wedge_scan.h"
#include "resultplots/target_wedge_settings.h"
#include "resultplots/ui/T_TW_Dlg.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/reference_momenta.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyGauge.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kCaption = "Target and Wedge optimization";
constexpr int kStartWait_ms = 500;
constexpr int kSecondaryPoints = 64;
constexpr int kFusionResidues = 1;
constexpr int kQuantities = 5;
// The five maps: the quantity's name, its figure among the extremes, and whether -777 cells are drawn.
constexpr const char* kQuantityNames[kQuantities] = {"Intensity", "Purity", "log10(I)*P", "Combined", "Total Rate"};
constexpr TargetWedgeFigure kQuantityFigures[kQuantities] = {kTwRate, kTwPurity, kTwIP, kTwCombined, kTwTotal};

void showMaps(TMainWindow& window, Session& session, const TargetWedgeResult& r,
              const std::array<std::string, 3>& labels)
{
    const TargetWedgeGrid& g = r.grid;
    const std::vector<double>* values[kQuantities] = {&r.rate, &r.purity, &r.IP, &r.combined, &r.total};
    for (int q = 0; q < kQuantities; ++q) {
        auto* graph = new TGraph(&window, kGraphChart, 1, 0, session.options, session.calculation,
                                 session.windows);
        graph->Create();
        graph->SetTitle(StringPrintf("%s & %s plot: %s", g.xName.c_str(), g.yName.c_str(), kQuantityNames[q]).c_str());
        graph->CreatePlots(1, false);
        TMyPlot& plot = *graph->Plot(0);
        plot.units.assign(1, ' ');
        plot.SetFrame(0, 1000, 900, 0, 2, std::max(0.0, g.xmin - g.sx / 2), g.xmax + g.sx / 2,
                      std::max(0.0, g.ymin - g.sy / 2), g.ymax + g.sy / 2, false, true, false);
        plot.AttachPoints(g.Points(), r.x.data(), r.xErr.data(), r.y.data(), r.yErr.data(), values[q]->data(),
                          q == kQuantities - 1, kPlotChart, nullptr, nullptr);
        plot.SetAxisTitles(StringPrintf("%s thickness (mg/cm2)", g.xName.c_str()).c_str(),
                           StringPrintf("%s thickness (mg/cm2)", g.yName.c_str()).c_str());
        graph->ToggleSizedCells();
        const s_scan_extremes& e = r.extremes[kQuantityFigures[q]];
        plot.SetXBand(g.sx / 2, e.xAtMaximum);
        plot.SetYBand(g.sy / 2, e.yAtMaximum);
        for (int i = 0; i < 3; ++i)
            graph->SetLabel(labels[static_cast<std::size_t>(i)].c_str(), i);
        graph->Invalidate();
    }
}

// The reference thickness of the dialog's default ranges: the larger of what the fragment and the beam,
// both at the beam's energy per nucleon, can cross of the material and still pass the line's matter.
double largestThickness(Session& s, const Compound& material)
{
    const Cproj* beam = s.lineSetup.projectile.get();
    BeamLine* line = s.lineSetup.line.get();
    if (!beam || !line)
        return 0.0;
    const double E = beam->GetEnergy();
    return std::max(MaxTargetThickness(*line, *beam, E, material),
                    MaxTargetThickness(*line, SelectedFragment(s.lineSetup), E, material));
}

} // namespace

T_TW_Dlg::Context TargetWedgeDialogContext(Session& session, QWidget* parent, DialogRegistry& registry)
{
    LineSetup& setup = session.lineSetup;
    T_TW_Dlg::Context c;
    c.settings = &session.options.dataTW;
    c.fileName = &session.options.paths.targetWedgeLog;
    c.line = setup.line.get();
    if (setup.projectile && setup.line && setup.line->TargetBlock())
        c.reaction = StringPrintf("%s(%.1f MeV/u) + ", setup.projectile->Name(10, 0, -1).c_str(),
                                  setup.projectile->GetEnergy())
                     + StringPrintf("%s -> ", setup.line->TargetBlock()->Material().FormulaText(-1).c_str())
                     + SelectedFragment(setup).Name(4, 0, -1);
    c.resultsFolder = session.options.paths.folderResults;
    c.largestThickness = [&session](const Compound& m) { return largestThickness(session, m); };
    c.markDefault = [&session] { MarkOptionGroupChanged(session.options, 25); };
    c.openWedgeDialog = [&session, &registry, parent](BLOCK_Wedge& w) {
        DialogRequest request{parent, session, 0};
        request.block = &w;
        return registry.Open(T_TW_Dlg::kWedgeDialog, request);
    };
    c.chooseFile = [parent](const std::string& folder, const std::string& name) {
        FileDialogData data;
        SplitFileNameAndFolder(folder, name, data);
        data.filter = "Analysis log-file (*.fit)|*.fit|";
        data.defaultExt = "fit";
        const auto chosen = OpenFileDialog(parent, "Statistics file", data);
        return chosen ? chosen->path : std::string();
    };
    return c;
}

void TMainWindow::CmTargetWedgeOptimisation()
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    CalculationState& calculation = m_session.calculation;
    if (m_longCommandActive || calculationRunning() || !setup.settingFragment || !setup.projectile || !setup.line
        || !setup.line->TargetBlock())
        return;
    if (Hooks().checkEscapeBreak())
        calculation.StopFlag = true;
    Creglage& selected = SelectedFragment(setup);
    selected.Assign(*setup.settingFragment);
    std::array<int, 3> choices = {options.values.SecReactions_SecondaryReactions, 0, 0};
    if (ChooseOptimalTargetNucleus("Choose Fragment", choices) != 1)
        return;
    if (IsotopeStatusAt(selected.GetZ(), selected.GetN()) == 0)
        return;
    const Cproj& projectile = *setup.projectile;
    if (selected.GetZ() == projectile.GetZ() && selected.GetN() == projectile.GetN()) {
        PlaySoundFile("monkey.wav", 1);
        Hooks().messageBox("ZEFO++ attention!", "You have chosen the beam for optimal target calculation!",
                           MB_OK | MB_ICONINFORMATION);
    }
    const bool secondary = choices[0] == 1;
    const bool chargeStates = choices[2] == 1;

    LongCommandScope busy(m_longCommandActive, m_closeAfterLongCommand, this);
    s_paths& paths = options.paths;
    paths.targetWedgeLog = TargetWedgeFileName(paths.targetWedgeLog, documentUnnamed, documentName);
    s_datatw_options& settings = options.dataTW;
    if (m_dialogs.Open(T_TW_Dlg::kResource, {this, m_session, chargeStates ? 1 : 0}) != IDOK
        || m_closeAfterLongCommand)
        return;

    if (chargeStates && options.option.Display_ChargeState == 0) {
        TurnChargeStatesOn(m_session);   // stays on
        UpdateMenuTexts();
    }
    const std::string path = TargetWedgeFilePath(paths.targetWedgeLog, paths.folderResults);
    BeamLine& line = *setup.line;
    BLOCK_Wedge* wedge1 = EnabledWedge(line, settings.wedge1);
    BLOCK_Wedge* wedge2 = settings.mode == 1 ? EnabledWedge(line, settings.wedge2) : nullptr;
    if ((settings.wedge1 >= 0 && !wedge1) || (settings.mode == 1 && settings.wedge2 >= 0 && !wedge2))
        return;
    BLOCK* keep = KeepBlockByNumber(line, settings.keepBlock);

    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    AtomicFile file{std::filesystem::path(path)};
    const bool fileOpen = file.open();
    if (!fileOpen)
        Hooks().messageBox(kCaption, "Error of file creation!", MB_OK | MB_ICONSTOP);

    TargetWedgeRequest request;
    request.grid = TargetWedgeGridOf(settings, wedge1 != nullptr, wedge2 != nullptr);
    request.wedge1 = wedge1 != nullptr;
    request.wedge2 = wedge2 != nullptr;
    request.chargeStateOptimisation = chargeStates;
    request.primaryBeam = settings.PrimaryBeam == 1;
    request.threshold = options.option.Display_threshold;
    request.WI = settings.coef0;
    request.WP = settings.coef1;
    request.WIP = settings.coef2;
    const std::string modeName = TargetWedgeModeName(settings.mode);

    TargetWedgeResult result;
    std::array<std::string, 3> labels;
    {
        RunningCalculation running(calculationRun());
        TargetWedgeRestore restore(m_session, wedge1, wedge2, [this] {
            CmClearRates();
            CmUpdateSetupPanel();
        });
        setup.settingFragment->Assign(selected);
        // An ESC from before the questions does not end the scan before it starts.
        calculation.StopFlag = false;
        ScopedRestore ask(m_session.calculation.abrasionRange.callerMode);
        ScopedRestore lastZ(m_session.calculation.abrasionRange.lastZ);

        const bool fusion = options.option.Mechanism_Reaction == kFusionResidues && setup.fusion;
        const Celement& reference = fusion ? static_cast<const Celement&>(*setup.fusion) : projectile;
        const ScanRectangle box = TargetWedgeRectangle(selected.GetZ(), selected.GetN(), settings.dP, settings.dN,
                                                       reference.GetZ(), reference.GetN(), fusion ? 0 : 2);
        m_session.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                           WindowFlags::AreaCorner{box.Zmin, box.Nmin}};

        options.values.SecReactions_SecondaryReactions = secondary ? 1 : 0;
        if (secondary) {
            calculation.transportFlags.OptimisationInProgress = true;
            // The target keeps its own thickness when it is not a variable of the scan.
            if (settings.mode == 0)
                line.TargetBlock()->SetThickness(request.grid.xmax, 3);
            const Celement upper(box.Zmax, box.Nmax, box.Zmax, 0);
            const Celement lower(box.Zmin, box.Nmin, box.Zmin, 0);
            Base_SR& store = SecondaryReactionCurvesFor(calculation.secondaryReactions, true);
            if (store.FindNucleus(lower, true) < 0) {
                m_session.calculation.abrasionRange.lastZ = box.Zmin;
                options.values.SecReactions_NPsecondary_reactions =
                    std::max(options.values.SecReactions_NPsecondary_reactions, kSecondaryPoints);
                int listSize = 0;
                SecondaryReactionProduction(&store, true, line.TargetBlock()->Material(), kSecondaryArea, &listSize,
                                            &upper, &lower);
            }
        }
        WaitMs(kStartWait_ms);

        std::unique_ptr<TargetWedgeServices> services;
        if (targetWedgeServices) {
            services = targetWedgeServices();
        } else {
            ProgramTargetWedgeServices::Wedge w1, w2;
            if (wedge1)
                w1 = {wedge1, restore.InitialThickness(0), restore.InitialAngle(0)};
            if (wedge2)
                w2 = {wedge2, restore.InitialThickness(wedge1 ? 1 : 0), restore.InitialAngle(wedge1 ? 1 : 0)};
            TargetWedgeWindowSteps window;
            window.clearRates = [this] { CmClearRates(); };
            window.refreshSetupPanel = [this] { CmUpdateSetupPanel(); };
            window.wait = [this](int ms) { WaitMs(ms); };
            window.synchronise = [this] { SynchroniseState(); };
            services = std::make_unique<ProgramTargetWedgeServices>(m_session, calculationRun(), std::move(window),
                                                                    keep, w1, w2, settings.WedgeAngle, true);
        }
        TMyGauge gauge(this, modeName.c_str(), 300, 200);
        gauge.Start();
        const ScanHooks hooks = ScanProgressHooks(gauge, nullptr, calculation, scanClock);
        result = TargetWedgeScan(request, *services, hooks);
        gauge.Close();

        TargetWedgeLabelInput in;
        in.projectile = projectile.LabelWithEnergy(1);
        in.targetElement = line.TargetBlock()->Material().MainIngredientName();
        in.fragment = setup.settingFragment->Name(4, 0, -1);
        in.chargeStateOptimisation = chargeStates;
        in.blockLetters = TargetWedgeBlockLetters(line);
        in.momentumAcceptance_percent = MomentumAcceptance(line);
        in.secondaryReactions = secondary;
        in.wedgeName = wedge1 ? wedge1->GetName() : "";
        if (keep) {
            in.keepBlockName = keep->GetName();
            in.keepBlockRigidity_Tm = static_cast<BLOCK_Optic*>(keep)->GetRigidity();
        }
        labels = TargetWedgeLabels(in, request.grid, settings);
        services.reset();
    }
    calculation.StopFlag = false;

    if (fileOpen) {
        WriteTargetWedgeFile(file.handle(), result);
        if (!file.commit())
            Hooks().messageBox(kCaption, file.error(), MB_OK | MB_ICONSTOP);
        else if (result.valid)
            (new TListWin(this, file.target().string().c_str(), 1, m_session.options.paths.folderFiles))
                ->Create();
    }
    if (!result.stopped && result.valid)
        showMaps(*this, m_session, result, labels);
    RefreshChart();
}

} // namespace zefo
