#pragma once
// The dose the primary beam deposits in the target: the beam power lost in the target, spread over the
// beam spot and the target mass under it, over an exposure time. The spot is a round 2D Gaussian (the
// area holding a chosen percentage of the beam), a uniform ellipse or a uniform rectangle of the beam's x
// and y half-widths.
namespace zefo {

enum DoseSpotShape : int { kSpotGaussian = 0, kSpotEllipse = 1, kSpotRectangle = 2 };

// The dose dialog's settings, kept for the program's run.
struct AbsorbedDoseSettings {
    int shape = kSpotGaussian;
    double beamPercent = 68.0;     // % of the beam in the Gaussian's interaction area
    double exposure_h = 24.0;      // hours
    bool operator==(const AbsorbedDoseSettings&) const = default;
};

struct AbsorbedDose {
    double first_mm = 0.0;         // ellipse: x semi-axis; rectangle: width 2x; Gaussian: 0 (not shown)
    double second_mm = 0.0;        // ellipse: y semi-axis; rectangle: height 2y; Gaussian: sigma
    double area_mm2 = 0.0;
    double fraction = 0.0;         // of the beam within the area
    double percentUsed = 0.0;      // the Gaussian's percentage after the range correction
    double mass_kg = 0.0;          // target mass under the area, before any floor
    double dose_Gy = 0.0;
    // The dose means something: the fraction is above 0.001 and at most 1, and there is mass under the
    // spot (at least 1e-20 kg). Else the dialog shows "---" for the dose and the areas.
    bool valid = false;
};

// shape: DoseSpotShape; x, y: the beam's half-widths (mm); sigma: the Gaussian's reduced sigma (mm);
// percent: of the beam in the Gaussian's area, outside 0.1 < percent <= 99.9 taken as 0.1; P: the power
// lost in the target (kW); t: the target's tilted areal thickness (mg/cm2).
AbsorbedDose ComputeAbsorbedDose(int shape, double x_mm, double y_mm, double sigma_mm, double percent,
                                 double exposure_h, double P_kW, double t_mgcm2);

// The round Gaussian's reduced sigma for half-widths x and y: sqrt(x y), 0 when x y is 0.
double ReducedSigma_mm(double x_mm, double y_mm);

} // namespace zefo
