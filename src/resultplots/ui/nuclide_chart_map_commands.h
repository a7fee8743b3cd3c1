#pragma once
// The main window's maps of nuclear properties and half-lives over chains of nuclei and the chart of
// nuclides: the plot-type question, a plot window shown at once with its progress bar (ESC stops and
// removes the half-built window), and the curves or the map drawn in it. The window keeps its own copies.
#include "resultplots/decay_half_life_chains.h"
#include "resultplots/nuclide_chain_maps.h"

#include <functional>
#include <string>

class QWidget;

namespace zefo {

class Session;
class TGraph;
class TMyPlot;
struct FacilityRun;

// Asks the plot-type question for a data-set kind (0 masses, 2 half-lives, 3 alpha decay, 4 spontaneous
// fission) on the plot-type records of the options; IDOK once the user confirmed and the records hold the
// answer.
using PlotTypeQuestion = std::function<int(int dataKind)>;
// Asks for the facility run (days and events); IDOK with them set.
using FacilityQuestion = std::function<int(FacilityRun& run)>;

// What the window is made as before the computation starts.
struct ChainMapWindow {
    int graphKind = 1;
    std::string title;
    int chainKind = kChainZ, positionKind = kChainN;
};

// Gives a plot the frame, curves or cells, titles and chain kinds of a computed map.
void FillChainMapPlot(TMyPlot& plot, const ChainMapWindow& window, const ChainMapPlot& content);

// Makes the window (title, progress bar), runs compute with the window's progress and ESC, and draws its
// result. Null when the user stopped.
TGraph* ShowChainMap(QWidget* parent, Session& session, const ChainMapWindow& window,
                     const std::function<ChainMapPlot(const ChainMapProgress&)>& compute);

// The map of a property kind (command id - 18911, kinds 0..30 but 7) after the plot-type question of
// data-set kind 0. Null when nothing was drawn.
TGraph* RunNuclideChartMap(QWidget* parent, Session& session, int commandId, const PlotTypeQuestion& ask);
// Opens the document that explains the stability plot; false when no handler opened it.
bool OpenStabilityDocumentation(const std::string& documentationBase);

// The plot of the alpha-decay or spontaneous-fission calculator (its "Plot" button, 7374): the model
// half-lives over chains after the plot-type question of the family's data-set kind; the calculator is
// the parent of the question and of the window. Null when nothing was drawn.
TGraph* RunDecayHalfLifePlot(QWidget* calculator, Session& session, DecayHalfLifeFamily family,
                             const PlotTypeQuestion& ask);

// The half-life chart (mode 0: the plot-type question first) or the facility chart of nuclei not yet
// observed that the facility's rates would make within the run (mode 1: days, events). Null when nothing
// was drawn.
TGraph* PlotRateChart(QWidget* parent, Session& session, int mode, double days, int events,
                      const PlotTypeQuestion& ask);

// The facility chart after its question (the run is remembered for the next time).
TGraph* RunFacilityIsotopeLocation(QWidget* parent, Session& session, FacilityRun& remembered,
                                   const FacilityQuestion& ask);

} // namespace zefo
