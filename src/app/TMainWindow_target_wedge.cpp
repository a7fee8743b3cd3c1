// The main window's target-and-wedge optimisation: the window's side of the command
// (resultplots/target_wedge_command.h), its questions, the statistics file's text window and the five maps;
// and the context of the settings dialog.
#include "app/TMainWindow.h"

#include "app/main_window_scan_window.h"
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
#include "resultplots/target_wedge_command.h"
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

} // namespace


namespace {

// The main window's side of the target-and-wedge optimisation: its two questions, the views that follow the
// line, the statistics file's text window and the five maps.
class MainWindowTargetWedge : public MainWindowScanWindow<TargetWedgeWindow> {
public:
    MainWindowTargetWedge(TMainWindow& window, MainWindowScanParts parts, DialogRegistry& dialogs,
                          const bool& closing)
        : MainWindowScanWindow(std::move(parts)), m_window(window), m_dialogs(dialogs), m_closing(closing)
    {
    }

    bool AskFragment(std::array<int, 3>& switches) override
    {
        return m_window.ChooseOptimalTargetNucleus("Choose Fragment", switches) == 1;
    }
    bool AskSettings(bool chargeStates) override
    {
        return m_dialogs.Open(T_TW_Dlg::kResource, {&m_window, *parts().session, chargeStates ? 1 : 0}) == IDOK
               && !m_closing;
    }
    void MenuTextsChanged() override { m_window.UpdateMenuTexts(); }
    TargetWedgeWindowSteps LineWindowSteps() override
    {
        TargetWedgeWindowSteps steps;
        steps.clearRates = [this] { m_window.CmClearRates(); };
        steps.refreshSetupPanel = [this] { m_window.CmUpdateSetupPanel(); };
        steps.wait = [this](int ms) { m_window.WaitMs(ms); };
        steps.synchronise = [this] { m_window.SynchroniseState(); };
        return steps;
    }
    std::unique_ptr<TargetWedgeServices> ReplacedServices() override
    {
        return m_window.targetWedgeServices ? m_window.targetWedgeServices() : nullptr;
    }
    void ShowLog(const std::string& path) override
    {
        (new TListWin(&m_window, path.c_str(), 1, parts().session->options.paths.folderFiles))->Create();
    }
    void ShowMaps(const TargetWedgeResult& result, const std::array<std::string, 3>& labels) override
    {
        showMaps(m_window, *parts().session, result, labels);
    }

private:
    TMainWindow& m_window;
    DialogRegistry& m_dialogs;
    const bool& m_closing;
};

} // namespace

void TMainWindow::CmTargetWedgeOptimisation()
{
    if (m_longCommandActive || calculationRunning())
        return;
    MainWindowTargetWedge window(*this, scanWindowParts([this] { RefreshChart(); }), m_dialogs,
                                 m_closeAfterLongCommand);
    TargetWedgeCommand(m_session, calculationRun(), window).Run(documentUnnamed, documentName);
}

} // namespace zefo
