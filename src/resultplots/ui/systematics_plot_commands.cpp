#include "resultplots/ui/systematics_plot_commands.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/epax/EPAX.h"
#include "resultplots/cross_section_models.h"
#include "resultplots/cross_section_names.h"
#include "resultplots/systematics_chains.h"
#include "resultplots/transmission_characteristics.h"
#include "beamline/CalcBlock.h"
#include "transport/CalculatedFragmentStore.h"
#include "resultplots/ui/cross_section_plot_commands.h"
#include "session/Session.h"
#include "transport/cross_section_branch_context.h"
#include "session/settings_summary.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <memory>
#include <string>
#include <vector>

namespace zefo {

namespace {

Compound* targetMaterial(LineSetup& setup)
{
    return setup.line && setup.line->TargetBlock() ? &setup.line->TargetBlock()->Material() : nullptr;
}

bool composite(const Compound& material)
{
    for (int i = 1; i < 5; ++i)
        if (material.IngredientUsed(i))
            return true;
    return false;
}

// The projectile's coordinates in the chain frame: its chain value and its running coordinate.
std::pair<int, int> projectileCoordinates(const Session& session, const s_plot_chain& chain)
{
    int x = 0, y = 0;
    if (const Cproj* p = session.lineSetup.projectile.get())
        ChainCoordinates(p->GetZ(), p->GetN(), chain.plotType, chain.functionOf, true, x, y);
    return {x, y};
}

} // namespace

TGraph* PlotCrossSectionSystematicsQ(QWidget* parent, Session& session, int mode,
                                     const SystematicsPlotServices& services)
{
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    Compound* target = targetMaterial(setup);
    if (mode == kSystematicQgg && target && composite(*target))
        MessageBox("Warning!", "The target is composite!\nFirst ingradient will be used ", MB_OK | MB_ICONINFORMATION);
    const int mechanism = o.option.Mechanism_Reaction;
    if (mechanism >= 2 && mechanism <= 6) {
        MessageBox("Warning!", "No fission reactions!", MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    o.plotRange[6] = mode;
    if (!services.setup || services.setup(kPlotCS2QgDlg, mode) != IDOK)
        return nullptr;

    SystematicsRequest request;
    request.chain = o.plotChain;
    request.range = o.plotRange;
    request.twoDimensional = o.plotDimension == 1;
    auto* graph = new TGraph(parent, request.twoDimensional ? kGraphChart : kGraphCurves, 1, 0, o,
                             session.calculation, session.windows);
    graph->Create();
    graph->SetTitle(SystematicTitle(mode));
    graph->StartProgress();
    const ReactionPartners partners = ReactionPartnersOf(session.nuclear);
    const SystematicsPlot plot = SystematicsChains(mode, request, partners, KnownChainStretch,
                                                   [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    const ChainPlotFrame& f = plot.frame;
    const auto [projectileX, projectileY] = projectileCoordinates(session, request.chain);
    if (request.twoDimensional) {
        p.SetFrame(0, 1000, 900, 0, f.scaleMode, f.xMin, f.xMax, f.yMin, f.yMax, false, true, false);
        AttachChartCells(p, plot.map.x, plot.map.y, plot.map.value, false);
        p.SetAxisTitles(f.xTitle.c_str(), f.yTitle.c_str());
        if (mode <= kSystematicQg)
            p.SetYBand(0.5, projectileY);
        p.SetChainKinds(request.chain.plotType, request.chain.functionOf);
        p.SetUnits("MeV");
    } else {
        p.SetFrame(0, 1000, 1000, 0, 0, f.xMin, f.xMax, f.yMin, f.yMax, false, true, false);
        AttachChainCurves(p, plot.curves);
        p.SetAxisTitles(f.xTitle.c_str(), f.yTitle.c_str());
    }
    if (mode <= kSystematicQg)
        p.SetXBand(0.5, request.twoDimensional ? projectileX : projectileY);
    else
        p.SetYBand(0.005, 0.0);

    const std::string projectile = setup.projectile ? setup.projectile->Name() : std::string("?");
    std::string targetElement = partners.targetNucleus ? partners.targetNucleus->Name() : std::string("?");
    targetElement.erase(0, targetElement.find_first_not_of(' '));
    graph->SetLabel(session.nuclear.mass ? MassSourceText(*session.nuclear.mass).c_str() : "", 0);
    graph->SetLabel(SystematicsReactionLabel(mode, request, projectile, targetElement).c_str(), 1);
    graph->SetLabel(plot.map.full ? kChainMapFullText : plot.labels[2].c_str(), 2);
    graph->Invalidate();
    return graph;
}

TGraph* PlotCrossSectionsVersus(QWidget* parent, Session& session, int mode, const SystematicsPlotServices& services)
{
    if (mode == kSystematicDBE)
        mode = kSystematicDBEsn;
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    CalculationState& state = session.calculation;
    const int mechanism = o.option.Mechanism_Reaction;
    if (mechanism != 0) {
        MessageBox("Warning!", "Temporary only for projectiole fragmentation reaction!", MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    o.plotRange[6] = mode;   // the set-up offers the odd-even corrections to the Q-value modes only
    if (!services.setup || services.setup(kPlotCS_SystematicsDlg, mechanism) != IDOK)
        return nullptr;

    const CrossSectionChainRequest request = ChainRequestInForce(session, mechanism, kFragmentationModels);
    std::unique_ptr<CrossSectionChainModelsInForce> own;
    CrossSectionChainModels* models = services.chainModels;
    if (!models) {
        EPAX& model = CrossSectionModelOf(CalculationContextOf(session));
        own = std::make_unique<CrossSectionChainModelsInForce>(model, state, mechanism, -1, 7, false);
        models = own.get();
    }
    auto* graph = new TGraph(parent, kGraphVariable, 1, 0, o, state, session.windows);
    graph->Create();
    graph->SetTitle((std::string("X-sections (") + CrossSectionMechanismName(mechanism) + ") vs " +
                     SystematicTitle(mode))
                        .c_str());
    graph->StartProgress();
    const ReactionPartners partners = ReactionPartnersOf(session.nuclear);
    const bool neutronPairing = o.plotRange[4] != 0, protonPairing = o.plotRange[5] != 0;
    session.calculation.abrasionRange.callerMode = 2;
    const VersusPlot plot = CrossSectionsVersusChains(mode, request, *models, [&](const Celement& nucleus) {
        return SystematicOf(mode, partners, nucleus, neutronPairing, protonPairing);
    });
    session.calculation.abrasionRange.callerMode = 1;
    if (plot.chains.abrasionAblationGivenUp)
        o.option.Display_AA_show = 0;
    if (plot.stopped) {
        models->ClearStop();
        delete graph;
        return nullptr;
    }
    graph->StopProgress();
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetUnits("mb");
    if (!request.twoDimensional) {
        p.SetFrame(0, 1000, 1000, 0, 0, plot.qMin - 0.4, plot.qMax + 0.6, 0.9 * plot.sigmaMin, 1.01 * plot.sigmaMax,
                   true, true, mode == kSystematicDBEsn);
        std::vector<const distribution2*> sets;
        std::vector<const char*> names;
        std::vector<double> weights;
        for (const VersusCurve& c : plot.curves) {
            sets.push_back(&c.values);
            names.push_back(c.name.c_str());
            weights.push_back(c.weight);
        }
        p.AttachDistributions2(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 0, true, 0,
                               true);
        int attached = 0;
        for (const VersusCurve& c : plot.curves) {
            if (!(c.weight > 0.0))
                continue;
            if (c.errors)
                p.SetReferenceDistribution(attached, &*c.errors);
            ++attached;
        }
        p.SetAxisTitles(SystematicAxisTitle(mode), "Cross Section (mb)");
    }

    Compound* target = targetMaterial(setup);
    const CrossSectionChainPlot& chains = plot.chains;
    const bool single = chains.curvesPerChain == 1;
    const int method = chains.curves.empty() ? 0 : chains.curves.front().method;
    const bool fileOnly = single && method == chains.userFileMethod;
    const std::string methodText =
        std::string("Method: ") + (fileOnly ? std::string(kUserFileCurveName) : FragmentationModelName(method));
    std::string label0 = (setup.projectile ? setup.projectile->Name() : std::string("?")) + " + " +
                         (target ? target->FormulaText(0) : std::string()) + " -> " + ChainRangeLabel(request, chains);
    if (single && method == 0)
        label0 += "   " + methodText;
    if (o.option.Mechanism_CrossSection == 0 && o.values.AA_fast == 1)
        label0 += " (AA fast)";
    std::string label1;
    if (single && method != 0) {
        label1 = methodText;
        if (fileOnly && request.userFile)
            label1 += " - \"" + request.userFile->FullPath(true) + "\"";
    } else {
        BuildReactionSummary(label1, o.values.Excitation_Method, nullptr, true);
    }
    graph->SetLabel(label0.c_str(), 0);
    graph->SetLabel(label1.c_str(), 1);
    graph->SetLabel(session.nuclear.mass ? MassSourceText(*session.nuclear.mass).c_str() : "", 2);
    graph->Invalidate();
    return graph;
}

TGraph* PlotTransmissionCharacteristics(QWidget* parent, Session& session, const SystematicsPlotServices& services)
{
    Options& o = session.options;
    const int mechanism = o.option.Mechanism_Reaction;
    if (!services.setup || services.setup(kPlotCStransDlg, mechanism) != IDOK)
        return nullptr;
    const int quantity = o.plotRange[s_plot_range::kMethod];
    // The look-ups take any charge states for the rates and cross sections, every mechanism for the
    // isotope's rates; both switches are given back on the way out.
    struct Restore {
        s_option& option;
        int selection, grouping;
        ~Restore()
        {
            option.chargeStateSelectionMode = selection;
            option.mechanismGroupingMode = grouping;
        }
    } restore{o.option, o.option.chargeStateSelectionMode, o.option.mechanismGroupingMode};
    o.option.chargeStateSelectionMode = quantity >= 1 && quantity <= 5 ? 1 : 0;
    o.option.mechanismGroupingMode = quantity == 2 || quantity == 3 ? 2 : 0;

    TransmissionRequest request;
    request.chain = o.plotChain;
    request.range = o.plotRange;
    request.mechanism = mechanism;
    request.twoDimensional = o.plotDimension == 1;
    const CalcBlock* columns = session.lineSetup.calcBlock.get();
    request.percent = columns && quantity >= 0 && quantity < columns->GetCount() && columns->GetColumn(quantity).percent;
    const std::string title = columns ? QuantityTitle(*columns, quantity) : std::string();

    auto* graph = new TGraph(parent, request.twoDimensional ? kGraphChart : kGraphCurves, 1, 0, o,
                             session.calculation, session.windows);
    graph->Create();
    graph->SetTitle(title.c_str());
    graph->StartProgress();
    const TransmissionPlot plot = TransmissionCharacteristicsChains(
        request, CalculatedFragments(session.calculation),
        [mechanism](const Celement& nucleus, int mode) { return StoredFragmentInForce(nucleus, mode, mechanism); },
        [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();
    graph->CreatePlots(1, true);
    TMyPlot& p = *graph->Plot(0);
    const ChainPlotFrame& f = plot.frame;
    const Celement* reference = mechanism == 1 && session.lineSetup.fusion
                                    ? static_cast<const Celement*>(session.lineSetup.fusion.get())
                                    : static_cast<const Celement*>(session.lineSetup.projectile.get());
    int projectileX = 0, projectileY = 0;
    if (reference)
        ChainCoordinates(reference->GetZ(), reference->GetN(), request.chain.plotType, request.chain.functionOf, true,
                         projectileX, projectileY);
    if (request.twoDimensional) {
        p.SetFrame(0, 1000, 900, 0, 2, f.xMin, f.xMax, f.yMin, f.yMax, false, true, false);
        AttachChartCells(p, plot.map.x, plot.map.y, plot.map.value, quantity <= 5);
        p.SetAxisTitles(f.xTitle.c_str(), f.yTitle.c_str());
        p.SetYBand(0.5, projectileY);
        p.SetChainKinds(request.chain.plotType, request.chain.functionOf);
        p.SetUnits(QuantityUnit(quantity));
        p.BuildChartCells(request.chain.plotType, request.chain.functionOf);
        graph->EnableChartTool();
    } else {
        p.SetFrame(0, 1000, 1000, 0, f.scaleMode, f.xMin, f.xMax, f.yMin, f.yMax, quantity <= 5, true, false);
        AttachChainCurves(p, plot.curves);
        p.SetAxisTitles(f.xTitle.c_str(), title.c_str());
    }
    p.SetXBand(0.5, request.twoDimensional ? projectileX : projectileY);

    graph->SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph->SetLabel(BuildSettingsSummary(1, true).c_str(), 1);
    SystematicsRequest chains;
    chains.chain = request.chain;
    chains.range = request.range;
    std::string label2 = SystematicsReactionLabel(kSystematicDBE, chains, "", "").substr(1);
    if (plot.map.full)
        label2 += std::string("; ") + kChainMapFullText;
    graph->SetLabel(label2.c_str(), 2);
    graph->Invalidate();
    return graph;
}

} // namespace zefo
