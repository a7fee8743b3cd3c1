/*
 * Lets the user choose an ion and a material in a dialog, computes the requested matter plot for
 * them and draws it in a new window. The dialog and the computation share two local objects, so
 * the order of dialog, title and computation matters. The computed plot carries its own frame,
 * curves, titles and labels, and the code here only hands them to the window.
 */
#include "resultplots/ui/matter_plot_commands.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"

#include <memory>
#include <vector>

namespace zefo {

// Needs a setting fragment, a line and a target block in the set-up, as all three are dereferenced
// at once. A cancelled dialog gives null before any window is made.
TGraph* RunMatterPlot(MatterPlotKind kind, QWidget* parent, Session& session, const RangePlotEditors& editors)
{
    LineSetup& setup = session.lineSetup;
    // Starting values for the dialog, held as local objects; what they contain after it closes
    // feeds the title and the computation.
    Celement ion(*setup.settingFragment);
    Compound material(setup.line->TargetBlock()->Material());
    {
        // The enclosing block destroys the dialog before the plot window is created.
        std::unique_ptr<TURangePlotDlg> dialog;
        if (kind == MatterPlotKind::AngularStraggling)
            dialog = std::make_unique<TAngStrPlotDlg>(parent, ion, material, editors);
        else
            dialog = std::make_unique<TURangePlotDlg>(parent, ion, material, editors);
        if (dialog->Execute() == IDCANCEL)
            return nullptr;
    }

    const int graphKind = kind == MatterPlotKind::EquilibriumThickness ? kGraphCurves : kGraphVariable;
    auto* graph = new TGraph(parent, graphKind, 1, 0, session.options, session.calculation, session.windows);
    graph->Create();
    graph->SetTitle(MatterPlotTitle(kind, ion, material).c_str());
    graph->StartProgress();
    graph->repaint();
    const MatterPlot plot = ComputeMatterPlot(kind, ion, material, session.options.option,
                                              session.options.values.Distribution_NPsimple,
                                              [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();

    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 1000, 0, plot.yMarginMode, plot.xMin, plot.xMax, plot.yMin, plot.yMax, plot.yLog, true,
               plot.xLog);
    // Curves and legends are matched by index, so plot.legends needs at least as many entries as
    // plot.curves.
    std::vector<const distribution2*> curves;
    std::vector<const char*> legends;
    for (std::size_t i = 0; i < plot.curves.size(); ++i) {
        curves.push_back(&plot.curves[i]);
        legends.push_back(plot.legends[i].c_str());
    }
    p.AttachDistributions2(static_cast<int>(curves.size()), curves.data(), legends.data(), plot.weights.data(),
                           plot.legendMode, plot.colored, plot.curveMode, plot.markers);
    p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
    // The index is also the label's line in the window; an empty text is skipped, so that line is
    // left untouched.
    for (int i = 0; i < 3; ++i)
        if (!plot.labels[static_cast<std::size_t>(i)].empty())
            graph->SetLabel(plot.labels[static_cast<std::size_t>(i)].c_str(), i);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
