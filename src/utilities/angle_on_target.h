#pragma once
// Settings of the two magnets in front of the ZEFO3 target ("DP2" and "22 (M)") that put a beam of
// rigidity Brho on the target at a given angle: their angles, fields and currents from the magnets'
// measured calibrations.

namespace zefo {

struct AngleOnTarget {
    double dp2_angle = 0.0;    // degrees
    double dp2_field = 0.0;    // kG
    double dp2_current = 0.0;  // A
    double m22_angle = 0.0;    // degrees
    double m22_field = 0.0;    // kG
    double m22_current = 0.0;  // A
};

AngleOnTarget AngleOnTargetFor(double brho_tm, double theta_deg);

} // namespace zefo
