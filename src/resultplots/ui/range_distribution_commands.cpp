#include "resultplots/ui/range_distribution_commands.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/distribution_plots.h"
#include "resultplots/range_distributions.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculationState.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <string>
#include <vector>

namespace zefo {

TGraph* RunRangeDistributions(QWidget* parent, Session& session, DistributionCommandSteps& steps,
                              const MaterialBlockChooser& chooseBlock)
{
    BLOCK* chosen = nullptr;
    if (chooseBlock(chosen) != IDOK)
        return nullptr;
    auto* block = dynamic_cast<BLOCK_Compound*>(chosen);
    if (!block)
        return nullptr;
    const int count = steps.EnsureCalculatedFragment();
    if (count <= 0)
        return nullptr;

    CalculationState& state = session.calculation;
    state.StopFlag = false;
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, session.options, state, session.windows);
    graph->Create();
    graph->SetTitle(("Range distribution in " + std::string(block->GetName())).c_str());
    graph->StartProgress();
    graph->repaint();
    if (!state.transport)
        Transport();   // the transport in force, made on first use
    const CalculationContext context = CalculationContextOf(session);
    const BlockRateContext rates = CurrentBlockRateContext(context, block);
    LineSetup& setup = session.lineSetup;
    Creglage& fragment = SelectedFragment(setup);
    const int method = session.options.RangeStragglingMethod;
    const RangeDistributionsPlot plot = ComputeRangeDistributions(
        {context, rates, *state.transport}, *block, fragment,
        setup.settingFragment.get(), count, method, [graph](int percent) { return graph->ProgressOrStop(percent); });
    if (plot.stopped) {
        state.StopFlag = false;
        delete graph;
        return nullptr;
    }
    graph->StopProgress();

    graph->CreatePlots(1, true);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 1000, 0, 0, plot.xMin, plot.xMax, plot.yMin, plot.yMax, true, true, false);
    std::vector<const distribution*> profiles;
    std::vector<const char*> legends;
    for (std::size_t i = 0; i < plot.profiles.size(); ++i) {
        profiles.push_back(&plot.profiles[i]);
        legends.push_back(plot.legends[i].c_str());
    }
    // Profiles of weight 0 (nothing stops) are left out by the plot.
    p.AttachDistributions(static_cast<int>(profiles.size()), profiles.data(), legends.data(),
                          plot.weights.data(), 0, false, 1, false);
    p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
    graph->SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph->SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    graph->SetLabel(plot.materialLabel.c_str(), 2);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
