/*
 * Asks for a fragment, runs the thick-target calculation with secondary reactions for it, and
 * shows what the run leaves in the session. The first window holds two thickness profiles side by
 * side, one for the fragment and one for the sum; a second window charts the parent nuclei if
 * there are any to show. Results travel through session state rather than return values: the
 * parent list is taken right after the run, while the profiles are read in place, so no other such
 * calculation may come between the run and the plots.
 */
#include "resultplots/ui/fragments_from_target_commands.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/secondary/SR_filter.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "reactions/secondary/secondary_reactions.h"
#include "resultplots/fragments_from_target.h"
#include "resultplots/ui/cross_section_plot_commands.h"
#include "session/Session.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

#include <QPoint>

#include <vector>

namespace zefo {

namespace {

constexpr int kGraphThickTarget = 3;         // curves over the target thickness
constexpr double kMarkSize = 0.25;
const QPoint kParentsWindowShift(30, 50);   // left and up from where the window opens

// The calculation used when the services supply none. The return value is that of the production
// run, which the caller tests for success, and the number of listed nuclei comes back through
// listSize.
int programCalculation(Session& session, const Celement& fragment, const Compound& material, int* listSize)
{
    // The store belongs to the session; the context receives its address, so the store has to stay
    // in place during the run.
    Base_SR& store = SecondaryReactionCurvesFor(session.calculation.secondaryReactions, true);
    SecondaryReactionRunContext context = CurrentSecondaryReactionRunContext(&store, true);
    context.fragment = fragment;
    return SecondaryReactionProduction(context, material, kSecondaryReport, listSize, nullptr, nullptr);
}

// The plot is given a fixed number of curves. If the set holds fewer, the remaining places stay
// null; if it holds more, the extra ones are ignored.
void attachProfiles(TMyPlot& plot, const std::vector<distribution>& set)
{
    const distribution* sets[kFragmentsOutputCurves] = {};
    // One weight for each of five curves. A larger curve count would compile and give the added
    // curves weight 0, so extend this list with it.
    const double weights[kFragmentsOutputCurves] = {1.0, 1.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < kFragmentsOutputCurves && k < static_cast<int>(set.size()); ++k)
        sets[k] = &set[static_cast<std::size_t>(k)];
    plot.AttachDistributions(kFragmentsOutputCurves, sets, kFragmentsOutputNames, weights, 1, true, 0, true);
}

// Left and right place the plot across the window: 0 to 500 and 500 to 1000 put two plots side by
// side. The vertical range comes from the set itself, so each plot has its own scale.
void profilePlot(TMyPlot& plot, const std::vector<distribution>& set, double firstStep, double thickness,
                 double left, double right, const char* yTitle)
{
    const FragmentsOutputFrame frame = FragmentsOutputFrameOf(firstStep, thickness, FragmentsOutputRange(set));
    plot.SetFrame(left, 1000, right, 0, 1, frame.xMin, frame.xMax, frame.yMin, frame.yMax, true, true, false);
    attachProfiles(plot, set);
    plot.SetAxisTitles("Thickness, mg/cm$2$", yTitle);
}

} // namespace

FragmentsFromTargetWindows RunFragmentsFromTarget(QWidget* parent, Session& session,
                                                  const FragmentsFromTargetServices& services)
{
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    Creglage& selected = SelectedFragment(setup);
    // The question starts from the setting fragment. The selected fragment is changed here
    // already, so it keeps this value even if the question is cancelled.
    if (setup.settingFragment)
        selected.Assign(*setup.settingFragment);
    // A missing service counts as a cancel; only an answer of 1 goes on.
    if (!services.chooseNucleus || services.chooseNucleus(kChooseFragmentCaption) != 1)
        return {};
    if (IsotopeStatus(selected) <= 0)
        return {};
    BLOCK_Cible* targetBlock = setup.line ? setup.line->TargetBlock() : nullptr;
    if (!setup.projectile || !targetBlock)
        return {};
    const Cproj& beam = *setup.projectile;
    const Celement fragment(selected.GetZ(), selected.GetN(), selected.GetZ(), 0);
    // A copy, so the ranges and labels below describe the target as it stood before the
    // calculation.
    const Compound material = targetBlock->Material();

    int nuclei = 0;
    // square is the box size and doubles as the result code, with values below 1 meaning that
    // there is nothing to plot; nuclei is filled by the same call.
    const int square = services.calculate ? services.calculate(fragment, material, &nuclei)
                                          : programCalculation(session, fragment, material, &nuclei);
    // The command consumes the parents the calculation left: they go with it, however it ends.
    const std::vector<Ccross> parents = TakeParentList(session.calculation.secondaryContributions);
    if (square < 1) {
        // A stop (ESC in the production of a listed nucleus) ends the command; the next one runs.
        session.calculation.StopFlag = false;
        return {};
    }
    // These refer to the session's own profiles, not to copies: index 0 is the chosen fragment and
    // index 1 the sum over the nuclei.
    const auto& profiles = session.calculation.secondaryReactions.profiles;
    const std::vector<distribution>& fragmentSet = profiles[0];
    const std::vector<distribution>& sumSet = profiles[1];
    // Both sets must be complete before a window is made. The check also guards the reads of
    // element 0 below, since a calculation given by the caller may leave no profiles.
    if (fragmentSet.size() < kFragmentsOutputCurves || sumSet.size() < kFragmentsOutputCurves)
        return {};

    FragmentsFromTargetWindows windows;
    auto* graph = new TGraph(parent, kGraphThickTarget, 1, 0, o, session.calculation, session.windows);
    windows.output = graph;
    graph->Create();
    graph->SetTitle(kFragmentsOutputTitle);
    graph->StartProgress();
    graph->repaint();
    graph->StopProgress();
    graph->CreatePlots(2, false);

    const double thickness = material.GetThicknessUnit3();
    // The step and the thickness are shared by both plots, so their horizontal axes are built from
    // the same numbers.
    const double firstStep = fragmentSet[0].GetStep();
    const std::string fragmentName = fragment.Name(10);
    TMyPlot& own = *graph->Plot(0);
    profilePlot(own, fragmentSet, firstStep, thickness, 0, 500, "Probability to produce the setting fragment");
    own.SetTitle(fragmentName);
    TMyPlot& sum = *graph->Plot(1);
    profilePlot(sum, sumSet, firstStep, thickness, 500, 1000, "Probability to produce fragments");
    sum.SetTitle("Sum of all calculated");

    const double E = beam.GetEnergy();
    const Celement projectile(beam.GetZ(), beam.GetN(), beam.GetZ(), 0);
    const double Rp = RangeInMaterial(projectile, E, material);
    // The fragment's range is taken at the beam's energy value, the same E as for the projectile,
    // so the two ranges compare the nuclei and not their speeds after a reaction.
    const double Rf = RangeInMaterial(fragment, E, material);
    const int NPsec = o.values.SecReactions_NPsecondary_reactions;
    const std::string reaction =
        FragmentsReactionLabel(beam.LabelWithEnergy(0), material.FormulaText(3), fragmentName, NPsec);
    graph->SetLabel(FragmentsRangesLabel(projectile.Name(10), fragmentName, E, material.FormulaText(0), Rp, Rf).c_str(),
                    1);
    graph->SetLabel(FragmentsCountLabel(nuclei, square).c_str(), 2);
    graph->SetLabel(reaction.c_str(), 0);
    // The two ranges become one band, given as a half width and a centre, and it is drawn on the
    // fragment's plot alone.
    const PlotBand ranges = RangeBand(Rp, Rf);
    own.SetXBand(ranges.halfWidth, ranges.centre);
    graph->Invalidate();

    const int mechanism = o.option.Mechanism_Reaction;
    const SR_filter filter = SecondaryReactionFilter(o.values, mechanism);
    // The map is built from the list taken earlier, not from the session, and uses the filter
    // switch of the report mode, the mode in which the default calculation runs.
    const ParentNucleiMap map =
        BuildParentNucleiMap(parents, fragment, projectile, filter, filter.use[kSecondaryReport]);
    // With no parent left to show, no second window is made and windows.parents stays null.
    if (!map.empty()) {
        auto* chart = new TGraph(parent, kGraphChart, 1, 0, o, session.calculation, session.windows);
        windows.parents = chart;
        chart->Create();
        chart->move(chart->pos() - kParentsWindowShift);
        chart->SetTitle(kParentNucleiTitle);
        chart->repaint();
        chart->StartProgress();
        chart->StopProgress();
        chart->CreatePlots(1, false);
        TMyPlot& p = *chart->Plot(0);
        p.SetFrame(0, 1000, 900, 0, 2, map.xMin, map.xMax, map.yMin, map.yMax, false, true, false);
        AttachChartCells(p, map.x, map.y, map.value, true);
        p.SetAxisTitles("Neutrons(N)", "Protons(Z)");
        p.SetChainKinds(kChainN, kChainZ);
        p.SetUnits(kParentNucleiUnits);
        p.ToggleSizedCells();
        // The exit values come from the fragment's profiles, so the chart's lower labels agree
        // with the first window.
        const FragmentOutputAtExit exit = FragmentOutputAtTargetExit(fragmentSet);
        chart->SetLabel(reaction.c_str(), 0);
        chart->SetLabel(FragmentOutputLabel(fragmentName, exit).c_str(), 1);
        chart->SetLabel(FragmentRatioLabel(exit).c_str(), 2);
        // Marks are given as N across and Z up, like the axes: a projectile with Z 92 and N 146
        // sits at 146, 92.
        p.AddChartMark(projectile.GetN(), projectile.GetZ(), kMarkSize);
        p.AddChartMark(fragment.GetN(), fragment.GetZ(), kMarkSize);
        p.BuildChartCells(kChainN, kChainZ);
        chart->EnableChartTool();
        // Either band can be absent, and each is tested by itself before it is read.
        if (map.nBand)
            p.SetXBand(map.nBand->halfWidth, map.nBand->centre);
        if (map.zBand)
            p.SetYBand(map.zBand->halfWidth, map.zBand->centre);
        chart->Invalidate();
    }
    // The chart, when there is one, was made last; this brings the output window back in front of
    // it.
    graph->activateWindow();
    graph->raise();
    return windows;
}

} // namespace zefo
