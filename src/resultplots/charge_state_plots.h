#pragma once
// Charge states after a material of the line, against the fragment's energy per nucleon behind it:
// - the charge distributions plot: the equilibrium fraction of every charge state against energy (the
//   bare ion and as many further charge states as carry weight), and beside it the fractions at the
//   fragment's mean energy according to each of the six charge-state models;
// - the mean charge plot: the mean ionic charge against energy of each of the six models.
// Both put the fragment's own energy distribution behind the material (from the block's momentum
// distribution after a transport) on the same energy axis, so that the user sees which part of the curves
// the fragment reaches. The curves are computed here without windows; resultplots/ui builds the window.
//
// Energy grid: M = max(B, 256) (distributions) or max(B, 128) (mean charge) bins with B the bin count of the
// line's distributions; from 0.001 MeV/u to 1.5 times the beam energy in steps of at least 0.01 MeV/u.
#include "numerics/distribution.h"
#include "resultplots/distribution_plots.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
class Compound;
struct Options;

inline constexpr int kChargeDistributionMinBins = 256;
inline constexpr int kMeanChargeMinBins = 128;
inline constexpr int kChargeStateModels = 6;

struct ChargeEnergyGrid {
    static constexpr double kStart_MeVu = 0.001;
    int bins = 0;            // M: the grid has M + 1 points
    double step_MeVu = 0.0;
    double top_MeVu = 0.0;   // M x step + 0.001
    double energy(int j) const { return j * step_MeVu + kStart_MeVu; }
};
// The grid for B line bins, at least minimumBins, up to 1.5 times the beam energy (MeV/u).
ChargeEnergyGrid ChargeStateEnergyGrid(int lineBins, int minimumBins, double beam_MeVu);

// Legend of model c ("0-Winger" ... "5-Schiwietz").
const char* ChargeStateModelName(int c);

// "; outside their range: 2-Shima, 5-Schiwietz" naming the models made for other energies than E (MeV/u),
// for the title of the plot that compares them at E; empty when E suits every model.
std::string OutsideTheirRangeText(double E_MeVu);

// How many charge-state curves the distributions plot shows, from their weights (weight i: 100 x the
// largest fraction of charge Z - i): all Z, unless after a weight above 0.1 the first i above 2 with a
// weight below 0.1 ends them at K = i.
int ShownChargeStateCurves(const std::vector<double>& weights);

// One plot of the window.
struct ChargeStatePanel {
    std::string title;
    PlotFrame frame;
    int yMarginMode = 0;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool yLog = false;
    int legendMode = 1;
    bool colored = true;
    int curveMode = 1;
    bool markers = false;
    std::vector<distribution> curves;
    std::vector<std::string> legends;
    std::vector<double> weights;   // also the drawn scale; 0 hides a curve
    std::string xTitle, yTitle;
    double xBandHalfWidth = 0.0, xBandCentre = 0.0;
    double yBandHalfWidth = 0.0, yBandCentre = 0.0;
};

struct ChargeStatePlotModel {
    std::string windowTitle;
    std::vector<ChargeStatePanel> plots;
    std::array<std::string, 3> labels;
    ChargeEnergyGrid grid;
    double meanEnergy_MeVu = 0.0;   // where the models are compared (distributions plot)
    int shownCurves = 0;            // K of the distributions plot
};

// What the commands found before computing: the fragment (with its charge states), the chosen block's
// name and material, the block's momentum distribution behind it after the transport (null: none), whether
// the fragment got through, and the beam and target texts of the labels.
struct ChargeStatePlotInput {
    const Celement* fragment = nullptr;   // a Creglage for the label with charge states
    std::string blockName;
    const Compound* material = nullptr;
    const distribution* momentum = nullptr;
    bool transmitted = false;
    double beam_MeVu = 0.0;
    std::string beamLabel;     // the projectile with its energy
    std::string targetLabel;   // the target's formula with its thickness
    int lineBins = 64;
};

// progress gets the percentage before each grid point (and each model); options: the options in force,
// whose [Mechanism] "ChargeState" is set to each model in turn and put back.
ChargeStatePlotModel ComputeChargeDistributions(const ChargeStatePlotInput& input, Options& options,
                                                const std::function<void(int percent)>& progress);
ChargeStatePlotModel ComputeMeanChargePlot(const ChargeStatePlotInput& input, Options& options,
                                           const std::function<void(int percent)>& progress);

} // namespace zefo
