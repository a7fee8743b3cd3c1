#pragma once
// The six plot windows of the fusion mechanism dialog as data (no Qt): partial cross sections, barrier
// against L, formation and first-step probabilities, potentials, the potential maps over (R, L) with their
// colour scales, and the Bass fusion cross section. Angular momenta in hbar, energies in MeV, distances in
// fm, cross sections in mb. Plot labels use "~" around subscripts and "$" around superscripts.
#include "dialogs/mechanism/FusionPartialCrossSections.h"
#include "dialogs/mechanism/plot_contents.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zefo {

struct s_option;

// The reaction as the plots read it, with the dialog's L critical and L(Bfis=0).
struct FusionPlotReaction {
    FusionReactionView view;
    int LVanishing = 0;
    std::string projectileName, targetName, compoundName;   // in plot form
    double EperA = 0.0;    // MeV/u
    double Ecm = 0.0;
    double Csum = 0.0;     // Cp + Ct, half-density radii
    double Rint = 0.0;     // interaction radius (Wilcke)
    double Rsum = 0.0;     // Rp + Rt, sharp radii
    double Lsharp = 0.0;   // L of the trajectory that grazes at Rp + Rt
    double VBass = 0.0, RBass = 0.0;   // Bass fusion barrier and its position
    std::function<double(double R)> coulomb;
    std::function<double(double R)> nuclear;                 // by [Fusion] "Potential"
    std::function<double(double R, double L)> centrifugal;
    std::function<double(double R, double L)> total;
    // The barrier of L by the inward scan from 1.3 Rint to Cp + Ct: {value, position}.
    std::function<std::pair<double, double>(int L)> barrierScan;
    // The distance of closest approach at energy E for L.
    std::function<double(double E, int L)> closestApproach;
};

// ReactionLabel: projectile, energy, target, compound and E_CM; with hOmega also ";     h_omega=%.1f".
std::string FusionReactionLabel(const s_option& option, const FusionPlotReaction& r, bool hOmega);
// AngularMomentumLabel: L critical and the two L max; level 1 adds the potential, level 2 the Woods-Saxon
// parameters.
std::string FusionAngularMomentumLabel(const s_option& option, const FusionPlotReaction& r, int level);

PlotWindowContents PartialCrossSectionPlot(const s_option& option, const FusionPlotReaction& r,
                                           const PartialCrossSections& cs);
PlotWindowContents BarrierPlot(const s_option& option, const FusionPlotReaction& r);
PlotWindowContents ProbabilityPlot(const s_option& option, const FusionPlotReaction& r,
                                   const DeexcitationChannels& channels);
PlotWindowContents PotentialPlot(const s_option& option, const FusionPlotReaction& r);

// One run of the Bass model for the plot: its series over R and its results.
struct FusionBassRun {
    std::vector<double> R, crossSection, potential;   // fm, mb, MeV; same points
    double barrier = 0.0, fusionRadius = 0.0, barrierRadius = 0.0, sigma = 0.0;
};
// classical, then quantum-mechanical; the potential is the classical run's.
PlotWindowContents BassPlot(const s_option& option, const FusionPlotReaction& r, const FusionBassRun& classical,
                            const FusionBassRun& quantum);

// The potential maps: cells of 100 R points by the rows L = 0 .. Ltop.
struct FusionMapCell {
    double R = 0.0, halfWidth = 0.0, L = 0.0, value = 0.0;   // value -777: missing, not drawn
};
struct FusionScale {
    double start = 0.0, step = 1.0 / 17.0;   // 17 equal steps from start
};
struct FusionPotentialMaps {
    std::string title = "2D Potential plots as f(R,L) & df(R,L)/dR";
    std::array<std::string, 3> labels;
    double Rmin = 0.0, Rmax = 0.0, step = 0.0, Ltop = 0.0;
    int rows = 0;
    std::vector<FusionMapCell> potential, derivative;   // row by row
    FusionScale potentialScale, derivativeScale;
    double Csum = 0.0, Rint = 0.0, Lcrit = 0.0;
};
constexpr int kFusionMapColumns = 100;
constexpr int kFusionScaleSteps = 17;
// rowDone(row, percent) after each row of L.
FusionPotentialMaps PotentialMaps(const s_option& option, const FusionPlotReaction& r,
                                  const std::function<void(int row, int percent)>& rowDone = {});

} // namespace zefo
