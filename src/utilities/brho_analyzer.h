#pragma once
// Plane geometry of a bending element (magnetic dipole or electrostatic deflector) followed by an optional
// straight drift: nine rays (three momenta by three entry positions) traced as circle arcs, their shifts
// from the central trajectory at the end of the dipole or of the drift, the local rigidity dispersion, and
// the curves and labels of the plot. First-order sector geometry: a ray entering dx above the central
// circle leaves the exit edge shifted by dx cos(angle) (Wollnik, Optics of Charged Particles, ch. 4).
//
// Coordinates: the central trajectory is the circle of radius R around the origin; every arc enters at
// the top, at (0, entry height), moving in +X and bending clockwise. Polar angles are measured from +X, so
// the entry sits at 90 degrees and the dipole's exit at 90 - angle degrees. Lengths in m, shifts in mm.
#include <string>
#include <vector>

namespace zefo {

// Shift given to an arc that does not reach its end point.
constexpr double kAnalyzerNoShift = -777.0;

struct s_analyzer_arc {
    double r = 0.0;            // radius, m
    double exit_angle = 0.0;   // degrees swept from the entry
    double cx = 0.0, cy = 0.0;
    double entry_x = 0.0, entry_y = 0.0;
    double exit_x = 0.0, exit_y = 0.0;
    double shift = 0.0;        // mm; kAnalyzerNoShift when the arc does not reach its end
    bool valid = false;
    double exit_slope = 0.0;   // slope of the tangent at the exit point
    double drift_x = 0.0, drift_y = 0.0;
};

// Crossing of the arc with the line y = k x + b; the exit angle starts as the bending angle and becomes
// the swept angle when the line is met. Returns the arc's validity.
bool ArcExitOnLine(s_analyzer_arc& arc, double k, double b, double angle);

// Crossing of the exit tangent with the line y = k x + b2; invalid when the two are parallel.
bool DriftEndOnLine(s_analyzer_arc& arc, double k, double b2);

// The bending angle as calculated: reduced below 360, and kept 0.01 away from 0, 90, 180, 270 and 360
// where the exit line would be vertical or horizontal.
double FoldAnalyzerAngle(double angle);

struct AnalyzerCurve {
    std::string name;
    std::vector<double> x, y;
};

struct AnalyzerPlot {
    std::string title;                  // "Brho Analyzer" or "Erho Analyzer"
    std::vector<AnalyzerCurve> curves;  // outline, central line, the nine rays
    double xmin = 1e50, xmax = -1e50, ymin = 1e50, ymax = -1e50;
    std::string labels[3];
};

class BrhoAnalyzer {
public:
    // Geometry and beam, as typed.
    double angle = 45.0;          // degrees
    double radius = 3.0;          // R, m
    double plot_dr = 0.1;         // dR of the plot circles, m
    double dp_percent = 0.0;      // dP/P, %
    double dx_mm = 0.0;           // dX, mm
    double drift_length = 1.0;    // L, m
    bool magnetic = true;
    bool use_drift = false;

    // Beam (set by SetBeam).
    double ion_mass = 1.0, charge = 1.0;
    double beam_brho = 0.0;       // Tm
    double beam_erho = 1e-5;      // V
    double erho_spread_plus = 0.0, erho_spread_minus = 0.0;   // %

    // Element settings: Brho_0 (Tm), B_0 (T), Erho_0 (V), E_0 (kV/m).
    double settings[4] = {0.0, 0.0, 0.0, 0.0};

    // Results of the last Calculate.
    s_analyzer_arc rays[3][3];    // by momentum (-dP, 0, +dP), then entry (-dX, 0, +dX)
    s_analyzer_arc circles[3];    // radii R - dR, R, R + dR
    double exit_k = 0.0, exit_b = 0.0;
    double used_angle = 45.0;     // the folded angle
    bool computed = false;
    bool has_dispersion = false;
    double brho_dispersion = 0.0, erho_dispersion = 0.0;   // mm/%

    // Beam rigidities and E-rho spread from the energy per nucleon, ion mass and charge state.
    void SetBeam(double energy_per_nucleon, double mass, double q);
    // Takes the setting typed at index (0 Brho_0, 1 B_0, 2 Erho_0 in V, 3 E_0) and derives the others.
    void SetSetting(int index, double value);
    // Traces the rays; false (and no result) when B_0 or E_0 is not positive.
    bool Calculate();

    // "%7.3g" of the shift (tidied), "%.2f" below 1e-4 in magnitude, "---" for an arc that missed.
    static std::string ShiftText(const s_analyzer_arc& ray);
    // "%.2f" of a dispersion, "---" when none applies.
    std::string BrhoDispersionText() const;
    std::string ErhoDispersionText() const;

    // Curves, ranges and labels of the last calculation (empty before one).
    AnalyzerPlot Plot() const;
};

} // namespace zefo
