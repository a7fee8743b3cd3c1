#pragma once
// The three plot windows of the stripper-foil lifetime calculator, as data: frames, curves with their
// names and weights, drawing options, bands, titles and the window's three labels, built from the
// calculator's last FoilLifetimeCalculation::Recalculate.
// - Radiation damage: lifetime and stationary temperature against log10 of the current density j
//   (puA/cm2, -1 .. 6, 61 points) for five standard ions and the projectile (unless it is one of them);
//   the lifetimes are drawn with weight 1 / duty factor.
// - Stationary sublimation: the calculator's thickness history, the lifetime against the emissivity
//   (51 points, 0.01 .. 1) and against log10 j (256 bins, -2 .. 6).
// - Pulsed sublimation: temperature, deposited power and areal density over the pulsed simulation's time
//   (at most 10000 stored points).
// Where the beam has no central flux (no intensity, no spot) the scans over j cannot be scaled: they stay
// empty and no band is drawn at log10 of that flux; no curve point or range is inf or NaN.
#include "base/result.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Compound;
class Cproj;
class FoilLifetimeCalculation;
struct NuclearData;
class UserHooks;
struct FoilBeamInputs;
struct Options;

struct FoilPlotPanel {
    // Place in thousandths of the window: left, top, right, bottom.
    std::array<double, 4> place{0.0, 1000.0, 1000.0, 0.0};
    int yScaleMode = 1;
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    bool yLog = false, autoRange = true, xLog = false;
    std::vector<distribution> curves;        // regular x
    std::vector<distribution2> tabulated;    // explicit x (the pulsed window)
    std::vector<std::string> names;
    std::vector<double> weights;             // a curve is drawn with its values times its weight
    // Drawing options: legend mode, coloured, curve mode, markers.
    int legendMode = 1;
    bool colored = true;
    int curveMode = 1;
    bool markers = false;
    std::string xTitle, yTitle, title;
    double xBandHalfWidth = 0.0, xBandCentre = 0.0;   // no band while the half width is 0
    double yBandHalfWidth = 0.0, yBandCentre = 0.0;
};

struct FoilPlotWindow {
    std::string title;
    std::vector<FoilPlotPanel> panels;
    std::array<std::string, 3> labels;
};

// One ion of the radiation-damage window: its name and its beam through the foil at 1 pnA (rate and power
// scale with the current).
struct FoilDamageIon {
    std::string name;
    int Z = 0;
    double mass_u = 0.0;
    double energy_MeVu = 0.0;
    double energyAfterFoil_MeVu = 0.0;
    double kWPerPnA = 0.0;
    double ppsPerPnA = 0.0;
};

// The standard ions 11B, 20Ne, 40Ar, 58Ni, 78Kr at the projectile's energy per nucleon, then the
// projectile unless its name is one of theirs, each through the foil (first ingredient, thickness along
// the beam) by the range tables.
std::vector<FoilDamageIon> FoilDamageIons(const Options& options, NuclearData& data, const Cproj& projectile,
                                          const Compound& foil);
// The same from inputs already known (name, Z, mass and energies of each ion at 1 pnA).
FoilDamageIon FoilDamageIonOf(const std::string& name, const FoilBeamInputs& atOnePnA);

// The foil's formula with its thickness in mg/cm2 along the beam, as the labels show it.
std::string FoilPlotFoilText(const Compound& foil);

FoilPlotWindow RadiationDamagePlot(const FoilLifetimeCalculation& calculation,
                                   const std::vector<FoilDamageIon>& ions, const std::string& foilText);

// progress: 0..100 during the scan over j.
FoilPlotWindow StationarySublimationPlot(const FoilLifetimeCalculation& calculation,
                                         const std::string& projectileName, const std::string& foilText,
                                         const std::function<void(int)>& progress = {});

// Runs the pulsed simulation (progress and break key through hooks) and builds its window; refused as
// the simulation refuses.
Result<FoilPlotWindow> PulsedSublimationPlot(const FoilLifetimeCalculation& calculation,
                                             const std::string& projectileName, const std::string& foilText,
                                             UserHooks& hooks);

// Stored points of the pulsed window: min(N, 10000).
int FoilPulsedStoredPoints(int stepBudget);

} // namespace zefo
