#pragma once
// The round two-dimensional Gaussian beam spot: its surface density and the radius, in sigmas, within which
// a given fraction of the beam falls, from a 513-point radial table over 0 to 4 sigma. The beam dose in a
// target and the lifetime of a stripper foil under the beam both size the beam spot with it.
#include "numerics/distribution2.h"

namespace zefo {

// Normalized surface density of a round 2D Gaussian at radius r: exp(-r^2 / (2 sigma^2)) / (2 pi sigma^2),
// per unit area of r; 0 for r < 0 or sigma < 1e-10.
double GaussianSurfaceDensity(double r, double sigma);

// The radial table: at r_i = 4 i / 512 (i = 0..512, in sigmas) the probability density 2 pi r g(r) of the
// radius. The inverse cumulative table: the running sums of that table, scaled to reach 1 at 4 sigma, as
// the grid, with r as the values; it gives the radius (sigmas) that holds a fraction of the beam.
distribution GaussianRadialTable();
distribution2 GaussianSpotRadiusTable();

// The radius (sigmas) within which the fraction F (0..1) of the beam lies: the inverse cumulative table
// at F, linear interpolation. A table of its own per thread, built at the first call.
double GaussianSpotRadius_sigma(double F);

} // namespace zefo
