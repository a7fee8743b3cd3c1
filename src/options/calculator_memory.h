#pragma once
// What the fission and calculator windows keep between calls for the program's run: plain values that no
// option, configuration or document file holds, so every run starts from these defaults.
namespace zefo {

// The choice of the fission-fragment excitation-function plot: curveMode 0 one curve per isotope of the
// setting fragment's element, else four curves of the setting fragment with different model switches;
// isotopeCount the isotopes asked for with curveMode 0 (0: up to 100).
struct FragmentExcitationChoice {
    int curveMode = 0;
    int isotopeCount = 0;
    bool operator==(const FragmentExcitationChoice&) const = default;
};

// The comment lines, data rows and all lines of the last differential cross-section file read; -1 until a
// file is read after the dialog's set-up, 0 after its Clear.
struct DifCSLineCounts {
    int comments = -1;
    int rows = -1;
    int lines = -1;
    bool operator==(const DifCSLineCounts&) const = default;
};

// The kinematics calculator's set-up: the angles that place both detectors, their sizes and distances, and
// the choices of its radio buttons. All calculator windows share it; angles in degrees, lengths in cm.
struct s_monitor_settings {
    double fragmentCmAngle = 50.0;
    double residueCmAngle = 130.0;
    double fragmentHeight = 2.0;
    double fragmentWidth = 1.0;
    double fragmentDistance = 100.0;
    double fragmentLabAngle = 5.0;
    double residueHeight = 2.0;
    double residueWidth = 1.0;
    double residueDistance = 100.0;
    double residueLabAngle = 5.0;
    int searchDirection = 0;   // 0 from 0 degrees up, 1 from 180 degrees down
    int setupMode = 0;         // the input angle: 0 CM of C, 1 CM of D, 2 lab of C, 3 lab of D
    int reactionType = 1;      // 0 two-body, 1 scattering, 2 break-up
    int particle = 0;          // 0 heavy ion, 1 neutron, 2 gamma
    int plotEnergy = 1;        // 0 after the reaction, 1 at the entrance of the detectors
    int reactionPlace = 0;     // 0 entrance, 1 middle, 2 exit of the target
    double sourceEnergy = 10.0;      // MeV, neutron or gamma source
    double sourceIntensity = 1e10;   // counts per second
    bool operator==(const s_monitor_settings&) const = default;
};

// The range optimiser's settings for the program's run (no file keeps them). Thickness along the beam in
// the degrader material's current unit, angles in degrees, wedge angles in mrad.
struct s_range_optim {
    int stragglingImplementation = 1;   // 0 convolution with a gaussian, 1 sum of N gaussians
    int varyingParameter = 1;           // 0 the degrader's thickness, 1 its inclination angle
    int autoTune = 1;                   // 1: retune the optical blocks between degrader and stopper
    int mode = 0;                       // 0 one-dimensional, 1 with the wedge angle as second axis
    int steps = 180;                    // intervals of the degrader scan (points = steps + 1)
    int wedgeSteps = 15;                // intervals of the wedge-angle scan
    double thicknessMin = 0.0;
    double thicknessMax = 0.0;
    double angleMin_deg = 0.0;
    double angleMax_deg = 45.0;
    double wedgeMin_mrad = -5.0;
    double wedgeMax_mrad = 5.0;
    bool operator==(const s_range_optim&) const = default;
};

// What the evaporation calculator's decay-channel chart shows. channel 0..9 the decay modes 1n, 2n, 1p, 2p,
// alpha, d, t, 3He, fission, break-up, 10 the initial cross section; quantity 0 S parent, 1 S residue,
// 2 S evap, 3 (So total) evap; mode 0 absolute values, 1 a ratio to reference 0 S parent, 1 Si total,
// 2 Sr total, 3 So total.
struct s_decay_channel_choice {
    int channel = 0;
    int quantity = 1;
    int mode = 0;
    int reference = 0;
    bool operator==(const s_decay_channel_choice&) const = default;
};

struct CalculatorMemory {
    // The fission-fragment plots' normalisation: 0 yields of a total fission cross section of 1 mb, 1 yields
    // weighted with the fission de-excitation channel of the electromagnetic excitation.
    int FissionPlotNormalization = 1;
    FragmentExcitationChoice FragmentExcitationPlotChoice;
    // The angular momentum (hbar) at which the fission-barrier dialog shows the barriers beside L = 0.
    int BarrierAngularMomentum = 10;
    DifCSLineCounts DifCSFileLineCounts;
    // 1: the evaporation calculator names its output files after its input list (set by the list-file
    // dialog's OK).
    int EvaporationAutoRename = 0;
    // The column layout of the error-of-mean calculator's data files: 0 X, Y, dY; 1 X, dX, Y, dY.
    int ErrorOfMeanFormat = 0;
    s_monitor_settings MonitorSettings;
    // 1 while the user cross-section values dialog is open: the range question of an evaporation run then
    // offers no typed cross section of its own.
    int CrossSectionValuesOpen = 0;
    // The physical calculator's Brho (T m): shown when it opens, stored when it closes.
    double PhysicalCalculatorBrho = 1.0;
    s_range_optim RangeOptim;
    // The decay-channel analysis's choice: every opening starts from the last one, also after Cancel.
    s_decay_channel_choice DecayChannelChoice;
    bool operator==(const CalculatorMemory&) const = default;
};

} // namespace zefo
