#include "plot/ui/TGraph.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "session/Session.h"
#include "views/mc_statistics_report.h"
#include "views/ui/TShowMCtrans.h"

namespace zefo {

void TGraph::CmMonteCarloStatistics()
{
    Session& session = Global();
    BeamLine* line = session.lineSetup.line.get();
    if (!line)
        return;
    const MonteCarloStatsReport::Run run = MonteCarloStatsReport::RunOfPlotWindow(
        plotTitle, labels, plots.empty() ? nullptr : plots.front().get(), *line, session.monteCarloGates,
        m_options.option.MC_options_Use_bore != 0);
    auto* window = new TShowMCtrans(this, run, m_options.paths.folderFiles);
    window->Create();
}

} // namespace zefo
