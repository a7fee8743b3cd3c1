/*
 * Turns the session's secondary-reaction list into numbers, a label text and two plot windows.
 * Both plots start from the same check that a filled list and a projectile exist, and take their
 * values from ReducedCrossSectionsInForce before a window is made. The chart and chain builders
 * then turn list and values into cells or curves plus a frame, which are attached to the single
 * plot of a new TGraph. The session is shared state throughout: the list is borrowed from it, and
 * the chain choices are read from its options after the plot-type dialog has set them.
 */
#include "dialogs/secondary/ui/secondary_reaction_plot_commands.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "dialogs/secondary/reduced_cross_sections.h"
#include "dialogs/secondary/secondary_reaction_plots.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/epax/EPAX.h"
#include "reactions/secondary/Base_SR.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/cross_section_branch_context.h"
#include "transport/fragment_values.h"
#include "transport/transport_in_force.h"

#include <QPoint>

#include <utility>

namespace zefo {

namespace {

constexpr int kNoMethodChoice = -777;
constexpr double kCoefficientMarkSize = 0.25;
constexpr double kReducedMarkSize = 0.4;
constexpr double kBandHalfWidth = 0.5;
// The coefficient chart opens up and to the left of where it is made, clear of the dialog.
const QPoint kCoefficientChartShift(30, 50);

// Folds a missing list and an empty one into null, so the plot functions need a single test. The
// pointer is borrowed; the session's calculation state keeps the list.
Base_SR* listOf(Session& session)
{
    Base_SR* list = session.calculation.secondaryReactions.curves.get();
    return list && list->GetCount() > 0 ? list : nullptr;
}

// The target block's material in the given FormulaText form; empty without a target block.
std::string targetText(const Session& session, int form)
{
    const LineSetup& setup = session.lineSetup;
    // The line itself may be absent, so it is tested before its target block is asked for.
    const BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr;
    return target ? target->Material().FormulaText(form) : std::string();
}

// Label 1 of both plots, in the plot-label form.
std::string reactionLabel(Session& session, const Cproj& projectile)
{
    return SecondaryReactionLabel(projectile.LabelWithEnergy(0), targetText(session, 3),
                                  SelectedFragment(session.lineSetup).Name(10),
                                  session.options.values.SecReactions_NPsecondary_reactions);
}

// Charts end at 900 thousandths of the window: the colour scale stands to their right.
void setFrame(TMyPlot& p, const ChainPlotFrame& f, bool chart)
{
    p.SetFrame(0, 1000, chart ? 900 : 1000, 0, f.scaleMode, f.xMin, f.xMax, f.yMin, f.yMax, f.yLog, f.autoRange, f.xLog);
    p.SetAxisTitles(f.xTitle.c_str(), f.yTitle.c_str());
}

void attachCells(TMyPlot& p, const SecondaryChartCells& cells)
{
    // Cells sit on whole nucleon numbers, and a half-width of 0.5 on both axes makes neighbours
    // touch without overlapping: N = 20 covers 19.5 to 20.5, N = 21 starts at 20.5.
    const std::vector<double> half(cells.x.size(), 0.5);
    // Values of 0 are cells too; -777 never reaches the list of cells.
    p.AttachPoints(static_cast<int>(cells.x.size()), cells.x.data(), half.data(), cells.y.data(), half.data(),
                   cells.value.data(), false, kPlotChart, nullptr, nullptr);
}

} // namespace

// Hands ReducedCrossSections its sources as callbacks on the session's cross-section model and on
// the list's own factors. Without a list the result is empty; an existing list with no entries is
// not caught here but by listOf in the plots.
std::vector<double> ReducedCrossSectionsInForce(Session& session, int mode)
{
    const Base_SR* list = session.calculation.secondaryReactions.curves.get();
    if (!list)
        return {};
    Options& options = session.options;
    const CalculationContext context = CalculationContextOf(session);
    EPAX& model = CrossSectionModelOf(context);
    ReducedCrossSectionSources sources;
    sources.crossSection = [&model](const Celement& n) { return model.CrossSection(n.GetZ(), n.GetA(), -1, true); };
    const int mechanism = options.option.Mechanism_Reaction;
    // Only mechanisms 4 to 6 supply the abrasion-fission sum; for the others the callback stays
    // unset.
    if (mechanism >= 4 && mechanism <= 6)
        sources.abrasionFissionSum = [context](const Celement& n) { return AbrasionFissionCrossSection(context, n); };
    // The same object as list, reached without const for the factor callback; the null check above
    // covers this dereference.
    Base_SR& store = *session.calculation.secondaryReactions.curves;
    sources.factor = [&store](int index) { return store.FactorAt(index); };
    // The option belongs to the session, so its old value is kept and put back after the
    // calculation. Without the restore, later calculations would run with the fit file switched
    // off.
    const int fitFile = std::exchange(options.option.Display_CrossSection_FitFile, 0);
    std::vector<double> values = ReducedCrossSections(mode, *list, sources);
    options.option.Display_CrossSection_FitFile = fitFile;
    return values;
}

std::string SecondaryReactionFileText(Session& session)
{
    LineSetup& setup = session.lineSetup;
    // A missing projectile or target leaves its place blank while the separators stay, so the text
    // keeps its three-part form.
    return (setup.projectile ? setup.projectile->LabelWithEnergy(1) : std::string()) + " + " + targetText(session, 2) +
           " -> " + SelectedFragment(setup).Name(0);
}

// Also returns null when the session has no projectile, since the chart is built and marked around
// its Z and N.
TGraph* PlotSecondaryCoefficients(QWidget* parent, Session& session)
{
    Base_SR* list = listOf(session);
    const Cproj* projectile = session.lineSetup.projectile.get();
    if (!list || !projectile)
        return nullptr;
    const std::vector<double> coefficients = ReducedCrossSectionsInForce(session, kSecondaryCoefficient);

    auto* graph = new TGraph(parent, kGraphChart, 1, 0, session.options, session.calculation,
                             session.windows);
    graph->Create();
    // Subtracting the shift moves the window left and up: one created at (200, 300) goes to (170,
    // 250).
    graph->move(graph->pos() - kCoefficientChartShift);
    graph->SetTitle(kCoefficientChartTitle);
    graph->StartProgress();
    const SecondaryCoefficientChart chart =
        CoefficientChart(*list, coefficients, projectile->GetZ(), projectile->GetN());
    graph->StopProgress();
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    setFrame(p, chart.frame, true);
    attachCells(p, chart.cells);
    p.SetChainKinds(kChainN, kChainZ);
    p.SetUnits(" ");
    graph->SetLabel(reactionLabel(session, *projectile).c_str(), 1);
    graph->SetLabel(kCoefficientChartLabel0, 0);
    // Neutrons run along x and protons along y, so N is passed before Z.
    p.AddChartMark(projectile->GetN(), projectile->GetZ(), kCoefficientMarkSize);
    p.BuildChartCells(kChainN, kChainZ);
    graph->EnableChartTool();
    graph->SetLabel(chart.label2.c_str(), 2);
    graph->Invalidate();
    return graph;
}

// The list and projectile are checked before chooseChains runs, so the user is not asked about
// chains when there is nothing to plot. An empty chooseChains counts as not confirmed, and a
// missing projectile also gives null.
TGraph* PlotReducedCrossSections(QWidget* parent, Session& session, const std::function<int()>& chooseChains)
{
    Base_SR* list = listOf(session);
    const Cproj* projectile = session.lineSetup.projectile.get();
    if (!list || !projectile)
        return nullptr;
    if (!chooseChains || chooseChains() != IDOK)
        return nullptr;
    // The request must be filled after the dialog has returned, because the dialog writes the
    // chain type, range and dimension into these options.
    Options& o = session.options;
    ReducedCrossSectionRequest request;
    request.plotType = o.plotChain.plotType;
    request.functionOf = o.plotChain.functionOf;
    request.range = {o.plotRange[s_plot_range::kLower], o.plotRange[s_plot_range::kUpper],
                     o.plotRange[s_plot_range::kSelection]};
    // A plotDimension of 1 selects the chart; any other value gives curves.
    request.twoDimensional = o.plotDimension == 1;
    request.projectileZ = projectile->GetZ();
    request.projectileN = projectile->GetN();
    const std::vector<double> values = ReducedCrossSectionsInForce(session, kReducedCrossSection);

    auto* graph = new TGraph(parent, request.twoDimensional ? kGraphChart : kGraphCurves, 1, 0, o,
                             session.calculation, session.windows);
    graph->Create();
    graph->SetTitle(kReducedCrossSectionTitle);
    graph->StartProgress();
    // The lookup checks the list against the settings first: a list made for other settings is emptied.
    const SecondaryReactionInputs inputs = SecondaryReactionInputsOf(o, session.nuclear);
    // The lookup holds inputs by reference and the progress callback holds the window, so both
    // must outlive this call. The values were taken beforehand in a vector of their own, which
    // emptying the list does not touch.
    const ReducedCrossSectionPlot plot = ReducedCrossSectionChains(
        request, *list, values, [list, &inputs](const Celement& n) { return list->FindNucleus(n, true, inputs); },
        [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    setFrame(p, plot.frame, request.twoDimensional);
    // Three outcomes share the window: a chart of cells, one curve per chain, or a single summary
    // curve when the builder made one.
    if (request.twoDimensional) {
        attachCells(p, plot.cells);
        p.SetChainKinds(request.plotType, request.functionOf);
        p.SetUnits("mb");
        p.AddChartMark(plot.projectileConstant, plot.projectileX, kReducedMarkSize);
        p.BuildChartCells(request.plotType, request.functionOf);
        p.ToggleSizedCells();
        graph->EnableChartTool();
        p.SetYBand(kBandHalfWidth, plot.projectileX);
    } else if (!plot.hasSummary) {
        // Three parallel arrays, one entry per curve. The pointers refer to data inside
        // plot.curves, which must not change while they are in use.
        std::vector<const distribution*> sets;
        std::vector<const char*> names;
        std::vector<double> weights;
        for (const ReducedCrossSectionCurve& c : plot.curves) {
            sets.push_back(&c.values);
            names.push_back(c.name.c_str());
            weights.push_back(c.weight);
        }
        p.AttachDistributions(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 1, true, 0,
                              true);
    } else {
        // The summary goes through the same call as a set of one with weight 1.
        const distribution* set = &plot.summary;
        const char* name = plot.summaryName.c_str();
        const double weight = 1.0;
        p.AttachDistributions(1, &set, &name, &weight, 1, true, 0, true);
    }
    graph->SetLabel(reactionLabel(session, *projectile).c_str(), 1);
    graph->SetLabel(plot.label2.c_str(), 2);
    // The vertical band is set for charts and curves alike, while the horizontal one above belongs
    // to the chart alone. Half a unit to either side makes a band one nucleon wide.
    p.SetXBand(kBandHalfWidth, plot.verticalBand);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
