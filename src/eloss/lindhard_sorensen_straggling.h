#pragma once
// The Lindhard-Sorensen straggling factor X: the variance of the energy loss of a bare ion from the exact
// (Dirac) scattering of the target electrons in the ion's field, relative to the first Born approximation
// (Bohr's variance times gamma^2 (1 - beta^2 / 2)). X tends to 1 for light ions and grows to about 3 for
// uranium at GeV/u energies, where the finite size of the nucleus takes it down again.
#include "eloss/lindhard_sorensen.h"

namespace zefo {

// X of a bare ion of charge Z and mass A (u) at Lorentz factor gamma > 1, from the phase shifts (point
// nucleus when A <= 0). Costly (thousands of complex Gamma functions): straggling reads the table below.
double lindhardSorensenStragglingExact(int Z, double A_u, double gamma);

// X from the precomputed table (Z 1..kLsTableMaxZ at the range-table mass number; heavier ions take the
// last row) on the grid of the Delta L table (lindhard_sorensen.h), interpolated in ln(gamma - 1); outside
// the grid the value at its nearer end. 1 for Z < 1 or gamma <= 1.
double lindhardSorensenStraggling(int Z, double gamma);
// The table row lindhardSorensenStraggling interpolates for Z >= 1 (interpolateLsTableRow of
// lindhard_sorensen.h), for callers that ask for one ion at many energies.
const double* lindhardSorensenStragglingRow(int Z);
// lindhardSorensenStraggling on the ion's row (Z >= 1).
inline double lindhardSorensenStragglingOnRow(const double* row, double gamma)
{
    return gamma > 1.0 ? interpolateLsTableRow(row, gamma) : 1.0;
}

} // namespace zefo
