#pragma once
// Solid angles of acceptance cones, shared by the acceptance dialogs and the calculators. Solid angles in
// msr; cone angles in radians unless the name says mrad.

namespace zefo {

// A rectangular acceptance of half-angles h x v passes more than the ellipse inscribed in it: the ratio of
// the two areas, 4 / pi. Applied only while both half-angles stay below pi/4, where the small-angle picture
// of the two areas holds.
constexpr double kRectangleToEllipseRatio = 1.273239544735164;
constexpr double kRectangleFactorLimit_rad = 0.7853981633974475;

// Solid angle of a cone of half-angle x: 2 pi (1 - cos x) x 1000 msr.
double SolidAngleCone(double halfAngle_rad);
// The half-angle of a cone of that solid angle: acos(1 - omega / (2 pi)), the argument kept in [-1, 1]
// (4 pi sr or more gives pi).
double ConeAngleFromSolidAngle(double omega_msr);
// Elliptical cone of half-angles a and b (mrad): 2 pi sqrt((1 - cos a)(1 - cos b)) x 1000 msr, each angle
// taken in [0, pi] (a negative angle counts as 0). For a = b it is the circular cone.
double SolidAngleEllipticalCone(double a_mrad, double b_mrad);
// The band of polar angles a - b .. a + b over an azimuth range of 2c (radians):
// |cos(a + b) - cos(a - b)| x 2c x 1000 msr.
double SolidAngleBand(double a_rad, double b_rad, double c_rad);
// The tick spacing (mm) of a slit slider over a half aperture of h mm: 1 below 10 mm, then 2, 5, 10, 20,
// 50 below 20, 50, 100, 200, 500 mm, and 100 from 500 mm on.
int SlitSliderStep(double halfAperture_mm);

} // namespace zefo
