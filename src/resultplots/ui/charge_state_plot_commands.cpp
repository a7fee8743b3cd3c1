/*
 * Carries a charge-state plot from the user's two choices to a finished window. The block and the
 * nucleus are asked for first, then the fragment is transported, and the block's momentum
 * distribution is picked up after that. These go into one input record, from which the model for
 * the requested kind is computed and copied panel by panel into the graph. The choices work on the
 * session's current fragment, which stays changed afterwards. The window is created after the last
 * question, so a cancelled command leaves none behind.
 */
#include "resultplots/ui/charge_state_plot_commands.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Cproj.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/charge_state_plots.h"
#include "session/Session.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <vector>

namespace zefo {

namespace {

// Moves one computed panel into a plot. Curves, legends and weights run in parallel, so each curve
// needs a legend and a weight at the same index.
void showPanel(TMyPlot& plot, const ChargeStatePanel& p)
{
    plot.SetFrame(p.frame.left, p.frame.top, p.frame.right, p.frame.bottom, p.yMarginMode, p.xMin, p.xMax, p.yMin,
                  p.yMax, p.yLog, true, false);
    // These arrays of pointers live for this call alone; what they point to belongs to the panel.
    std::vector<const distribution*> curves;
    std::vector<const char*> legends;
    for (std::size_t i = 0; i < p.curves.size(); ++i) {
        curves.push_back(&p.curves[i]);
        legends.push_back(p.legends[i].c_str());
    }
    plot.AttachDistributions(static_cast<int>(curves.size()), curves.data(), legends.data(), p.weights.data(),
                             p.legendMode, p.colored, p.curveMode, p.markers);
    plot.SetAxisTitles(p.xTitle.c_str(), p.yTitle.c_str());
    // An empty title leaves the plot's own title in place.
    if (!p.title.empty())
        plot.SetTitle(p.title);
    plot.SetXBand(p.xBandHalfWidth, p.xBandCentre);
    plot.SetYBand(p.yBandHalfWidth, p.yBandCentre);
}

} // namespace

TGraph* RunChargeStatePlot(ChargeStatePlotKind kind, QWidget* parent, Session& session,
                           const ChargeStatePlotSteps& steps)
{
    const bool distributions = kind == ChargeStatePlotKind::Distributions;
    // A missing callback counts as a cancelled question.
    BLOCK* block = steps.chooseBlock ? steps.chooseBlock() : nullptr;
    if (!block || !block->IsMatter())
        return nullptr;
    // The cast relies on the IsMatter test above: a block that passes it must be a BLOCK_Compound.
    auto* matter = static_cast<BLOCK_Compound*>(block);
    // Emptied before the transport, so that the distributions plot cannot pick up what an earlier
    // fragment left in this block.
    if (distribution* momentum = block->MomentumDistribution(BLOCK::kOutgoingMomentum); distributions && momentum)
        momentum->Clear();
    // Written as a negation so that a NaN thickness is reported as well as zero or a negative one.
    // The message is a notice; the command goes on.
    if (!(matter->Material().GetThicknessUnit3() > 0.0))
        MessageBox("Charge states plot", "Thickness of selected \n\rmaterial is equal to 0!", MB_ICONINFORMATION);

    LineSetup& setup = session.lineSetup;
    Creglage& current = SelectedFragment(setup);
    // The setting fragment, when there is one, is the starting point of the nucleus question, so
    // it must be assigned before the question is asked.
    if (setup.settingFragment)
        current.Assign(*setup.settingFragment);
    if (!steps.chooseNucleus || steps.chooseNucleus("Choose Fragment <Charge State Plot>") == 0)
        return nullptr;

    const CalculationContext context = CalculationContextOf(session);
    // The transport runs in a calculation record of its own, filled from the chosen fragment and
    // the beam.
    Ccalc scratch(context, current);
    scratch.AssignFromCreglage(current, context.beam());
    const double transmission = TransportFragment(context, scratch, nullptr, nullptr, 0, 1, 1);
    // Taken only now: a transport may make a block's distributions anew (the target's are re-created when
    // its transmission is reset), so a pointer kept from before would point into freed memory.
    const distribution* momentum = block->MomentumDistribution(BLOCK::kOutgoingMomentum);

    ChargeStatePlotInput input;
    input.fragment = &current;
    input.blockName = block->GetName();
    input.material = &matter->Material();
    input.momentum = momentum;
    // A fragment that cannot be transported (-777) has not got through: its block's momentum distribution
    // may still be another fragment's.
    input.transmitted = distributions ? transmission > 0.0 : transmission != 0.0 && !IsMissing(transmission);
    const Cproj* beam = setup.projectile.get();
    // Without a projectile the energy is 0 and the label empty.
    input.beam_MeVu = beam ? beam->GetEnergy() : 0.0;
    input.beamLabel = beam ? beam->LabelWithEnergy(0) : std::string();
    if (const BLOCK_Cible* target = CurrentBeamLine(setup).TargetBlock())
        input.targetLabel = target->Material().FormulaText(3);
    input.lineBins = session.options.CurrentDistributionPoints;

    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, session.options, session.calculation,
                             session.windows);
    // The window is created and painted at once with repaint, because the computation below keeps
    // the event loop busy and a queued paint would come too late to show the progress bar.
    graph->Create();
    graph->StartProgress();
    graph->repaint();
    const auto progress = [graph](int percent) { graph->SetProgress(percent); };
    const ChargeStatePlotModel model = distributions ? ComputeChargeDistributions(input, session.options, progress)
                                                     : ComputeMeanChargePlot(input, session.options, progress);
    graph->SetTitle(model.windowTitle.c_str());
    graph->StopProgress();
    // The plots must exist before Plot(i) is asked for them; their number comes from the model.
    graph->CreatePlots(static_cast<int>(model.plots.size()), false);
    for (std::size_t i = 0; i < model.plots.size(); ++i)
        showPanel(*graph->Plot(static_cast<int>(i)), model.plots[i]);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(model.labels[static_cast<std::size_t>(i)].c_str(), i);
    if (distributions)
        graph->showMaximized();
    graph->Invalidate();
    return graph;
}

} // namespace zefo
