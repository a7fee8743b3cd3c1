#pragma once
// The settings of the two-body and fission fragment scatter plot: made by its dialog, kept for the program's
// run (never saved) and copied into the plot's event source.

namespace zefo {

// The choices of the fragment plot dialog: the plane, the acceptances, the spreads and the switches. The
// dialog's TKE source (0 from systematics, 1 as set in the kinematics calculator) is dialogOption1; the
// plotted fragment (0 the excited fragment, 1 the expected final one) is detectorMode; the target thickness
// flag is targetMode; the broadenings it computes are energyResolution and angleResolution.
struct s_kinematics_plot_settings {
    int plotKind = 7;                        // the plane, see the kind table
    double acceptanceX = 3000.0;             // half-width of the angular gate in x, mrad
    double acceptanceY = 3000.0;             // half-width of the angular gate in y, mrad
    double beamEnergySpread = 0.0;           // sigma of the beam energy, MeV/u
    double energyResolutionNoTarget = 0.1;   // sigma of the fragment energy without target mode, MeV/u
    double acceptanceXSpread = 0.5;          // sigma with which the x gate half-width is drawn, mrad
    double acceptanceYSpread = 0.5;          // the same for y
    double beamAngleX = 0.0;                 // sigma of the beam angle in x, mrad
    double beamAngleY = 0.0;                 // sigma of the beam angle in y, mrad
    double energyWindowCentre = 0.0;         // centre of the energy window, MeV/u; 0: no window
    double energyWindowPercent = 1000.0;     // half-width of the energy window, percent of its centre
    int gateShape = 1;                       // 1 rectangle, otherwise ellipse
    int targetMode = 0;                      // 1: the reaction happens at a random depth of the material
    int dialogOption1 = 0;                   // the dialog's TKE source: 0 systematics, 1 manual
    int detectorMode = 0;                    // 1: the expected final fragment is plotted: apply resolutions,
                                             // gates and the energy window
    int dialogOption2 = 0;
    int dialogOption3 = 0;
    double energyResolution = 0.0;           // detector energy sigma, MeV/u
    double angleResolution = 0.0;            // detector angle sigma, mrad
    double excitation1 = 0.0;                // excitation energies of the two products (MeV), filled by the
    double excitation2 = 0.0;                // plot object

    bool operator==(const s_kinematics_plot_settings&) const = default;
};

} // namespace zefo
