// The main window's RF separator optimisation (command 19059): the scan of the separator the RF separator
// dialog put into rfScanBlock over its phase shift or slit centre against the slit width, the log in the
// working folder, its text window and the four maps. The separator's phase shift and slit come back on
// every way out (the scan's own guard); the rates are cleared afterwards.
#include "app/TMainWindow.h"

#include "app/MainWindowCalculationRun.h"
#include "app/long_command_scope.h"
#include "app/scan_progress.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BeamLine.h"
#include "dialogs/optics/rf_scan_grid.h"
#include "dialogs/optics/rf_scan_program.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/target_wedge_program.h"
#include "session/Session.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyGauge.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>

namespace zefo {

namespace {

constexpr const char* kRfScanCaption = "RF separator optimization";

void showRfMaps(TMainWindow& window, Session& session, const RfScanResult& r, const std::array<std::string, 3>& labels)
{
    const RfScanGridSpec& g = r.grid;
    const std::vector<double>* values[kRfFigures] = {&r.rate, &r.purity, &r.IP, &r.combined};
    for (int q = 0; q < kRfFigures; ++q) {
        auto* graph = new TGraph(&window, kGraphChart, 1, 0, session.options, session.calculation,
                                 session.windows);
        graph->Create();
        graph->SetTitle(StringPrintf("RF separator optimization plot: %s", RfScanFigureName(q)).c_str());
        graph->CreatePlots(1, false);
        TMyPlot& plot = *graph->Plot(0);
        plot.units.assign(1, ' ');
        plot.SetFrame(0, 1000, 900, 0, 2, g.tMin - g.dT / 2, g.tMax + g.dT / 2, std::max(g.wMin - g.dW / 2, 0.0),
                      g.wMax + g.dW / 2, false, true, false);
        plot.AttachPoints(g.Points(), r.first.data(), r.firstHalf.data(), r.width.data(), r.widthHalf.data(),
                          values[q]->data(), false, kPlotChart, nullptr, nullptr);
        plot.SetAxisTitles(RfScanAxisTitle(g.tuningMode), "Full Slits Size (mm)");
        graph->ToggleSizedCells();
        const s_scan_extremes& e = r.extremes[static_cast<std::size_t>(q)];
        plot.SetXBand(g.dT / 2, e.xAtMaximum);
        plot.SetYBand(g.dW / 2, e.yAtMaximum);
        for (int i = 0; i < 3; ++i)
            graph->SetLabel(labels[static_cast<std::size_t>(i)].c_str(), i);
        graph->Invalidate();
    }
}

} // namespace

void TMainWindow::CmRfSeparatorOptimisation()
{
    BLOCK_Kicker* block = rfScanBlock;
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    CalculationState& calculation = m_session.calculation;
    if (!block || m_longCommandActive || calculationRunning() || !setup.settingFragment || !setup.projectile
        || !setup.line || !setup.line->TargetBlock())
        return;
    LongCommandScope busy(m_longCommandActive, m_closeAfterLongCommand, this);

    // A log name without folder is taken in the working folder; the log is written whole at the end, so a
    // folder that cannot take it is told now and the scan runs without it.
    const std::string path = RfScanLogPath(options.paths.rfOptimisationLog, options.paths.folderFiles);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    bool logWanted = false;
    {
        AtomicFile probe{std::filesystem::path(path)};
        logWanted = probe.open();
    }
    if (!logWanted)
        Hooks().messageBox(kRfScanCaption, "Error of file creation!", MB_OK | MB_ICONSTOP);

    const s_datatw_options& settings = options.dataTW;
    RfScanSettings request;
    request.grid = RfScanGridOf(settings, block->GetTuningMode());
    request.block = block;
    request.primaryBeam = settings.PrimaryBeam == 1;
    request.rateLimit = options.option.Display_threshold;
    request.WI = settings.coef0;
    request.WP = settings.coef1;
    request.WIP = settings.coef2;
    const Creglage& fragment = *setup.settingFragment;
    const ScanRectangle box = RfScanRectangle(fragment.GetZ(), fragment.GetN(), settings.dP, settings.dN);
    m_session.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                       WindowFlags::AreaCorner{box.Zmin, box.Nmin}};

    RfScanResult result;
    {
        RunningCalculation running(calculationRun());
        // An ESC from before the command does not end the scan before it starts.
        calculation.StopFlag = false;
        std::unique_ptr<RfScanServices> services;
        if (rfScanServices) {
            services = rfScanServices(*block);
        } else {
            TargetWedgeWindowSteps window;
            window.clearRates = [this] { CmClearRates(); };
            window.refreshSetupPanel = [this] { CmUpdateSetupPanel(); };
            // A short pump lets the views and ESC through between the points.
            window.wait = [](int) { QCoreApplication::processEvents(); };
            services = std::make_unique<ProgramRfScanServices>(m_session, calculationRun(), std::move(window), *block);
        }
        TMyGauge gauge(this, kRfScanCaption, 300, 200);
        gauge.Start();
        result = RfScanGrid(request, *services, ScanProgressHooks(gauge, nullptr, calculation, scanClock));
        gauge.Close();
    }
    calculation.StopFlag = false;

    RfScanLabelInput in;
    in.projectile = setup.projectile->LabelWithEnergy(1);
    in.targetElement = setup.line->TargetBlock()->Material().MainIngredientName();
    in.fragment = setup.settingFragment->Name(12, 0, -1);
    in.blockLetters = TargetWedgeBlockLetters(*setup.line);
    in.tuningOption = block->GetTuneOnPosition();
    const std::array<std::string, 3> labels = RfScanLabels(in, request.grid, settings);
    CmClearRates();
    CmUpdateSetupPanel();

    if (logWanted) {
        std::string error;
        if (!WriteFileAtomically(std::filesystem::path(path), RfScanLogText(result), &error))
            Hooks().messageBox(kRfScanCaption, error, MB_OK | MB_ICONSTOP);
        else if (result.valid)
            (new TListWin(this, path.c_str(), 1, options.paths.folderFiles))->Create();
    }
    if (!result.stopped && result.valid)
        showRfMaps(*this, m_session, result, labels);
}

} // namespace zefo
