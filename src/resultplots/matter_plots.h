#pragma once
// Matter plots: a property of an ion's passage through a material against its energy per nucleon, one curve
// per physics model, so that the models can be compared on one plot. The range and stopping-power plots use
// the 268 energies of the range tables, 0.001 to 50000 MeV/u; the other two a logarithmic grid of n + 1
// energies (n: the default point count of distributions):
// - the range plot: the range in the four stopping models, the range straggling of two methods and the
//   lateral range of three, in the material's thickness unit (micron or mg/cm2);
// - the stopping-power plot: the four models and the electronic and nuclear parts of the Ziegler model, in
//   MeV per micron or per mg/cm2;
// - the equilibrium-thickness plot, 1 to 2000 MeV/u: the thickness after which the charge states reach
//   equilibrium by the "Charge" and "GLOBAL" models, in the material's unit (0 where a model has no value);
// - the angular-straggling plot, 0.03 to 1000 MeV/u: the plane straggling angle (mrad) behind 1 mg/cm2 by
//   the three methods.
// A computed value below 0 is stored as 0. The plot window shows what MatterPlot holds (resultplots/ui).
#include "numerics/distribution2.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
class Compound;
struct s_option;

enum class MatterPlotKind { Range, StoppingPower, EquilibriumThickness, AngularStraggling };

// Everything the plot window of a matter plot shows.
struct MatterPlot {
    int graphKind = 8;
    std::string title;
    std::vector<distribution2> curves;          // x: energy, MeV/u
    std::vector<std::string> legends;
    std::vector<double> weights;                // 1 each: every curve is shown
    // The frame: the y-margin mode, the ranges and the logarithmic axes.
    int yMarginMode = 1;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool xLog = false, yLog = false;
    // The display settings of the curves.
    int legendMode = 1;
    bool colored = true;
    int curveMode = 1;
    bool markers = false;
    std::string xTitle = "Energy (MeV/u)";
    std::string yTitle;
    std::array<std::string, 3> labels;          // label lines 0..2; empty: not set
};

// "Plot <ion> range in <material>", "Plot <ion> energy loss (dE/dX) in <material>", ...: the ion's name in
// plot markup, the material's formula text.
std::string MatterPlotTitle(MatterPlotKind kind, const Celement& ion, const Compound& material);

// The curves, frame and texts of the plot of the ion in the material, in the material's current thickness
// unit. progress gets the percentage done before each curve (before each point of each curve for the
// equilibrium thickness). option: the options in force, which the physics reads; the range plot changes
// their stopping and straggling models for its curves and puts them back before it returns. points: the
// intervals n of the logarithmic grid (at least 1).
MatterPlot ComputeMatterPlot(MatterPlotKind kind, const Celement& ion, const Compound& material,
                             s_option& option, int points, const std::function<void(int percent)>& progress);

// n + 1 energies from low to high, each the one before times (high / low)^(1/n).
std::vector<double> LogarithmicEnergyGrid(double low, double high, int n);

} // namespace zefo
