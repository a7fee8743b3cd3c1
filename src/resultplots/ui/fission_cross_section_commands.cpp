#include "resultplots/ui/fission_cross_section_commands.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/program_sounds.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/curve_window.h"
#include "resultplots/em_excitation_plot.h"
#include "resultplots/fission_cross_section_plots.h"
#include "resultplots/fission_excitation_functions_plot.h"
#include "resultplots/fission_plot_models.h"
#include "resultplots/ui/curve_window_view.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/evaporation_reaction.h"
#include "reactions/fission/AF_FissileRegion.h"

#include <functional>
#include <vector>

namespace zefo {

namespace {

Compound* targetMaterial(Session& session)
{
    const std::unique_ptr<BeamLine>& line = session.lineSetup.line;
    BLOCK_Cible* block = line ? line->TargetBlock() : nullptr;
    return block ? &block->Material() : nullptr;
}

std::optional<std::string> targetText(Session& session)
{
    const Compound* material = targetMaterial(session);
    return material ? std::optional<std::string>(material->FormulaText(0)) : std::nullopt;
}

FissionPlotContext contextOf(Session& session)
{
    return {session.options, session.nuclear, *session.lineSetup.projectile, targetMaterial(session),
            EvaporationReactionOf(CalculationContextOf(session), false)};
}

FissionPlotRequest fissionRequestOf(Session& session)
{
    const Cproj& beam = *session.lineSetup.projectile;
    const Celement* fragment = session.lineSetup.settingFragment.get();
    if (!fragment)
        fragment = &beam;
    FissionPlotRequest request;
    request.Zp = beam.GetZ();
    request.Np = beam.GetN();
    request.energy_MeVu = beam.GetEnergy();
    request.Zf = fragment->GetZ();
    request.Nf = fragment->GetN();
    request.projectileWithEnergy = beam.LabelWithEnergy(0);
    request.projectileName = beam.Name(10);
    request.fragmentName = fragment->Name(10);
    request.target = targetText(session);
    request.normalization = session.options.calculators.FissionPlotNormalization;
    return request;
}

// Makes the window with its progress bar, computes its plots (progress and ESC between points) and shows
// them; a stopped computation closes the window.
TGraph* runPlotWindow(QWidget* parent, Session& session, const char* title, int displayMode, int sizeFlag,
                      const std::function<CurveWindow(const CurvePlotControl&)>& build)
{
    Options& o = session.options;
    auto* graph = new TGraph(parent, kGraphCurves, displayMode, sizeFlag, o, session.calculation,
                             session.windows);
    graph->Create();
    graph->SetTitle(title);
    graph->StartProgress();
    graph->repaint();
    CurvePlotControl control;
    control.progress = [graph](int percent) { graph->SetProgress(percent); };
    control.stopRequested = [&o] { return CheckEscapeBreak(o.option.Display_sound != 0, o.paths.programFolder); };
    const CurveWindow window = build(control);
    if (window.stopped) {
        delete graph;
        return nullptr;
    }
    graph->StopProgress();
    graph->SetTitle(window.title.c_str());
    ShowCurveWindow(*graph, window);
    if (window.maximised)
        graph->showMaximized();
    else
        graph->show();
    graph->Invalidate();
    return graph;
}

} // namespace

TGraph* PlotEMExcitation(QWidget* parent, Session& session, EMExcitationModels& models)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    const Cproj& beam = *session.lineSetup.projectile;
    EMExcitationRequest request;
    request.projectileWithEnergy = beam.LabelWithEnergy(0);
    request.projectileName = beam.Name(10);
    request.target = targetText(session);
    return runPlotWindow(parent, session, "Electromagnetic excitation", 1, 0, [&](const CurvePlotControl& control) {
        return BuildEMExcitationPlot(request, models, session.options.values, control);
    });
}

TGraph* PlotEMExcitation(QWidget* parent, Session& session)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    EMExcitationModelsInForce models(contextOf(session));
    return PlotEMExcitation(parent, session, models);
}

TGraph* PlotEMCrossSectionsVsEnergy(QWidget* parent, Session& session, FissionPlotModels& models)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    const FissionPlotRequest request = fissionRequestOf(session);
    return runPlotWindow(parent, session, "Electromagnetic & EM Fission cross sections", 0, 1,
                         [&](const CurvePlotControl& control) {
                             return BuildEMCrossSectionsVsEnergy(request, models, control);
                         });
}

TGraph* PlotEMCrossSectionsVsEnergy(QWidget* parent, Session& session)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    FissionPlotModelsInForce models(contextOf(session));
    return PlotEMCrossSectionsVsEnergy(parent, session, models);
}

TGraph* PlotFissionFragmentCrossSections(QWidget* parent, Session& session, int mode, FissionPlotModels& models)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    const FissionPlotRequest request = fissionRequestOf(session);
    return runPlotWindow(parent, session, "Fission fragment cross sections", 1, 0, [&](const CurvePlotControl& control) {
        return BuildFissionFragmentCrossSections(request, mode, models, control);
    });
}

TGraph* PlotFissionFragmentCrossSections(QWidget* parent, Session& session, int mode)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    FissionPlotModelsInForce models(contextOf(session));
    return PlotFissionFragmentCrossSections(parent, session, mode, models);
}

TGraph* PlotFissionFragmentExcitationFunctions(QWidget* parent, Session& session, int curveMode, int isotopeCount,
                                               FissionPlotModels& models)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    const FissionPlotRequest request = fissionRequestOf(session);
    return runPlotWindow(parent, session, "Fission fragment excitation functions", 1, 0,
                         [&](const CurvePlotControl& control) {
                             return BuildFissionFragmentExcitationFunctions(request, curveMode, isotopeCount, models,
                                                                            control);
                         });
}

TGraph* PlotFissionFragmentExcitationFunctions(QWidget* parent, Session& session, int curveMode, int isotopeCount)
{
    if (!session.lineSetup.projectile)
        return nullptr;
    FissionPlotModelsInForce models(contextOf(session));
    return PlotFissionFragmentExcitationFunctions(parent, session, curveMode, isotopeCount, models);
}

TGraph* PlotFissionBarrierPotential(QWidget* parent, Session& session)
{
    LineSetup& setup = session.lineSetup;
    if (!setup.projectile)
        return nullptr;
    const int mechanism = session.options.option.Mechanism_Reaction;
    const Celement& nucleus = (mechanism == 1 || mechanism == 2) && setup.fusion
                                  ? static_cast<const Celement&>(*setup.fusion)
                                  : static_cast<const Celement&>(*setup.projectile);
    const std::string title = "Potential energy at fission barrier for " + nucleus.Name(10);
    return runPlotWindow(parent, session, title.c_str(), 1, 0, [&](const CurvePlotControl&) {
        return BuildFissionBarrierPotential(nucleus, session.options, session.nuclear);
    });
}

TGraph* PlotFissionExcitationFunctions(QWidget* parent, Session& session)
{
    const AF_FissileRegion* region = session.calculation.fissileRegion.get();
    if (!session.lineSetup.projectile || !region)
        return nullptr;
    const Cproj& beam = *session.lineSetup.projectile;
    FissionExcitationFunctionsRequest request;
    request.projectileName = beam.Name(10);
    request.energy_MeVu = beam.GetEnergy();
    if (const Compound* material = targetMaterial(session))
        request.target = material->MainIngredientName();
    request.barrier_MeV = FissionBarrier(session.options, session.nuclear, beam.GetA(), beam.GetZ(), 0, -1.0, -1, false);
    const ReactionSummaryText summary = [](int method) {
        std::string text;
        BuildReactionSummary(text, method, nullptr, true);
        return text;
    };
    return runPlotWindow(parent, session, "Fission excitation functions", 1, 0, [&](const CurvePlotControl&) {
        return BuildFissionExcitationFunctionsPlot(request, *region, session.options.values,
                                                   session.options.values.Excitation_Method, summary);
    });
}

} // namespace zefo
