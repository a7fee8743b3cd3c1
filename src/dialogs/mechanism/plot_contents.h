#pragma once
// The contents of the plot windows of the evaporation and excitation-energy dialogs, computed without Qt:
// each window is a title, up to three labels and plots placed in thousandths of the window, each plot with
// its frame, axis titles, curves (owned here) and bands. The windows only draw what these say.
#include "numerics/distribution.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
struct DecayWidthSettings;
struct LevelDensitySettings;

struct PlotBand {
    double centre = 0.0;
    double halfWidth = 0.0;
};

struct PlotCurve {
    int values = 0;            // index into PlotWindowContents::curves
    std::string legend;
    double weight = 1.0;
};

struct PlotPanelContents {
    std::string title;
    double left = 0, top = 1000, right = 1000, bottom = 0;   // thousandths of the window
    int yScaleMode = 0;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    bool yLog = false;
    std::string xTitle, yTitle;
    std::array<int, 4> display{1, 1, 1, 0};   // legend mode, coloured, curve mode, markers
    std::vector<PlotCurve> curves;
    std::optional<PlotBand> xBand, yBand;
};

struct PlotWindowContents {
    std::string title;
    std::array<std::string, 3> labels;
    std::vector<PlotPanelContents> panels;
    std::vector<distribution> curves;   // the values the panels' curves point to
};

// Level density, level-density parameter and temperature of the nucleus from 0.1 to 600 MeV (600 bins,
// 601 points) for the state-density models A (equidistant), B (with pairing) and C (with pairing and shell
// corrections), in manual mode whatever the settings say; after A. V. Ignatyuk et al. as used by
// Nucl. Phys. A 543 (1992) 517. Bands: the pairing shift between the ground state and
// the saddle point on all three, the break-up temperature +/- 2 diffuseness on the temperature plot.
PlotWindowContents LevelDensityPlotContents(const DecayWidthSettings& settings, const Celement& nucleus,
                                            const std::string& nucleusName);

// Decay widths of the enabled channels of the nucleus from 0 to 600 MeV (601 points): the branching ratios
// and the widths, with bands at ratio 1 and between the lowest separation energy and the lowest threshold.
// surfaceGamma: the user's surface energy coefficient (MeV/fm^2), geometricCorrection its switch, for the
// label.
PlotWindowContents DecayWidthPlotContents(const DecayWidthSettings& settings, const Celement& nucleus,
                                          const std::string& nucleusName, double surfaceGamma,
                                          int geometricCorrection);

inline constexpr int kLevelDensityBins = 600;
inline constexpr double kLevelDensityMaxEnergy_MeV = 600.0;

struct ExcitationContext;
struct ExcitationWorkingValues;
struct FusionSettings;

// The excitation-energy window of the prefragment of the nucleus: the four models' distributions at the
// nucleus, and over the prefragment masses 1 .. Ap - 1 (charge: the most probable one) each model's mean
// excitation and temperature, every model as the abrasion-ablation calculation takes it with the working
// values (ExcitationSettingsOf: the hole-energy models with the spectator's friction on top, thermalized
// with the fireball's switch), so that the chosen model's curve meets "Excitation Energy in the code";
// the geometrical abrasion cross sections with and without the corrections, the impact parameters and the
// angular momenta they carry. Needs a beam and a target in the context; the fireball's correction switch
// is back as it was afterwards. title: the window's title.
PlotWindowContents ExcitationEnergyPlotContents(const ExcitationContext& context,
                                                const LevelDensitySettings& levelDensity,
                                                const FusionSettings& fusion, const Celement& nucleus,
                                                const ExcitationWorkingValues& working, const std::string& title);

// The legends of the four models in the distribution plot.
inline constexpr const char* kExcitationModelLegends[4] = {
    "0 - J.W.Wilson et al., NIM B18 (1987) 225-231", "1 - J.-J.Gaimard, K.-H.Schmidt, NPA531(1991)709",
    "2 - Parametrized Gaussian distribution", "3 - Exponential excitation-energy distribution"};

} // namespace zefo
