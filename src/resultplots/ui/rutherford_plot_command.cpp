#include "resultplots/ui/rutherford_plot_command.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/rutherford_plot.h"
#include "session/Session.h"
#include "session/settings_summary.h"

#include <vector>

namespace zefo {

namespace {

constexpr const char* kCheckSettings = "Check settings!";

void attach(TMyPlot& plot, const std::vector<distribution>& curves, const std::vector<std::string>& legends,
            bool markers)
{
    std::vector<const distribution*> sets;
    std::vector<const char*> names;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        sets.push_back(&curves[i]);
        names.push_back(legends[i].c_str());
    }
    const std::vector<double> weights(curves.size(), 1.0);
    plot.AttachDistributions(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 1,
                             true, 0, markers);
}

} // namespace

TGraph* RunStragglingRutherford(QWidget* parent, Session& session)
{
    LineSetup& setup = session.lineSetup;
    const BLOCK_Cible* target = CurrentBeamLine(setup).TargetBlock();
    if (!target || !setup.projectile) {
        MessageBox(kCheckSettings, kNoTargetBlockMessage, MB_ICONSTOP);
        return nullptr;
    }
    const Cproj& projectile = *setup.projectile;
    const RutherfordPlot plot =
        ComputeRutherfordPlot(session.options, session.nuclear, projectile, projectile.GetEnergy(),
                              target->Material(), target->GetThickness());
    if (!plot.error.empty()) {
        MessageBox(kCheckSettings, plot.error, MB_ICONSTOP);
        return nullptr;
    }
    if (plot.angleCurves.empty())
        return nullptr;

    auto* graph = new TGraph(parent, kGraphVariable, 1, 0, session.options, session.calculation,
                             session.windows);
    graph->Create();
    graph->SetTitle(kRutherfordTitle);
    graph->repaint();
    graph->StartProgress();
    graph->SetProgress(50);
    graph->SetProgress(100);
    graph->StopProgress();
    graph->CreatePlots(4, false);
    // The energy plot's legends are the first of the angle plots'.
    const std::vector<std::string> energyLegends(
        plot.legends.begin(), plot.legends.begin() + static_cast<long>(plot.energyCurves.size()));
    for (int i = 0; i < 4; ++i) {
        const RutherfordPanel& panel = plot.panels[static_cast<std::size_t>(i)];
        TMyPlot& p = *graph->Plot(i);
        p.SetTitle(panel.title);
        p.SetFrame(panel.left, panel.top, panel.right, panel.bottom, 1, panel.xMin, panel.xMax, panel.yMin,
                   panel.yMax, panel.yLog, true, panel.xLog);
        if (panel.energy)
            attach(p, plot.energyCurves, energyLegends, panel.markers);
        else
            attach(p, plot.angleCurves, plot.legends, panel.markers);
        p.SetAxisTitles(panel.xTitle.c_str(), panel.yTitle.c_str());
        p.SetXBand(plot.bandHalfWidth, plot.bandCentre);
    }
    graph->SetLabel(BuildSettingsSummary(0, false).c_str(), 0);
    graph->SetLabel(plot.label1.c_str(), 1);
    graph->SetLabel(plot.label2.c_str(), 2);
    graph->showMaximized();
    graph->Invalidate();

    const auto [caption, text] = RutherfordNoticeText(plot.notice);
    if (!text.empty())
        MessageBox(caption, text, MB_ICONINFORMATION);
    return graph;
}

} // namespace zefo
