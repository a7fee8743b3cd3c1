#include "resultplots/ui/distribution_plot_commands.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "options/current_option_calls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/distribution_plots.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculationState.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"

#include <memory>
#include <vector>

namespace zefo {

namespace {

constexpr int kPlotOptionsDialog = 1025;   // TOplotDlg
constexpr int kDebugPlotDialog = 18760;    // TDebugPlotDlg
constexpr int kMenuKindDebug = 9;

// Progress on the window's bar; ESC (seen while the events are polled) raises the stop flag.
class GraphMonitor : public DistributionRunMonitor {
public:
    GraphMonitor(TGraph& graph, CalculationState& state) : m_graph(graph), m_state(state) {}
    void SetProgress(int percent) override { m_graph.SetProgress(percent); }
    bool StopRequested() override
    {
        if (CheckEscapeBreak())
            m_state.StopFlag = true;
        return m_state.StopFlag;
    }

private:
    TGraph& m_graph;
    CalculationState& m_state;
};

void showPlots(TGraph& graph, const DistributionPlotModel& model)
{
    graph.CreatePlots(static_cast<int>(model.plots.size()), true);
    graph.SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph.SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    graph.SetBlockLabel(model.reference);
    const int n = static_cast<int>(model.fragments.size());
    for (std::size_t i = 0; i < model.plots.size(); ++i) {
        const DistributionPanel& p = model.plots[i];
        TMyPlot& plot = *graph.Plot(static_cast<int>(i));
        if (!p.title.empty())
            plot.SetTitle(p.title);
        const PlotFrame& f = p.frame;
        plot.SetFrame(f.left, f.top, f.right, f.bottom, 0, p.xLow, p.xHigh, p.yLow, p.yHigh, model.frameFlag,
                      true, false);
        std::vector<const distribution*> sets;
        for (int h = 0; h < n; ++h)
            sets.push_back(&p.curves[static_cast<std::size_t>(h)]);
        plot.AttachFragmentDistributions(n, sets.data(), model.fragments.data(), p.legendColumn,
                                         p.weights.data(), 1, true, 1, false);
        plot.SetAxisTitles(p.xTitle.c_str(), p.yTitle.c_str());
        plot.SetXBand(p.bandHalfWidth, p.bandCentre);
        if (!p.visible)
            plot.visible = false;
    }
}

} // namespace

TGraph* RunDistributionAfterBlock(QWidget* parent, Session& session, int id, DistributionCommandSteps& steps,
                                  const RegisteredDialogOpener& openDialog)
{
    BeamLine& line = CurrentBeamLine(session.lineSetup);
    const auto target = ResolveDistributionCommand(line, id);
    if (!target)
        return nullptr;
    if (DecodeDistributionCommand(id).menuKind == kMenuKindDebug) {
        // The debug views ask their mode first; without that dialog there is nothing to show.
        openDialog(kDebugPlotDialog);
        return nullptr;
    }
    std::unique_ptr<ChargeStatePlotScope> scope;   // kind 8: puts the store and line back on every way out
    const int count = PrepareDistributionRun(target->kind, session.calculation, session.options,
                                             session.lineSetup, *target->block, steps, scope);
    if (count < 0)
        return nullptr;

    CalculationState& state = session.calculation;
    state.StopFlag = false;
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, session.options, state);
    graph->Create();
    const std::string title =
        std::string(target->block->GetName()) + DistributionKindTable(target->kind).suffix;
    graph->SetTitle(title.c_str());
    graph->StartProgress();
    graph->repaint();
    GraphMonitor monitor(*graph, state);
    if (!state.transport)
        Transport();   // the transport in force, made on first use
    const DistributionPlotModel model =
        ComputeDistributionsAfterBlock(CurrentBlockRateContext(CalculationContextOf(session), target->block),
                                       *state.transport,
                                       session.options, session.lineSetup, *target->block, target->kind,
                                       count, monitor);
    if (model.stopped) {
        state.StopFlag = false;
        delete graph;
        return nullptr;
    }
    graph->StopProgress();
    showPlots(*graph, model);
    if (target->kind != kChargeStateKind)
        graph->showMaximized();
    graph->Invalidate();
    return graph;
}

TGraph* RunSelectionPlot(QWidget* parent, Session& session, bool wedge, DistributionCommandSteps& steps,
                         const RegisteredDialogOpener& openDialog)
{
    for (;;) {
        const s_plot_detectors& names = session.options.plotDetectors;
        const BeamLine& line = CurrentBeamLine(session.lineSetup);
        if (const auto p = SelectionPlotPosition(line, wedge ? names.wedgePlot : names.brhoPlot)) {
            const int first = wedge ? kWedgeSelectionFirstId : kBrhoSelectionFirstId;
            return RunDistributionAfterBlock(parent, session, first + *p, steps, openDialog);
        }
        if (session.options.option.blockChargeOffsets.empty())   // no charge-state slots yet
            return nullptr;
        const char* caption = wedge ? "Wrong default Wedge-plot name!" : "Wrong default Brho-plot name!";
        const int answer =
            MessageBox(caption, "Do You want to correct it?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES)
            return nullptr;
        openDialog(kPlotOptionsDialog);   // then look again: the user may have named another block
    }
}

} // namespace zefo
