#pragma once
// What the stripper-foil lifetime calculator shows in its cells: the texts of its edit cells from the
// settings, and the texts of its result cells, spot labels and the visibility of its pulse, rotation and
// spot controls from one FoilLifetimeCalculation. Numbers go through the cells' printf formats; "tidied"
// ones then through FormatNumberText. A value that is not a finite number shows as 0, so that nothing the
// models divide by zero (a beam without intensity, a spot without flux) reaches a cell as inf or NaN.
#include <string>
#include <utility>
#include <vector>

namespace zefo {

class FoilLifetimeCalculation;
struct FoilLifetimeSettings;

// Control ids of the calculator that carry data.
enum FoilCellId : int {
    kFoilProjectileName = 7320, kFoilElementName = 7321,
    kFoilEnergy = 7340, kFoilIntensity = 7341, kFoilThickness = 7342,
    kFoilStructure0 = 9511,                       // 9511..9514
    kFoilPulseLength = 9701, kFoilRepetitionRate = 9704,
    kFoilRotationRadius = 9710, kFoilRotationFrequency = 9711,
    kFoilReducedRate = 9720, kFoilReducedPulse = 9721,
    kFoilShape0 = 9516,                           // 9516..9518
    kFoilSpotValueX = 9560, kFoilSpotValueY = 9561, kFoilSpotArea = 9562,
    kFoilSpotLabelX = 9563, kFoilSpotLabelY = 9564, kFoilSpotAreaLabel = 9565, kFoilSpotUnitX = 9570,
    kFoilPowerLost = 9505, kFoilPowerDensity = 9509, kFoilCentralFlux = 9503, kFoilFluxDensity = 9504,
    kFoilDutyPercent = 9502,
    kFoilInitialTemperature = 9538, kFoilEpsilon = 9540, kFoilDisplacementEnergy = 9541,
    kFoilK1 = 9551, kFoilK2 = 9552, kFoilUseK1Function = 9621, kFoilK10 = 9622, kFoilK11 = 9623,
    kFoilK1Hint = 9624,
    kFoilCapacity0 = 9591,                        // 9591, 9592
    kFoilCapacityConstant = 9593,
    kFoilAlphaPulsed = 9579,
    kFoilPlotMode0 = 9585,                        // 9585..9589
    kFoilRiseTime = 9596, kFoilRange = 9597, kFoilFallTime = 9598, kFoilPlateauTime = 9599,
    kFoilTemperatureLegend = 9539,
    kFoilDisplacementRate = 9542, kFoilWarmUpTemperature = 9543,
    kFoilDamageSeconds = 9544, kFoilDamageHours = 9545,
    kFoilAlphaStationary = 9580, kFoilZefoCoef = 9584,
    kFoilSublimationSeconds = 9582, kFoilSublimationHours = 9581,
    kFoilFileName = 9610,
};

using FoilCellTexts = std::vector<std::pair<int, std::string>>;

// The fifteen edit cells as the settings fill them (the k1 cell with foil_k1).
FoilCellTexts FoilEditCellTexts(const FoilLifetimeSettings& settings);

// The names and texts of the beam and foil that the cells show beside the numbers.
struct FoilCellNames {
    std::string projectile;     // 7320
    std::string foilElement;    // 7321
    std::string intensity;      // 7341
    std::string thickness;      // 7342
    std::string currentFile;    // the current ".foil" file (path)
};

struct FoilResultCells {
    FoilCellTexts texts;        // in the order of the update
    // False for a Gaussian spot without radius: only the spot's radius and labels were updated, the other
    // cells keep what they showed.
    bool complete = true;
    // The k1 cell gets the k1(Z) value (the function is in use).
    bool k1FromFunction = false;
    bool pulseControls = false;      // 9701..9706: a pulsed beam
    bool rotationControls = false;   // 9710..9715: a rotating target
    bool reducedControls = false;    // 9720..9725: any structure but the stationary beam
    bool spotValueX = false;         // 9560, 9563, 9570: the uniform shapes
    bool radiusButton = false;       // 9508: the Gaussian spot
};

// The texts of one update of the calculator from the calculation's last Recalculate.
FoilResultCells FoilResultCellTexts(const FoilLifetimeCalculation& calculation, const FoilCellNames& names);

// The text one cell of texts holds, "" when absent (for tests and the window's look-ups).
std::string FoilCellText(const FoilCellTexts& texts, int id);

} // namespace zefo
