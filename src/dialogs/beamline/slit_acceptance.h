#pragma once
// What the slits and the angular acceptance of a block let through in momentum, and the solid angle of the
// angular acceptance: the figures of the acceptance dialog. Widths in mm, angles as half-angles in mrad,
// dispersions in mm/% and mrad/%, momentum acceptances in %, solid angles in msr.

namespace zefo {

// The full momentum spread (%) that a slit of width w passes at a position dispersion D: |w / D|, at most
// 100; 100 when D vanishes (|D| < 1e-10).
double SlitMomentumAcceptance(double width_mm, double dispersion_mmPerPercent);
// The same for an angular acceptance of half-angle h at an angular dispersion D: |2h / D|, at most 100.
double AngularMomentumAcceptance(double halfAngle_mrad, double dispersion_mradPerPercent);
// Solid angle of the angular acceptance h x v: the elliptical cone, times 4/pi for a rectangle (shape 0)
// while both half-angles stay below pi/4.
double AcceptanceSolidAngle(double h_mrad, double v_mrad, int shape);

} // namespace zefo
