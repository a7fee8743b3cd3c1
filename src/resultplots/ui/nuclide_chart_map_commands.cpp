#include "resultplots/ui/nuclide_chart_map_commands.h"

#include "base/file_support.h"
#include "base/text_lines.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/s_mass.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/property_chains.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "views/web_addresses.h"

#include <string>
#include <vector>

namespace zefo {

namespace {

constexpr int kHalfLifeDataKind = 2;
constexpr int kMassDataKind = 0;
constexpr int kFirstPropertyCommand = 18911;
constexpr const char* kFacilityIsolist = "rates/DURM_decay.isolist";

// A name without folder lies in the user folder's "bin".
std::string inUserBin(const Options& options, std::string name)
{
    MakeFullPath(name, options.paths.userFolder + "bin");
    return name;
}

void drawMap(TMyPlot& p, const ChainMapWindow& window, const ChainMapPlot& plot)
{
    if (plot.graphKind == kPlotCategoryChart) {
        p.statusFileName = plot.isoFile;
        p.categoryFileName = plot.isolistFile;
    }
    p.SetFrame(0, 1000, 900, 0, plot.yRangeMode, plot.xMin, plot.xMax, plot.yMin, plot.yMax, false, true, false);
    std::vector<const char*> names;
    names.reserve(plot.names.size());
    for (const std::string& n : plot.names)
        names.push_back(n.empty() ? nullptr : n.c_str());
    p.AttachPoints(static_cast<int>(plot.values.size()), plot.x.data(), plot.xHalf.data(), plot.y.data(),
                   plot.yHalf.data(), plot.values.data(), plot.positiveOnly, plot.graphKind, plot.secondary.data(), names.data());
    p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
    p.SetChainKinds(window.chainKind, window.positionKind);
    p.BuildChartCells(window.chainKind, window.positionKind);
    p.SetUnits(plot.units);
    p.SetCellTextMode(plot.cellTextMode);
}

void drawCurves(TMyPlot& p, const ChainMapPlot& plot)
{
    p.SetFrame(0, 1000, 1000, 0, plot.yRangeMode, plot.xMin, plot.xMax, plot.yMin, plot.yMax, plot.yLog, true,
               false);
    std::vector<const distribution*> curves;
    std::vector<const char*> legends;
    for (std::size_t i = 0; i < plot.curves.size(); ++i) {
        curves.push_back(&plot.curves[i]);
        legends.push_back(plot.legends[i].c_str());
    }
    p.AttachDistributions(static_cast<int>(curves.size()), curves.data(), legends.data(), plot.weights.data(), 1,
                          true, plot.curveMode, true);
    p.SetAxisTitles(plot.xTitle.c_str(), plot.yTitle.c_str());
    p.SetYBand(1e-6, 0.0);
    for (std::size_t k = 0; k < plot.errorCurves.size(); ++k)
        p.SetReferenceDistribution(plot.errorOf[k], &plot.errorCurves[k]);
}

} // namespace

void FillChainMapPlot(TMyPlot& plot, const ChainMapWindow& window, const ChainMapPlot& content)
{
    if (content.map)
        drawMap(plot, window, content);
    else
        drawCurves(plot, content);
}

TGraph* ShowChainMap(QWidget* parent, Session& session, const ChainMapWindow& window,
                     const std::function<ChainMapPlot(const ChainMapProgress&)>& compute)
{
    CalculationState& state = session.calculation;
    state.StopFlag = false;
    const bool map = window.graphKind != kGraphCurves;
    auto* graph = new TGraph(parent, window.graphKind, map ? 2 : 1, 0, session.options, state,
                             session.windows);
    graph->Create();
    graph->SetTitle(window.title.c_str());
    graph->repaint();
    graph->StartProgress();
    const ChainMapPlot plot = compute([graph](int percent) { return graph->ProgressOrStop(percent); });
    if (plot.stopped) {
        state.StopFlag = false;
        delete graph;
        return nullptr;
    }
    graph->StopProgress();
    graph->CreatePlots(1, false);
    FillChainMapPlot(*graph->Plot(0), window, plot);
    if (plot.map)
        graph->EnableChartTool();
    for (int i = 0; i < 3; ++i)
        if (!plot.labels[static_cast<std::size_t>(i)].empty())
            graph->SetLabel(plot.labels[static_cast<std::size_t>(i)].c_str(), i);
    graph->Invalidate();
    return graph;
}

TGraph* RunNuclideChartMap(QWidget* parent, Session& session, int commandId, const PlotTypeQuestion& ask)
{
    const int kind = commandId - kFirstPropertyCommand;
    if (kind < 0 || kind > kPropertyFourPoint || kind == kPropertyHalfLife)
        return nullptr;
    if (!ask || ask(kMassDataKind) != IDOK)
        return nullptr;
    Options& options = session.options;
    const ChainMapRequest request =
        ChainMapRequestFromRecords(options.plotChain, options.plotRange, options.plotDimension);
    PropertyDataSources sources;
    sources.userMassFile = options.paths.massExcessFile;
    sources.formulaIndex = session.nuclear.mass ? session.nuclear.mass->GetFormulaIndex() : 0;
    sources.files = {inUserBin(options, options.paths.isotopeStatusFile),
                     inUserBin(options, options.paths.decayModeListFile)};
    const ChainMapWindow window{ChainMapGraphKind(request), PropertyChainsTitle(kind, request), request.chainKind,
                                request.positionKind};
    return ShowChainMap(parent, session, window, [&](const ChainMapProgress& progress) {
        return PropertyChains(kind, request, sources, progress);
    });
}

TGraph* RunDecayHalfLifePlot(QWidget* calculator, Session& session, DecayHalfLifeFamily family,
                             const PlotTypeQuestion& ask)
{
    if (!ask || ask(DecayHalfLifeDataKind(family)) != IDOK)
        return nullptr;
    Options& options = session.options;
    const ChainMapRequest request =
        ChainMapRequestFromRecords(options.plotChain, options.plotRange, options.plotDimension);
    const ChartColourFiles files{inUserBin(options, options.paths.isotopeStatusFile),
                                 inUserBin(options, options.paths.decayModeListFile)};
    const int barrierModel = options.option.FissionBarrier_Mode;
    const ChainMapWindow window{ChainMapGraphKind(request), DecayHalfLifeTitle(family, request), request.chainKind,
                                request.positionKind};
    return ShowChainMap(calculator, session, window, [&](const ChainMapProgress& progress) {
        return DecayHalfLifeChains(family, request, DecayHalfLifeModelsInForce(family), barrierModel, files,
                                   progress);
    });
}

bool OpenStabilityDocumentation(const std::string& documentationBase)
{
    return OpenWebPage(documentationBase, "9_8/ZEFO_stability_plot.pdf", "the documentation of the \"Stability\" plot");
}

TGraph* PlotRateChart(QWidget* parent, Session& session, int mode, double days, int events,
                      const PlotTypeQuestion& ask)
{
    Options& options = session.options;
    ChainMapRequest request = HalfLifeChartDefaults();
    ChartColourFiles files;
    FacilityRun run{days, events};
    if (mode == 1) {
        options.plotDimension = 1;   // the plot-type question opens on maps from now on
        if (MarkReachableUnknownNuclei(days, events) < 0)
            MessageBox("No file!", "DURM rate file is absent!", MB_ICONSTOP);
        options.paths.decayModeListFile = options.paths.binFolder() + kFacilityIsolist;
        if (!OpenTextFile(options.paths.decayModeListFile)) {
            MessageBox(options.paths.decayModeListFile, "Can't open ISOLIST-file!", MB_ICONSTOP);
            return nullptr;
        }
        files.isolistFile = options.paths.decayModeListFile;
    } else {
        int dimension = options.plotDimension;   // the question keeps its own choice of dimension
        StoreChainMapRequest(request, options.plotChain, options.plotRange, dimension);
        if (!ask || ask(kHalfLifeDataKind) != IDOK)
            return nullptr;
        request = ChainMapRequestFromRecords(options.plotChain, options.plotRange, options.plotDimension);
        files.isoFile = inUserBin(options, options.paths.isotopeStatusFile);
        files.isolistFile = inUserBin(options, options.paths.decayModeListFile);
    }

    const ChainMapWindow window{ChainMapGraphKind(request), HalfLifeChartTitle(request), request.chainKind,
                                request.positionKind};
    const FacilityRun* facility = mode == 1 ? &run : nullptr;
    return ShowChainMap(parent, session, window, [&](const ChainMapProgress& progress) {
        Hooks().progressStart("Building distributions", {300, 200});
        ChainMapPlot plot = HalfLifeChart(request, files, facility, progress,
                                          [](int percent) { Hooks().progressSetPercent(percent); });
        Hooks().progressStop();
        return plot;
    });
}

TGraph* RunFacilityIsotopeLocation(QWidget* parent, Session& session, FacilityRun& remembered,
                                   const FacilityQuestion& ask)
{
    if (!ask || ask(remembered) != IDOK)
        return nullptr;
    return PlotRateChart(parent, session, 1, remembered.days, remembered.events, {});
}

} // namespace zefo
