#pragma once
// The Lindhard-Sorensen correction to the Bethe stopping number: the exact (Dirac) treatment of the close
// collisions of a bare ion, which replaces the Bloch and Mott corrections and the ln(gamma^2) rise of the
// Bethe formula at ultrarelativistic energies (finite nuclear size).
#include <algorithm>
#include <cmath>
#include <complex>

namespace zefo {

// ln Gamma(z) for Re z > 0 (principal branch of the logarithm of the continued function).
std::complex<double> logGamma(std::complex<double> z);

// Delta L of a bare ion of charge Z and mass A (u) at Lorentz factor gamma > 1, computed from the phase
// shifts (point nucleus when A <= 0). Costly (thousands of complex Gamma functions): the stopping code reads
// the tabulated value below.
double lindhardSorensenDeltaLExact(int Z, double A_u, double gamma);

// Phase shift delta_kappa of the electron partial wave kappa (kappa = +-1, +-2, ...) in the field of a bare
// ion of charge Z and mass A (u) at Lorentz factor gamma, as seen in the ion's frame: the Dirac-Coulomb phase
// of a point charge plus, for the low partial waves, the change by a uniformly charged nucleus (A <= 0: point).
double lindhardSorensenPhaseShift(int kappa, int Z, double A_u, double gamma);

// Delta L from the precomputed table (Z 1..kLsTableMaxZ at the range-table mass number; heavier ions take the
// last row), interpolated (cubic) in ln(gamma - 1); outside the table's span the value at its nearer end.
double lindhardSorensenDeltaL(int Z, double gamma);

// lindhardSorensenDeltaL(Z, gamma) at gamma's position on the table's grid (LsTablePosition(gamma), gamma > 1)
// given: the same value bit for bit.
double lindhardSorensenDeltaLAt(int Z, double position);

// A row of a table on the grid below at Lorentz factor gamma (cubic in ln(gamma - 1); outside the grid the
// value at its nearer end). Inline: a stepwise straggling integration reads it at every step.
inline double interpolateLsTableRow(const double* row, double gamma);

// The table's grid: Z = 1..120 (alpha Z < 1 keeps the point-charge waves regular), ln(gamma - 1) from
// ln 0.005 (4.7 MeV/u) in 100 steps to ln 100 (94 GeV/u).
constexpr int kLsTableMaxZ = 120;
constexpr int kLsTablePoints = 101;
constexpr double kLsTableLnGammaMinus1First = -5.298317366548036;   // ln 0.005
constexpr double kLsTableLnGammaMinus1Step = 0.09903487552536127;   // (ln 100 - ln 0.005) / 100

// The position of Lorentz factor gamma (> 1) on the table's grid, in steps from its first point: the same
// for every row, so callers that read many rows at one energy take it once.
inline double LsTablePosition(double gamma)
{
    return (std::log(gamma - 1.0) - kLsTableLnGammaMinus1First) / kLsTableLnGammaMinus1Step;
}

// interpolateLsTableRow at the grid position x (LsTablePosition).
inline double interpolateLsTableRowAt(const double* row, double x)
{
    if (x <= 0.0)
        return row[0];
    if (x >= kLsTablePoints - 1)
        return row[kLsTablePoints - 1];
    // Cubic Lagrange interpolation through the four nearest points (three at the ends).
    const int i = std::clamp(static_cast<int>(x) - 1, 0, kLsTablePoints - 4);
    const double t = x - i;
    const double y0 = row[i], y1 = row[i + 1], y2 = row[i + 2], y3 = row[i + 3];
    return y0 * (t - 1) * (t - 2) * (t - 3) / -6.0 + y1 * t * (t - 2) * (t - 3) / 2.0 +
           y2 * t * (t - 1) * (t - 3) / -2.0 + y3 * t * (t - 1) * (t - 2) / 6.0;
}

inline double interpolateLsTableRow(const double* row, double gamma)
{
    return interpolateLsTableRowAt(row, LsTablePosition(gamma));
}

} // namespace zefo
