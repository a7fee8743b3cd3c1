#include "resultplots/ui/cross_section_plot_commands.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"
#include "resultplots/ui/coulomb_fission_pair.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/ReactionCaches.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/fusion/ReactionNew.h"
#include "resultplots/cross_section_chains.h"
#include "resultplots/cross_section_models.h"
#include "resultplots/cross_section_names.h"
#include "resultplots/fusion_excitation.h"
#include "session/Session.h"
#include "transport/cross_section_branch_context.h"
#include "session/settings_summary.h"
#include "transport/CalculationState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

namespace {

constexpr int kTwoBody = 7;
constexpr int kFissionModeForPlots = 3;   // the fission-calculation mode the fission plots run with
constexpr int kLastZForPlots = 130;

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// The fission-calculation mode, set for the plot and put back on every way out.
class FissionModeGuard {
public:
    FissionModeGuard(int& word, int value) : m_word(word), m_saved(word) { m_word = value; }
    ~FissionModeGuard() { m_word = m_saved; }
    FissionModeGuard(const FissionModeGuard&) = delete;
    FissionModeGuard& operator=(const FissionModeGuard&) = delete;

private:
    int& m_word;
    int m_saved;
};

// The abrasion-ablation range of a plot that computes many nuclei: the question is asked once and the
// range reaches the heaviest elements; the caller mode goes back to 1 on every way out, the last Z stays.
class AbrasionRangeGuard {
public:
    AbrasionRangeGuard(s_abrasion_range& range, int callerMode, int lastZ) : m_range(range)
    {
        range.callerMode = callerMode;
        range.lastZ = lastZ;
    }
    ~AbrasionRangeGuard() { m_range.callerMode = 1; }
    AbrasionRangeGuard(const AbrasionRangeGuard&) = delete;
    AbrasionRangeGuard& operator=(const AbrasionRangeGuard&) = delete;

private:
    s_abrasion_range& m_range;
};

Compound* targetMaterial(LineSetup& setup)
{
    return setup.line && setup.line->TargetBlock() ? &setup.line->TargetBlock()->Material() : nullptr;
}

// The reaction that gives the fusion set-up its default energy limits.
void presetFusionLimits(Session& session, int mode)
{
    LineSetup& setup = session.lineSetup;
    Options& o = session.options;
    if (Compound* target = targetMaterial(setup); target && setup.projectile) {
        const ReactionNew reaction(FusionSettingsFrom(o, session.nuclear), *setup.projectile, *target,
                                   setup.projectile->GetEnergy(), false);
        o.plotEnergies[0] = 0.8 * std::min(reaction.VCint, reaction.VBass);
        o.plotEnergies[1] = 10.0 * reaction.VCint;
    }
    o.plotRange[s_plot_range::kEnergyDependence] = mode != 0 ? 1 : 0;
    o.plotRange[s_plot_range::kResidue] = mode != 0 ? 1 : 0;
    o.plotRange[s_plot_range::kXVariable] = kExcitationXCentreOfMass;
    o.plotRange[s_plot_range::kFile] = 0;
}

void setLabels(TGraph& graph, Session& session, const CrossSectionChainRequest& r,
               const CrossSectionChainPlot& plot, int region)
{
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    const int mechanism = r.mechanism;
    const bool fission = mechanism >= 2;
    Compound* target = targetMaterial(setup);
    const std::string beam = setup.projectile ? setup.projectile->Name() : std::string("?");
    const std::string chains = ChainRangeLabel(r, plot);
    std::string label0;
    if (mechanism == 1 && setup.fusion) {
        label0 = beam + " + " + (target ? target->FormulaText(3) : std::string()) + " -> " +
                 format("%s*(Qg=%.2f) -> ", setup.fusion->Name().c_str(), setup.fusion->GetQValue()) + chains;
    } else if (fission) {
        label0 = format("--- %s ---   ", r.range[s_plot_range::kStage] > 0 ? "Initial before deexcitation"
                                                                           : "Final CS") +
                 beam + " + " + (target ? target->FormulaText(3) : std::string()) + " ->  " + chains;
    } else {
        label0 = beam + " + " + (target ? target->FormulaText(0) : std::string()) + " -> " + chains;
    }
    const bool single = plot.curvesPerChain == 1;
    const int method = plot.curves.empty() ? 0 : plot.curves.front().method;
    const bool fileOnly = single && method == plot.userFileMethod;
    std::string methodText = "Method: ";
    if (fileOnly)
        methodText += kUserFileCurveName;
    else if (mechanism == 0)
        methodText += FragmentationModelName(method);
    else if (mechanism == 1)
        methodText = FusionModelName();
    else
        methodText = ChainMethodName(mechanism, method, false, region);
    if (single && method == 0 && mechanism != 3)
        label0 += "   " + methodText;
    if (mechanism == 0 && o.option.Mechanism_CrossSection == 0 && o.values.AA_fast == 1)
        label0 += " (AA fast)";
    graph.SetLabel(label0.c_str(), 0);

    std::string label1, label2;
    if (single && method != 0) {
        label1 = methodText;
        if (fileOnly && r.userFile) {
            label1 += " - \"" + r.userFile->FullPath(true) + "\"";
            const std::string& comment = r.userFile->GetComment();
            if (!comment.empty()) {
                std::string first = comment.substr(0, comment.find_first_of("\r\n"));
                if (!first.empty() && first.front() == '!')
                    first.erase(0, 1);
                label2 = first;
            }
        }
    }
    CrossSectionPlotMemory& memory = o.crossSectionPlot;
    const s_plot_energies& e = o.plotEnergies;
    const std::string txe = o.option.Fission_FisTXEmethod == 1 ? format(" (f=%.4f) ", o.option.Fission_Fis_f) : " ";
    if (mechanism == 0 && (!single || method == 0)) {
        BuildReactionSummary(label1, o.values.Excitation_Method, nullptr, true);
    } else if (mechanism == 1 || mechanism == 2) {
        BuildFusionSummary(label1, -1.0, -1.0, -1.0);
    } else if (mechanism == 3 && !r.coulombDifferential) {
        label1 = format("EM fission CS: %.1fmb;     <Ex.Energy>: %.1fMeV;     Bf: %.1fMeV;   TXE method: %1d%s", e[2],
                        e[3], e[4], o.option.Fission_FisTXEmethod, txe.c_str());
        memory.differentialCS = e[2];
        memory.differentialExcitation = e[3];
    } else if (mechanism == 3) {
        label1 = format("Diff.fission CS: %.2fmb;     Ex.Energy: %.1fMeV;    Bf: %.1fMeV;   TXE method: %1d%s",
                        memory.differentialCS, memory.differentialExcitation, e[4], o.option.Fission_FisTXEmethod,
                        txe.c_str());
    } else if (mechanism >= 4 && session.calculation.fissileRegion) {
        label1.clear();
        int shown = 0;
        for (int k = 0; k < 3; ++k) {
            if (!(region == k || (region == 3 && (r.abrasionRegionMask >> k & 1))))
                continue;
            const AF_FissileNucleus* nucleus = session.calculation.fissileRegion->GetRegion(k);
            if (!nucleus || !(nucleus->GetCrossSection() > 0.0))
                continue;
            if (shown++ > 0)
                label1 += "  ---  ";
            label1 += format("%s*   Ex=%.0fMeV  CS=%.1fmb", nucleus->Name().c_str(), nucleus->GetExcitationEnergy(),
                             nucleus->GetCrossSection());
        }
    }
    if (!fission && (!single || method == 0)) {
        BuildReactionSummary(label2, 7, nullptr, true);
    } else if (fission) {
        const s_option& f = o.option;
        label2 = format("Fission => Odd-Even corr.: %s;  Post-scission emission: %s;  "
                        "Shells: {%d,%.2f,%.2f}&{%d,%.2f,%.2f}",
                        f.Fission_FisOddEvenCorrections ? "Yes" : "No",
                        f.Fission_FisPostScissionEvaporation ? "Yes" : "No", f.Fission_N0, f.Fission_dU0, f.Fission_C0,
                        f.Fission_N1, f.Fission_dU1, f.Fission_C1);
    }
    if (plot.map.full)
        label2 = kChainMapFullText;
    graph.SetLabel(label1.c_str(), 1);
    graph.SetLabel(label2.c_str(), 2);
}

// Attaches the curves, their error distributions, the fit-quality box or the nuclide map to the plot.
void fillPlot(TGraph& graph, const CrossSectionChainRequest& r, const CrossSectionChainPlot& plot,
              double projectileX, double projectileY)
{
    TMyPlot& p = *graph.Plot(0);
    const ChainPlotFrame frame = ChainFrame(r, plot, projectileX, projectileY);
    p.SetUnits(r.coulombDifferential ? "mb/E" : "mb");
    if (r.twoDimensional) {
        p.SetFrame(0, 1000, 900, 0, frame.scaleMode, frame.xMin, frame.xMax, frame.yMin, frame.yMax, false, true,
                   false);
        AttachChartCells(p, plot.map.x, plot.map.y, plot.map.value, true);
        p.SetAxisTitles(frame.xTitle.c_str(), frame.yTitle.c_str());
        p.SetYBand(0.5, projectileY);
        p.SetChainKinds(r.chain.plotType, r.chain.functionOf);
        p.BuildChartCells(r.chain.plotType, r.chain.functionOf);
        p.ToggleSizedCells();
        graph.EnableChartTool();
    } else if (r.chain.plotType <= 4) {
        p.SetFrame(0, 1000, 1000, 0, frame.scaleMode, frame.xMin, frame.xMax, frame.yMin, frame.yMax, frame.yLog,
                   true, false);
        AttachChainCurves(p, plot.curves);
        p.SetAxisTitles(frame.xTitle.c_str(), frame.yTitle.c_str());
    } else {
        p.SetFrame(0, 1000, 1000, 0, frame.scaleMode, frame.xMin, frame.xMax, frame.yMin, frame.yMax, frame.yLog,
                   true, false);
        std::vector<const distribution*> sets;
        std::vector<const char*> names;
        for (std::size_t k = 0; k < plot.summaries.size(); ++k) {
            sets.push_back(&plot.summaries[k]);
            names.push_back(plot.summaryNames[k].c_str());
        }
        p.AttachDistributions(static_cast<int>(sets.size()), sets.data(), names.data(), plot.summaryWeights.data(), 0,
                              true, 0, true);
        p.SetAxisTitles(frame.xTitle.c_str(), frame.yTitle.c_str());
    }
    if (plot.fit)
        p.SetChi2Box(ChainFitTitle().c_str(), plot.fit->Nb, plot.fit->Nf, plot.fit->chiB, plot.fit->chiF,
                     plot.fit->Lb, plot.fit->Lf);
    // The projectile (or compound nucleus) on the x axis: its running coordinate along the chains, its chain
    // value on the map and the summaries.
    const bool alongChains = !r.twoDimensional && r.chain.plotType <= 4;
    p.SetXBand(0.5, alongChains ? projectileY : projectileX);
}

const char* FissionBarrierModelName(int model)
{
    static constexpr const char* kNames[] = {"Sierk",        "RLDM (Cohen-Plasil-Swiatecki)", "LDM (Myers-Swiatecki)",
                                             "User table 1", "User table 2",                 "User table 3",
                                             "User table 4"};
    return model >= 0 && model < 7 ? kNames[model] : "?";
}

bool inRegion(int region, int mask, int k) { return region == k || (region == 3 && (mask >> k & 1)); }

} // namespace

void AttachChartCells(TMyPlot& plot, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& value, bool positiveOnly)
{
    const std::vector<double> half(x.size(), 0.5);
    plot.AttachPoints(static_cast<int>(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(),
                      positiveOnly, kPlotChart, nullptr, nullptr);
}

void AttachChainCurves(TMyPlot& plot, const std::vector<ChainCurve>& curves)
{
    std::vector<const distribution*> sets;
    std::vector<const char*> names;
    std::vector<double> weights;
    for (const ChainCurve& c : curves) {
        sets.push_back(&c.values);
        names.push_back(c.name.c_str());
        weights.push_back(c.weight);
    }
    // Straight lines between the nuclei: a line stops where a chain has no value.
    plot.AttachDistributions(static_cast<int>(sets.size()), sets.data(), names.data(), weights.data(), 0, true, 0,
                             true);
    // Curves of weight 0 are not attached: the error distributions follow the attached order.
    int attached = 0;
    for (const ChainCurve& c : curves) {
        if (!(c.weight > 0.0))
            continue;
        if (c.errors)
            plot.SetReferenceDistribution(attached, &*c.errors);
        ++attached;
    }
}

CrossSectionChainRequest ChainRequestInForce(Session& session, int mechanism, int methods)
{
    const Options& o = session.options;
    CrossSectionChainRequest request;
    request.mechanism = mechanism;
    request.chain = o.plotChain;
    request.range = o.plotRange;
    request.methods = methods;
    const CSfile* file = session.nuclear.crossSectionFile.get();
    if (file && file->ShowCSinPlot && o.option.Display_CrossSection_FitFile == 1 && file->Count(mechanism, 0) > 0)
        request.userFile = file;
    request.abrasionAblationShown = o.option.Display_AA_show != 0;
    request.twoDimensional = o.plotDimension == 1;
    request.abrasionRegionMask = o.option.AbrasionFission_HML;
    return request;
}

TGraph* PlotCrossSections(QWidget* parent, Session& session, int mode, const CrossSectionPlotServices& services)
{
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    CalculationState& state = session.calculation;
    const int mechanism = o.option.Mechanism_Reaction;
    if (mechanism == kTwoBody)
        return nullptr;
    if (mechanism < 0 || mechanism > 6) {
        Hooks().statusText("The cross-section plot has no set-up for the ISOL mode and the secondary targets");
        return nullptr;
    }
    if (setup.settingFragment)
        setup.secondFragment = std::make_unique<Creglage>(*setup.settingFragment);

    EPAX& model = CrossSectionModelOf(CalculationContextOf(session));
    s_plot_range& range = o.plotRange;
    CrossSectionPlotMemory& memory = o.crossSectionPlot;
    int methods = 1;
    int region = -1;
    std::optional<FissionModeGuard> fissionMode;
    std::optional<CoulombFissionPairGuard> coulombPair;
    const auto setupAnswer = [&](int resource) { return services.setup ? services.setup(resource, mechanism) : 0; };

    std::unique_ptr<CrossSectionChainModelsInForce> ownModels;
    CrossSectionChainModels* models = services.chainModels;
    const auto chainModels = [&]() -> CrossSectionChainModels& {
        if (!models) {
            ownModels = std::make_unique<CrossSectionChainModelsInForce>(
                model, state, mechanism, region, o.option.AbrasionFission_HML, range[s_plot_range::kStage] > 0);
            models = ownModels.get();
        }
        return *models;
    };
    const auto stopped = [&] {
        if (!chainModels().StopRequested())
            return false;
        chainModels().ClearStop();
        return true;
    };

    switch (mechanism) {
    case 0:
        if (setupAnswer(kPlotCSnewDlg) != IDOK)
            return nullptr;
        methods = kFragmentationModels;
        break;
    case 1:
    case 2: {
        presetFusionLimits(session, mode);
        if (setupAnswer(mechanism == 1 ? kFusionPlotDlg : kFusFissionPlotDlg) != IDOK)
            return nullptr;
        if (range[s_plot_range::kEnergyDependence] == 1 || range[s_plot_range::kResidue] == 1) {
            PlotFusionExcitationFunctions(parent, session, range[s_plot_range::kResidue], o.plotEnergies,
                                          range[s_plot_range::kOneBarn], range[s_plot_range::kXVariable],
                                          range[s_plot_range::kFile], services.fusionModels);
            return nullptr;
        }
        if (mechanism == 2) {
            memory.coulombDifferential = range[s_plot_range::kMode];
            memory.stage = range[s_plot_range::kStage];
            fissionMode.emplace(o.option.CoulombFission_FisDeexcitFunctionPoints, kFissionModeForPlots);
            chainModels().Fission(20.0, 10.0, false);   // fills the fusion-fission cache
            if (stopped())
                return nullptr;
        }
        break;
    }
    case 3: {
        o.plotEnergies[0] = memory.differentialExcitation;
        o.plotEnergies[1] = memory.differentialCS;
        // The set-up opens on the excitation mode and stage used last, not on a word another plot left.
        range[s_plot_range::kMode] = memory.coulombDifferential;
        range[s_plot_range::kStage] = memory.stage;
        if (setupAnswer(kFissionPlotDlg) != IDOK)
            return nullptr;
        memory.coulombDifferential = range[s_plot_range::kMode];
        memory.stage = range[s_plot_range::kStage];
        if (memory.coulombDifferential == 1) {
            memory.differentialExcitation = o.plotEnergies[0];
            memory.differentialCS = o.plotEnergies[1];
        } else {
            memory.differentialExcitation = 0.0;
            memory.differentialCS = 0.0;
        }
        if (setup.projectile) {
            auto key = std::make_unique<FissionCompare>(FissionKeyInputsOf(o, session.nuclear));
            auto cache = std::make_unique<FissionCS>(o, session.nuclear, *setup.projectile, 3);
            // (0, 0): the excitation-weighted calculation of the electromagnetic excitation.
            if (memory.differentialExcitation != 0.0 || memory.differentialCS != 0.0) {
                cache->SetExcitationEnergy(memory.differentialExcitation, false);
                cache->SetCrossSection(memory.differentialCS, true);
            }
            coulombPair.emplace(state.reactionCaches, std::move(key), std::move(cache));
        }
        fissionMode.emplace(o.option.CoulombFission_FisDeexcitFunctionPoints, kFissionModeForPlots);
        if (stopped())
            return nullptr;
        break;
    }
    default: {
        if (setupAnswer(kAbrasionFissionPlotDlg) != IDOK)
            return nullptr;
        region = std::clamp(range[s_plot_range::kMode], 0, 3);
        memory.stage = range[s_plot_range::kStage];
        for (int k = 0; k < 3; ++k)
            if (inRegion(region, o.option.AbrasionFission_HML, k))
                chainModels().AbrasionFission(20.0, 10.0, k, false);   // fills the region's cache
        if (stopped())
            return nullptr;
        break;
    }
    }

    CrossSectionChainRequest request = ChainRequestInForce(session, mechanism, methods);
    request.coulombDifferential = mechanism == 3 && memory.coulombDifferential == 1;

    if (mechanism == 3 && setup.projectile)   // fills the fission cache
        (void)model.CrossSection(setup.projectile->GetZ() / 2, setup.projectile->GetN() / 2, -1, true);

    AbrasionRangeGuard abrasionRange(session.calculation.abrasionRange, 2, kLastZForPlots);
    auto* graph = new TGraph(parent, request.twoDimensional ? kGraphChart : kGraphCurves, 1, 0, o, state,
                             session.windows);
    graph->Create();
    std::string name = mechanism >= 4 ? AbrasionFissionTitleName(region) : CrossSectionMechanismName(mechanism);
    graph->SetTitle(format("%sCross sections (%s)", request.coulombDifferential ? "Diff." : " ", name.c_str()).c_str());
    graph->StartProgress();

    struct Progressing : CrossSectionChainModels {
        CrossSectionChainModels& inner;
        TGraph& graph;
        Progressing(CrossSectionChainModels& m, TGraph& g) : inner(m), graph(g) {}
        std::pair<int, int> ChainStretch(int t, int f, int v, bool fission) override
        {
            return inner.ChainStretch(t, f, v, fission);
        }
        double Model(const Celement& n, int m) override { return inner.Model(n, m); }
        double Fission(double A, double Z, bool i) override { return inner.Fission(A, Z, i); }
        double AbrasionFission(double A, double Z, int r, bool i) override { return inner.AbrasionFission(A, Z, r, i); }
        std::optional<double> FileComparison(int A, int Z) override { return inner.FileComparison(A, Z); }
        bool StopRequested() override { return inner.StopRequested(); }
        void ClearStop() override { inner.ClearStop(); }
        void Progress(int percent) override { graph.SetProgress(percent); }
    } progressing(chainModels(), *graph);
    const CrossSectionChainPlot plot = CrossSectionChains(request, progressing);
    if (plot.abrasionAblationGivenUp)
        o.option.Display_AA_show = 0;
    if (plot.stopped) {
        chainModels().ClearStop();
        delete graph;
        return nullptr;
    }
    graph->StopProgress();
    graph->CreatePlots(1, false);

    // The projectile (the compound nucleus for fusion) in the chain frame.
    const Celement* reference = (mechanism == 1 || mechanism == 2) && setup.fusion
                                    ? static_cast<const Celement*>(setup.fusion.get())
                                    : static_cast<const Celement*>(setup.projectile.get());
    int projectileX = 0, projectileY = 0;
    if (reference)
        ChainCoordinates(reference->GetZ(), reference->GetN(), request.chain.plotType, request.chain.functionOf, true,
                         projectileX, projectileY);
    fillPlot(*graph, request, plot, projectileX, projectileY);
    setLabels(*graph, session, request, plot, region);
    graph->Invalidate();
    return graph;
}

TGraph* PlotFusionExcitationFunctions(QWidget* parent, Session& session, int residueSwitch,
                                      const s_plot_energies& energies, int oneBarn, int X, int fileSwitch,
                                      FusionExcitationModels* models)
{
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    Compound* target = targetMaterial(setup);
    if (!setup.projectile || !setup.fusion || !target)
        return nullptr;
    const C_fusion_compound& fusion = *setup.fusion;
    const Creglage* fragment = setup.secondFragment ? setup.secondFragment.get() : setup.settingFragment.get();
    const int mechanism = o.option.Mechanism_Reaction;

    // The residue: no heavier than the compound nucleus.
    const int Z = fragment ? std::min(fragment->GetZ(), fusion.GetZ()) : fusion.GetZ();
    const int A = fragment ? std::min(fragment->GetA(), fusion.GetA()) : fusion.GetA();
    const Celement residue(Z, A - Z, Z, 0);
    session.calculation.abrasionRange.lastZ = Z;   // kept after the command
    session.calculation.abrasionRange.callerMode = 2;

    FusionExcitationRequest request;
    request.residueSwitch = residueSwitch;
    request.xLow = energies[0];
    request.xHigh = energies[1];
    request.oneBarn = oneBarn != 0;
    request.X = X;
    request.intervals = o.values.Plot_NP_fusion_plot;
    request.showFissionBreakup = o.fusionPlot.showFissionBreakup;
    request.capture = o.option.Fusion_P_CN > 0;
    request.mechanism = mechanism;
    request.residueName = residue.Name();
    request.kinematics = {fusion.GetProjectileMass(o, session.nuclear), fusion.GetTargetMass(o, session.nuclear),
                          fusion.GetBareIonMass(session.nuclear, o.option),
                          setup.projectile->GetBareIonMass(session.nuclear, o.option), fusion.GetQValue()};

    std::unique_ptr<FusionExcitationModelsInForce> own;
    if (!models) {
        own = std::make_unique<FusionExcitationModelsInForce>(o, session.nuclear, *setup.projectile,
                                                              *target, residue,
                                                              mechanism, Z);
        models = own.get();
    }
    const ReactionNew barriers(FusionSettingsFrom(o, session.nuclear), *setup.projectile, *target,
                               setup.projectile->GetEnergy(), false);

    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, o, session.calculation, session.windows);
    graph->Create();
    graph->SetTitle(ExcitationTitle(residueSwitch == 1, mechanism, request.capture).c_str());
    graph->StartProgress();

    // The beam at the middle of the target.
    const double midEnergy_MeVu =
        EnergyAfterMaterial(*setup.projectile, setup.projectile->GetEnergy(), *target, target->GetThicknessUnit3() / 2.0);
    const double xMid = XFromCmEnergy(X, CmEnergyFromX(kExcitationXBeamPerNucleon, midEnergy_MeVu, request.kinematics),
                                      request.kinematics);
    const double xBass = XFromCmEnergy(X, barriers.VBass, request.kinematics);

    UserHooks& hooks = Hooks();
    hooks.progressStart("Excitation function", {300, 200});
    hooks.progressSetPercent(0);
    const auto start = std::chrono::steady_clock::now();
    auto lastRefresh = start;
    bool refreshed = false;
    const FusionExcitationCurves curves =
        FusionExcitationFunctions(request, *models, [&](int i, int n) {
            const auto now = std::chrono::steady_clock::now();
            if (i >= 1 && (!refreshed || now - lastRefresh > std::chrono::seconds(4))) {
                refreshed = true;
                lastRefresh = now;
                const double elapsed = std::chrono::duration<double>(now - start).count();
                hooks.progressMessage(ExcitationRemainingTime(i, n, elapsed));
                hooks.progressSetPercent(100 * i / (n + 1));
            }
            graph->SetProgress(100 * i / n);
            return CheckEscapeBreak();
        });
    hooks.progressStop();
    graph->StopProgress();

    if (fileSwitch > 0 && residueSwitch > 0) {
        const std::filesystem::path file =
            std::filesystem::path(o.paths.userFolder) / "CrossSections" / o.fusionPlot.fileName;
        ExcitationFileHeader header{setup.projectile->Name(), target->GetElementZ(0) + target->IngredientN(0), target->FormulaText(-1),
                                    residue.Name()};
        std::string error;
        if (!WriteExcitationFile(file, ExcitationFileText(header, request, curves), &error))
            MessageBox("Excitation function", "The excitation function was not written: " + error, MB_OK);
    }

    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 1000, 0, 0, 0.0, request.xHigh + 0.1, curves.yMin, curves.yMax, residueSwitch == 1, true,
               false);
    std::vector<std::unique_ptr<distribution2>> sets;
    std::vector<const distribution2*> pointers;
    std::vector<const char*> names;
    const int n = static_cast<int>(curves.x.size()) - 1;
    for (int c = 0; c < kExcitationCurves; ++c) {
        auto set = std::make_unique<distribution2>(curves.x.front(), curves.x.back(), n, "mb", "CS");
        for (int i = 0; i <= n; ++i)
            set->SetPoint(i, curves.x[static_cast<std::size_t>(i)],
                          curves.y[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]);
        pointers.push_back(set.get());
        names.push_back(curves.names[static_cast<std::size_t>(c)].c_str());
        sets.push_back(std::move(set));
    }
    p.AttachDistributions2(kExcitationCurves, pointers.data(), names.data(), curves.weights.data(), 0, true, 1,
                           false);
    p.SetAxisTitles(curves.xTitle.c_str(), "Cross Section (mb)");

    const double barrier = FissionBarrierOf(fusion, 0, o.option.FissionBarrier_Factor, o.option.FissionBarrier_Mode,
                                            false);
    graph->SetLabel((setup.projectile->Name() + " + " + fusion.GetTarget().Name() + " -> " +
                     format("%s*   (Q = %.2f)  Model: %s", fusion.Name().c_str(), fusion.GetQValue(),
                            FusionModelName().c_str()) +
                     format("   Fis.Bar.$MeV$=%.2f$ %s$", barrier, FissionBarrierModelName(o.option.FissionBarrier_Mode)))
                        .c_str(),
                    0);
    graph->SetLabel(format("V~Coulomb~ = %.2f MeV;  Fusion height$Bass$~max~: B~f~ = %.2f MeV;  h_omega = %.2f MeV",
                           barriers.VCint, barriers.VBass, o.option.Fusion_H_omega)
                        .c_str(),
                    1);
    std::string label2 = format("Beam energy: E~Lab~ = %.2f MeV/u; NP~evap~=%d;  Vert.lines: B~f~ & E~beam~(1/2 target)",
                                setup.projectile->GetEnergy(), o.values.Evaporation_NPevaporation);
    if (request.oneBarn)
        label2 += "; Fusion CS = 1b for residual";
    graph->SetLabel(label2.c_str(), 2);
    p.SetXBand(std::fabs(xMid - xBass) / 2.0 + 0.0001, (xMid + xBass) / 2.0);
    session.calculation.abrasionRange.callerMode = 1;
    graph->Invalidate();
    return graph;
}

} // namespace zefo
