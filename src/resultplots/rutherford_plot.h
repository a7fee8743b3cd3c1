#pragma once
// How the beam is deflected in a layer: the Gaussian angular straggling of the compound, the single
// Rutherford scattering on each of its elements, their envelope, and the energy of the scattered ions,
// with the grazing and kinematic angles and the share of each process. Four plots: the probabilities
// log-log, lin-log, lin-log zoomed onto the straggling core, and the energy after scattering; each marks
// the band from 1.18 sigma (the straggling's half width at half maximum) to the grazing angle.
#include "numerics/distribution.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class Celement;
class Compound;
struct NuclearData;
struct Options;

struct RutherfordPanel {
    std::string title;
    int left = 0, top = 1000, right = 1000, bottom = 0;   // thousandths of the window
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool xLog = false, yLog = false;
    bool energy = false;    // shows the energy curves, else the angle curves
    bool markers = false;   // the last of the four display settings (1, 1, 0, markers)
    std::string xTitle, yTitle;
};

enum class RutherfordNotice { None, NoRutherford, LargeRutherford };

struct RutherfordPlot {
    // Empty when the model could not be built; the message for "Check settings!" then.
    std::string error;
    int status = 0;
    // The used ingredients' Rutherford distributions, the straggling, the final total (degrees; 1/deg).
    std::vector<distribution> angleCurves;
    std::vector<std::string> legends;
    std::vector<distribution> energyCurves;   // MeV/u against degrees, one per used ingredient
    std::vector<int> ingredients;             // the used ingredients' indexes, in order
    double xAll = 0.0, pMax = 0.0, pMin = 0.0, eMin = 0.0, eMax = 0.0, xZoom = 0.0, pZoom = 0.0;
    double bandHalfWidth = 0.0, bandCentre = 0.0;
    std::array<RutherfordPanel, 4> panels;
    std::string label1, label2;   // label 0 is the settings summary
    double tailShare = 0.0;       // R / (R + S)
    RutherfordNotice notice = RutherfordNotice::None;
};

inline constexpr const char* kRutherfordTitle =
    "Angular Straggling & Rutherford scattering probabilities in compound";

// The plots of the ion at energy (MeV/u) through thickness (mg/cm2 along the beam) of the material, angles
// up to 90 degrees in steps of 0.02 degree; energy losses and straggling with the options and the data.
RutherfordPlot ComputeRutherfordPlot(const Options& options, NuclearData& data, const Celement& ion,
                                     double energy_MeVu, const Compound& material, double thickness_mgcm2);

// The information box after the window: caption and text; empty for RutherfordNotice::None.
std::pair<std::string, std::string> RutherfordNoticeText(RutherfordNotice notice);

} // namespace zefo
