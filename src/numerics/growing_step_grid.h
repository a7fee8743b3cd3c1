#pragma once
// Energy grids whose steps grow with the energy: small at low excitation energy, where level densities and
// thresholds change fastest, nearly constant well above. Used by the evaporation cascade and to lay the
// common grid of a sum of tabulated distributions.

namespace zefo {

// Fills x[0 .. n-1] with x[0] = low and x[i] = x[i-1] (1 + p / (x[i-1] + s)); returns high - x[n-1].
double FillGrowingGrid(double* x, int n, double high, double low, double p, double s);

// Fills x[0 .. n-1] from low (at least 0.001) to about 0.999999 high (low + 1 when low >= high) with steps
// p x / (x + s), s = (n - 1) / 16 MeV, p found by bisection. With shift the grid is built from 0.001 and
// moved up to low, so that its steps grow with the distance from low rather than with the value itself.
void SolveGrowingStepGrid(double* x, int n, double high, double low, bool shift);

} // namespace zefo
