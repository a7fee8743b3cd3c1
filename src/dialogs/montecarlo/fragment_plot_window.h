#pragma once
// The kinematics calculator's side of the two-body and fission fragment scatter plot: what it hands over
// (its readiness, its reaction, the beam) and the texts of the plot window made after the dialog: title,
// the three labels, the axis titles of the chosen plane and the bands at 90 and 180 degrees.
#include <string>

namespace zefo {

class Compound;
class ReactionCinematiqueDistribution;
struct s_kinematics_plot_settings;

// What the kinematics calculator holds for the plot.
struct FragmentCalculatorData {
    enum BeamKind { kHeavyIon = 0, kNeutron = 1, kGamma = 2 };
    bool reactionReady = false;            // the two readiness flags: a complete reaction is set up
    bool productsReady = false;
    const ReactionCinematiqueDistribution* kinematics = nullptr;   // not owned
    std::string label;                     // the reaction text
    int mode = 0;                          // 2: break-up of the projectile
    int beamKind = kHeavyIon;
    double beamEnergy = 0.0;               // MeV, the energy of a neutron or gamma beam
    double projectileEnergy_MeVu = 0.0;    // of a heavy-ion beam
    const Compound* targetCompound = nullptr;   // not owned; may be null

    bool Complete() const { return reactionReady && productsReady && kinematics; }
    // The energy the copy of the reaction is filled at.
    double PlotEnergy() const { return beamKind == kHeavyIon ? projectileEnergy_MeVu : beamEnergy; }
};

struct FragmentBand {
    bool on = false;
    double halfWidth = 0.0;
    double centre = 0.0;
};

struct FragmentPlotWindowTexts {
    std::string title;
    std::string labels[3];
    const char* xTitle = "";
    const char* yTitle = "";
    FragmentBand xBand, yBand;
};

// kinematics: the dialog's copy after OK (its final nuclei evaporated).
FragmentPlotWindowTexts FragmentPlotTexts(const FragmentCalculatorData& calculator,
                                          const ReactionCinematiqueDistribution& kinematics,
                                          const s_kinematics_plot_settings& options);

} // namespace zefo
