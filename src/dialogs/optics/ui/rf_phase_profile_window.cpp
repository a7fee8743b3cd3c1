#include "dialogs/optics/ui/rf_phase_profile_window.h"

#include "dialogs/optics/rf_phase_profile.h"
#include "numerics/distribution.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/settings_summary.h"

#include <memory>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kProfileWindowTitle = "Spatial distribution after the RF separator";
constexpr double kProfileThinBand = 0.001;

// One side of the window: the present curves as distributions over the phase grid.
void drawProfileSide(TMyPlot& plot, const RfProfileCurve* curves, std::size_t count, const RfPhaseProfile& p,
                     double yMin, double yMax, double left, double right, const std::string& title)
{
    std::vector<std::unique_ptr<distribution>> sets;
    std::vector<const distribution*> pointers;
    std::vector<const char*> names;
    std::vector<double> weights;
    for (std::size_t c = 0; c < count; ++c) {
        if (!curves[c].present)
            continue;
        auto d = std::make_unique<distribution>(0.0, 360.0, RfPhaseProfile::kPoints - 1, "x", "deg");
        for (int i = 0; i < RfPhaseProfile::kPoints; ++i)
            d->SetBin(i, curves[c].position_mm[static_cast<std::size_t>(i)]);
        pointers.push_back(d.get());
        names.push_back(curves[c].name.c_str());
        weights.push_back(1.0);
        sets.push_back(std::move(d));
    }
    plot.SetFrame(left, 1000, right, 0, 1, -1.0, 361.0, yMin - 1.0, yMax + 1.0, false, true, false);
    plot.AttachDistributions(static_cast<int>(pointers.size()), pointers.data(), names.data(), weights.data(), 1,
                             true, 2, false);
    plot.SetAxisTitles("Phase shift [deg]", "Position [mm]");
    plot.SetXBand(kProfileThinBand, p.phaseShift_deg);
    if (p.slitUsed)
        plot.SetYBand(p.slitHalfWidth_mm, p.slitCentre_mm);
    else
        plot.SetYBand(kProfileThinBand, 0.0);
    plot.SetTitle(title);
}

} // namespace

TGraph* OpenRfProfileWindow(QWidget* parent, Session& session)
{
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, session.options, session.calculation,
                             session.windows);
    graph->Create();
    graph->SetTitle(kProfileWindowTitle);
    graph->StartProgress();
    graph->repaint();
    return graph;
}

void DrawRfProfile(TGraph& graph, const RfPhaseProfile& p, const std::string& fragmentName,
                   const std::string& separatorLine)
{
    graph.StopProgress();
    graph.CreatePlots(2, false);
    drawProfileSide(*graph.Plot(0), p.left.data(), p.left.size(), p, p.leftMin, p.leftMax, 0, 500, fragmentName);
    // Without any nucleus on the right its range is the left one's.
    const bool anyRight = p.rightMin <= p.rightMax;
    drawProfileSide(*graph.Plot(1), p.right.data(), p.right.size(), p, anyRight ? p.rightMin : p.leftMin,
                    anyRight ? p.rightMax : p.leftMax, 500, 1000, "<E> & angle=0");
    graph.SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph.SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    graph.SetLabel(separatorLine.c_str(), 2);
    graph.show();
    graph.Invalidate();
}

} // namespace zefo
