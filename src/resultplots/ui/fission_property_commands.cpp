/*
 * Runs one plot command from set-up dialog to finished window. Remembered settings go into shared
 * option slots, the dialog edits them there, and the accepted values come back to steer the rest.
 * The mechanism number then decides which fission caches are filled: a temporary pair for 3, one
 * cache for 2, one or several abrasion regions for 4 to 6. Each cache is wrapped as a source that
 * also works out the motion of both fragments, and the chain walk averages the chosen property
 * over these sources. The caches must be filled before their pointers are collected, and the
 * sources borrow them until the command returns.
 */
#include "resultplots/ui/fission_property_commands.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_chains.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/ReactionCaches.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "resultplots/cross_section_models.h"
#include "resultplots/cross_section_names.h"
#include "resultplots/fission_property_chains.h"
#include "resultplots/fission_property_sources.h"
#include "resultplots/ui/coulomb_fission_pair.h"
#include "resultplots/ui/cross_section_plot_commands.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/cross_section_branch_context.h"
#include "transport/evaporation_reaction.h"
#include "transport/fission_fragment_excitations.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace zefo {

namespace {

constexpr int kLastZForPlots = 130;
// Slots of the shared plot range through which dialog and command exchange the mode, the property
// and the both-fragments flag. The dialog has to use the same indices.
constexpr int kModeWord = 4, kPropertyWord = 5, kFragmentsWord = 6;

// Lets the chain walk ask for chain limits, poll for a stop and report progress without knowing
// the models or the window. It holds plain references, so both must outlive it.
class ChainWalk : public FissionChainControl {
public:
    ChainWalk(CrossSectionChainModels& models, TGraph& graph) : m_models(models), m_graph(graph) {}
    // The chain starts with empty limits, and the range lookup fills them in. The kinds are
    // normalised first because the lookup works from the same record.
    std::pair<int, int> ChainStretch(int plotType, int functionOf, int value) override
    {
        NuclideChain chain{plotType, functionOf, 0, 0};
        NormalizeChainKinds(chain.fixedKind, chain.runningKind);
        ChainRangeOfKnownNuclides(chain, value, kChainFissionAvailable, false);
        return {chain.first, chain.end};
    }
    bool StopRequested() override { return m_models.StopRequested(); }
    void ClearStop() override { m_models.ClearStop(); }
    void Progress(int percent) override { m_graph.SetProgress(percent); }

private:
    CrossSectionChainModels& m_models;
    TGraph& m_graph;
};

// Just the value 1 reads as Yes; 0, 2 or -1 all give No.
const char* yesNo(int flag) { return flag == 1 ? "Yes" : "No"; }

} // namespace

// A cancelled dialog leaves the shared slots overwritten but the remembered settings as they were,
// because the memory record is written only after IDOK.
TGraph* PlotFissionFragmentProperties(QWidget* parent, Session& session, const FissionPropertyServices& services)
{
    Options& o = session.options;
    LineSetup& setup = session.lineSetup;
    CalculationState& state = session.calculation;
    const int m = o.option.Mechanism_Reaction;
    // Other mechanisms have no source branch below, and the projectile is dereferenced later
    // without another check.
    if (m < 2 || m > 6 || !setup.projectile)
        return nullptr;
    FissionPropertyPlotMemory& memory = o.fissionPropertyPlot;
    s_plot_range& range = o.plotRange;
    o.plotEnergies[0] = memory.excitation;
    o.plotEnergies[1] = memory.differentialCS;
    range[kModeWord] = memory.mode;
    range[kPropertyWord] = memory.property;
    range[kFragmentsWord] = memory.bothFragments;
    // Mechanisms 4, 5 and 6 share one dialog; the mechanism number passed along with the resource
    // tells them apart.
    const int resource = m == 3 ? kFissionPropertyDlg : m == 2 ? kFusFissionPropertyDlg : kAbrasionFissionPropertyDlg;
    // Without a set-up service the command ends just as it does on a cancel.
    if (!services.setup || services.setup(resource, m) != IDOK)
        return nullptr;
    memory.mode = range[kModeWord];
    // The property selects titles, units and the calculation, so it is held to a valid index: -1
    // becomes 0, and kFissionProperties becomes the last property.
    memory.property = std::clamp(range[kPropertyWord], 0, kFissionProperties - 1);
    memory.bothFragments = range[kFragmentsWord] == 1 ? 1 : 0;
    // The two energies are taken back for Coulomb fission alone, so the other mechanisms cannot
    // change its remembered values.
    if (m == 3) {
        memory.excitation = o.plotEnergies[0];
        memory.differentialCS = o.plotEnergies[1];
    }
    // For mechanisms 4 to 6, r below 3 names one excitation region and 3 or more asks for the
    // weighted average over the regions in the mask. For mechanism 3, zero means the excitation of
    // the calculation itself and any other value the numbers from the dialog.
    const int r = memory.mode;
    const int mask = o.option.AbrasionFission_HML;

    EPAX& model = CrossSectionModelOf(CalculationContextOf(session));
    // Mechanisms 2 and 3 pass -1 in place of a region. For the others the mode is held to 0 to 3,
    // so a mode of 5 counts as 3.
    const int region = m >= 4 ? std::clamp(r, 0, 3) : -1;
    CrossSectionChainModelsInForce models(model, state, m, region, mask, false);
    // A stop during the preparation ends the command; the flag is taken back so the next command runs.
    const auto stopped = [&] {
        if (!models.StopRequested())
            return false;
        models.ClearStop();
        return true;
    };
    // Declared before the sources, so it is destroyed after them: the temporary pair stays in the
    // caches for as long as a source can point to it.
    std::optional<CoulombFissionPairGuard> coulombPair;
    std::vector<FissionCS*> raw;
    double E = 0.0;
    ReactionCaches& caches = state.reactionCaches;
    // An empty slot, or one holding another class, gives null; the loop that builds the sources
    // skips such entries.
    const auto cacheOf = [&](int slot) { return dynamic_cast<FissionCS*>(caches.fissionCaches[slot].get()); };
    if (m == 3) {
        E = r != 0 ? memory.excitation : o.plotEnergies[3];
        auto key = std::make_unique<FissionCompare>(FissionKeyInputsOf(o, session.nuclear));
        auto cache = std::make_unique<FissionCS>(o, session.nuclear, *setup.projectile, 3);
        // The references are taken before ownership moves into the guard. The objects themselves
        // stay where they are, so both remain usable below.
        FissionCompare& newKey = *key;
        FissionCS& newCache = *cache;
        coulombPair.emplace(caches, std::move(key), std::move(cache));
        // The source is filled for the excitation and cross section given in the dialog (0 and 0: those of
        // the electromagnetic excitation), and its key taken, so that the cross-section call below keeps it
        // instead of filling it again for the options of the Coulomb-fission calculation.
        const EvaporationRunControl control = RunControlOf(state);
        (void)PrepareCoulombFission(&control, newCache, newKey, r != 0 ? memory.excitation : 0.0,
                                    r != 0 ? memory.differentialCS : 0.0);
        (void)model.CrossSection(setup.projectile->GetZ() / 2, setup.projectile->GetN() / 2, -1, true);
        raw.push_back(cacheOf(kCoulombFissionCache));
    } else if (m == 2) {
        // Called for the cache it leaves behind, which the next line fetches; the order cannot be
        // swapped.
        models.Fission(20.0, 10.0, false);
        raw.push_back(cacheOf(kFusionFissionCache));
    } else if (r < 3) {
        models.AbrasionFission(20.0, 10.0, r, false);
        // The region number is the offset from the low-excitation slot, so mode 0 reads that slot
        // and mode 2 the second one after it.
        raw.push_back(cacheOf(kAbrasionFissionLowCache + r));
    } else {
        // Bit k of the mask admits region k: a mask of 5 prepares regions 0 and 2 and skips 1.
        // With none of the three bits set, no source is made.
        for (int k = 0; k < 3; ++k) {
            if ((mask >> k & 1) == 0)
                continue;
            models.AbrasionFission(20.0, 10.0, k, false);
            // Polled after each region, so a stop does not have to wait for the remaining ones.
            if (stopped())
                return nullptr;
            raw.push_back(cacheOf(kAbrasionFissionLowCache + k));
        }
    }
    if (services.prepared)
        services.prepared();
    // Covers a stop raised in the branches with a single source or by the prepared hook.
    if (stopped())
        return nullptr;

    // The sources with the two-body kinematics of their splits at the beam energy.
    const Cproj& beam = *setup.projectile;
    BLOCK_Cible* targetBlock = setup.line ? setup.line->TargetBlock() : nullptr;
    Compound* material = targetBlock ? &targetBlock->Material() : nullptr;
    KinematicsMatrixSetting kinematics;
    kinematics.projectile = Celement(beam.GetZ(), beam.GetN(), -1, 1);
    kinematics.projectileEnergy = beam.GetEnergy();
    // The first ingredient alone stands for the target in the kinematics, even if the material is
    // a compound. Without a material the target keeps its default.
    if (material)
        kinematics.target = Celement(material->GetElementZ(0), material->IngredientN(0), -1, 1);
    kinematics.options = &o;
    kinematics.nuclear = &session.nuclear;
    // The first vector owns the sources; the second is the plain pointer list the chain walk
    // takes, valid only while the first lives.
    std::vector<std::unique_ptr<FissionCSPropertySource>> owned;
    std::vector<FissionPropertySource*> sources;
    for (FissionCS* cs : raw) {
        if (!cs)
            continue;
        const double Ex = m == 3 ? E : cs->GetExcitationEnergy();
        // Ex differs from source to source and is captured by value. The kinematics are shared and
        // captured by reference, which holds because they are declared before the sources and so
        // outlive them.
        owned.push_back(std::make_unique<FissionCSPropertySource>(*cs, [&kinematics, Ex](FissionCS& s, int Z, int N) {
            const FissionPairExcitations pair =
                FissionFragmentExcitations(kinematics, Celement(Z, N, Z, 0), kinematics.projectileEnergy, Ex, s, false);
            FissionPairMotion motion;
            // A result of zero or less marks the split as invalid, though the remaining fields are
            // filled all the same.
            motion.valid = pair.result > 0.0;
            motion.e1 = pair.e1;
            motion.e2 = pair.e2;
            motion.Zc = pair.partner.GetZ();
            motion.Nc = pair.partner.GetN();
            return motion;
        }));
        sources.push_back(owned.back().get());
        // With several regions E ends as the excitation of the last one, but the label of the
        // averaged mode does not print it.
        if (m != 3)
            E = cs->GetExcitationEnergy();
    }

    FissionPropertyChainRequest request;
    request.chain = o.plotChain;
    request.range = range;
    request.twoDimensional = o.plotDimension == 1;
    request.property.property = memory.property;
    request.property.bothFragments = memory.bothFragments == 1;
    request.property.projectileZ = beam.GetZ();
    request.property.projectileA = beam.GetA();
    request.property.tkeSuppression = o.option.FisCS_suppression_TKE;
    session.calculation.abrasionRange.lastZ = kLastZForPlots;   // kept after the command

    auto* graph = new TGraph(parent, request.twoDimensional ? kGraphChart : kGraphCurves, 1, 0, o, state,
                             session.windows);
    graph->Create();
    graph->SetTitle(FissionPropertyTitle(memory.property));
    graph->repaint();
    graph->StartProgress();
    ChainWalk walk(models, *graph);
    // The summary of the kinetic energy drops chains below the suppression share of the fission cross
    // section (of the first source in the weighted average).
    double threshold = 1e-20;
    // With a cross section of 500 and a share of 0.01 the limit is 5. For other properties, or
    // with no source, the tiny default stays.
    if (memory.property == 0 && !sources.empty())
        threshold = sources.front()->FissionCrossSection() * o.option.FisCS_suppression_TKE;
    const FissionPropertyChainPlot plot = FissionPropertyChains(request, sources, walk, threshold);
    // The window already exists at this point, so it is deleted here and the caller gets null
    // instead of an unfinished plot.
    if (plot.stopped) {
        models.ClearStop();
        delete graph;
        return nullptr;
    }
    graph->StopProgress();
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetUnits(FissionPropertyUnit(memory.property));

    // The nucleus marked in the plot is the fusion nucleus for mechanism 2 when there is one, and
    // the projectile otherwise.
    const Celement& reference = (m == 1 || m == 2) && setup.fusion ? static_cast<const Celement&>(*setup.fusion)
                                                                   : static_cast<const Celement&>(beam);
    int X = 0, Y = 0;
    ChainCoordinates(reference.GetZ(), reference.GetN(), request.chain.plotType, request.chain.functionOf,
                     request.twoDimensional, X, Y);
    // A curve plot needs only the coordinate along the running kind, so X is replaced; Y keeps the
    // value from the call above.
    if (!request.twoDimensional)
        X = ChainCoordinate(reference.GetZ(), reference.GetN(), request.chain.functionOf);
    const ChainPlotFrame frame = FissionPropertyFrame(request, plot, m == 3, X, Y);
    if (request.twoDimensional) {
        p.SetFrame(0, 1000, 900, 0, 2, frame.xMin, frame.xMax, frame.yMin, frame.yMax, false, true, false);
        AttachChartCells(p, plot.map.x, plot.map.y, plot.map.value, false);
        // Half a unit to each side covers one row of cells: for Y = 92 the band runs from 91.5 to
        // 92.5.
        p.SetYBand(0.5, Y);
        p.SetChainKinds(request.chain.plotType, request.chain.functionOf);
        p.BuildChartCells(request.chain.plotType, request.chain.functionOf);
        graph->EnableChartTool();
    } else if (request.chain.plotType < 5) {
        p.SetFrame(0, 1000, 1000, 0, 0, frame.xMin, frame.xMax, frame.yMin, frame.yMax, false, true, false);
        AttachChainCurves(p, plot.curves);
    } else if (plot.summary) {
        p.SetFrame(0, 1000, 1000, 0, 1, frame.xMin, frame.xMax, frame.yMin, frame.yMax, false, true, false);
        const distribution* set = &*plot.summary;
        const char* name = plot.summaryName.c_str();
        const double weight = 1.0;
        p.AttachDistributions(1, &set, &name, &weight, 1, true, 0, true);
    }
    p.SetAxisTitles(frame.xTitle.c_str(), frame.yTitle.c_str());
    p.SetXBand(0.5, X);

    const std::string target = material ? material->FormulaText(3) : std::string();
    graph->SetLabel(FissionPropertyLabel0(request, plot, beam.LabelWithEnergy(0), target).c_str(), 0);
    char text[400];
    std::string label1;
    // The average mixes regions with different excitation energies, so the label names the mode
    // instead of one energy.
    if (m >= 4 && r >= 3) {
        label1 = "\"Average weighted\" mode;";
    } else {
        const FissionCS* first = raw.empty() ? nullptr : raw.front();
        std::snprintf(text, sizeof text, "%s*   Ex.Energy: %.1f MeV;", first ? first->Name(10, 0, -1).c_str() : "", E);
        label1 = text;
    }
    const int method = o.option.Fission_FisTXEmethod;
    char suffix[48] = ";";
    // The factor f is printed for method 1 only; otherwise the suffix stays a bare semicolon.
    if (method == 1)
        std::snprintf(suffix, sizeof suffix, " (f=%.4f);", o.option.Fission_Fis_f);
    std::snprintf(text, sizeof text, "    TXEmethod: %1d%s    Shells: N1={%d,%.2f,%.2f},  N2={%d,%.2f,%.2f}", method,
                  suffix, o.option.Fission_N0, o.option.Fission_dU0, o.option.Fission_C0, o.option.Fission_N1,
                  o.option.Fission_dU1, o.option.Fission_C1);
    graph->SetLabel((label1 + text).c_str(), 1);
    std::snprintf(text, sizeof text, "Fission =>  Odd-Even corrections: %s;     Post-scission evaporation: %s",
                  yesNo(o.option.Fission_FisOddEvenCorrections), yesNo(o.option.Fission_FisPostScissionEvaporation));
    graph->SetLabel(text, 2);
    if (plot.map.full)
        Hooks().statusText(kChainMapFullText);
    graph->show();
    graph->Invalidate();
    return graph;
}

} // namespace zefo
