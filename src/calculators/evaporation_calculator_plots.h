#pragma once
// The result plots of the evaporation calculator, without their windows: five nuclide charts of one
// quantity over every nucleus the last run reached, the four panels of the excitation-energy distributions
// kept for the final nucleus, and the three label lines every plot of the calculator carries.
//
// Cross sections in mb, energies and temperatures in MeV.
#include "calculators/pickup_channels.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
class EvaporationRun;
class ManagementAbrationAblation;
class TMyPlot;
class distribution2;

enum class EvaporationChartQuantity { kResidues, kTemperature, kFissionExcitation, kFissionCS, kBreakupCS };

// One chart: a cell per nucleus whose quantity is above 0 (x = N, y = Z, half-widths 0.5), in list order,
// and the edges of the cells together with the initial nucleus's neighbourhood (Z +- 1, N +- 1).
struct EvaporationChart {
    std::string title;
    std::string unit;
    std::vector<double> x, y, value;
    double Nlow = 0.0, Nhigh = 0.0, Zlow = 0.0, Zhigh = 0.0;
    int initialN = 0, initialZ = 0;
    double xMin() const { return Nlow - 0.5; }
    double xMax() const { return Nhigh + 0.5; }
    double yMin() const { return Zlow; }
    double yMax() const { return Zhigh + 0.2; }
    // A cell of nucleus (N, Z), the ranges widened to hold it.
    void Add(double N, double Z, double v);
};

// The chart of the quantity over the run's list. progress (may be empty) gets the share walked, 0..99 %.
EvaporationChart EvaporationChartOf(const ManagementAbrationAblation& run, EvaporationChartQuantity quantity,
                                    const Celement& initial, const std::function<void(int)>& progress = {});
// The chart in a plot: frame (value-scaled y mode 2), cells, axis titles, chain kinds and the bands at the
// initial nucleus. The chart background of known nuclei is left to the caller (it needs the status grids).
void ApplyEvaporationChart(TMyPlot& plot, const EvaporationChart& chart);

// One panel of the excitation plot.
struct ExcitationPanel {
    std::string title;
    std::string xTitle = "Excit.energy [MeV]";
    std::string yTitle = "d(CS)/d(E) [mb/MeV]";
    std::vector<const distribution2*> curves;   // owned by the run
    std::vector<std::string> legends;
    double xMin = 0.0, xMax = 1.0, yMin = 1e-3, yMax = 1.0;   // an empty panel keeps these
    bool band = false;
    double bandCentre = 0.0, bandHalfWidth = 0.0;
    bool lastFlag = false;                       // the last argument of the distributions' display
};
inline constexpr const char* kExcitationNotCalculated = "Cross sections for this isotop have not been calculated!";
// The four panels from the distributions the run kept of its watched nucleus (absent ones are skipped).
std::array<ExcitationPanel, 4> EvaporationExcitationPanels(EvaporationRun& run);
// The panel in a plot: frame (y mode 0), curves of weight 1, axis titles, panel title and band.
void ApplyExcitationPanel(TMyPlot& plot, const ExcitationPanel& panel);

// What the label lines are made of.
struct EvaporationLabelInputs {
    int mode = 0;
    std::string initialName;        // plot-label form
    std::string targetName;         // the target material's main ingredient
    std::string listName;           // the input list's name without folder
    double lower = 0.0, upper = 0.0, initialCS = 0.0;
    s_pickup_statistics statistics;   // of the input list
    std::string fusionSummary;      // mode 0: the fusion line of the window and cross section
    std::string reactionSummary;    // mode 1: the excitation model's line
    std::string evaporationSummary; // the evaporation line (reaction summary of kind 7)
};
std::array<std::string, 3> EvaporationPlotLabels(const EvaporationLabelInputs& in);

} // namespace zefo
