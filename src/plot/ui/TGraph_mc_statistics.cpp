#include "plot/ui/TGraph.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "views/mc_statistics_report.h"
#include "views/ui/TShowMCtrans.h"

namespace zefo {

void TGraph::CmMonteCarloStatistics()
{
    BeamLine* line = m_setup ? m_setup->line.get() : nullptr;
    if (!line)
        return;
    const MonteCarloStatsReport::Run run = MonteCarloStatsReport::RunOfPlotWindow(
        plotTitle, labels, plots.empty() ? nullptr : plots.front().get(), *line, *m_monteCarloGates,
        m_options.option.MC_options_Use_bore != 0);
    auto* window = new TShowMCtrans(this, run, m_options.paths.folderFiles);
    window->Create();
}

} // namespace zefo
