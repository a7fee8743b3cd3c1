#pragma once
// Solid angles of acceptance cones, shared by the acceptance dialogs and the calculators. Solid angles in
// msr, angles in radians.

namespace zefo {

// Solid angle of a cone of half-angle x: 2 pi (1 - cos x) x 1000 msr.
double SolidAngleCone(double halfAngle_rad);
// The half-angle of a cone of that solid angle: acos(1 - omega / (2 pi)), the argument kept in [-1, 1]
// (4 pi sr or more gives pi).
double ConeAngleFromSolidAngle(double omega_msr);

} // namespace zefo
