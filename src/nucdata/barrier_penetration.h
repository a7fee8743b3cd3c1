#pragma once
// Single-particle decay widths Gamma_L (MeV) of a system of two nuclei (a daughter and an emitted proton,
// Z = 2 pair or cluster) for the orbital angular momenta L = 0..Lmax: the penetrability of the Coulomb and
// centrifugal barrier at the channel radius R = r0 (A1^(1/3) + A2^(1/3)) times a single-particle width.
// The routines return the widths as a value (DecayWidths); the forms without a code argument are the
// older interface, which copies a successful call's widths into the DecayWidthTable of the radioactivity
// record (radioactivity_state.h; entries above Lmax keep the values of earlier calls) and returns the code.
//
// Two codes: 0 ("tunnel") takes the Coulomb functions from Steed's continued fractions and the Wigner
// single-particle width 3 hbar^2 / (2 mu R^2); 1 ("proton") takes them from power series, Taylor stepping
// and asymptotic forms, with the width hbar^2 / (mu R^2). Energies below 0.1 MeV (charge 1) and 0.2 MeV
// (charge 2) of the second body are raised to those values.

#include "nucdata/radioactivity_state.h"

namespace zefo {

struct NuclearData;
struct s_option;

// Arguments of all width routines: mass number and charge of the first body (Ad, Zd) and of the second
// (Ap, Zp), Lmax (0..24), the radius parameter r0 (fm) and the kinetic energy Q of the relative motion (MeV).

// Tunnel code: code 0 on success, else the failure code of CoulombFunctionsSteed; -1 for r0 <= 0, -2 for no
// positive energy, -3 for a mass number <= 0.
[[nodiscard]] DecayWidths TunnelCodeDecayWidths(double Ad, double Zd, double Ap, double Zp, int Lmax,
                                                double r0, double Q);
// Proton code: code 1 on success; -1 for a charge <= 0, -2 for r0 <= 0 or Q <= 0, -3 for a mass number
// <= 0. No width is below 2e-50 hbar^2 / (mu R^2).
[[nodiscard]] DecayWidths ProtonCodeDecayWidths(double Ad, double Zd, double Ap, double Zp, int Lmax,
                                                double r0, double Q);
// code 0: the tunnel code; any other: the proton code (the [ProtonDecay] and [ClusterEmission] Code settings).
[[nodiscard]] DecayWidths BarrierDecayWidths(int code, double Ad, double Zd, double Ap, double Zp, int Lmax,
                                             double r0, double Q);

// A successful call's widths written to the DecayWidthTable of data (a refused one writes nothing); the
// call's code.
int StoreDecayWidths(NuclearData& data, const DecayWidths& widths);

// Regular and irregular Coulomb functions F_L, G_L and their derivatives at rho for L = Lmin..Lmax, stored
// at index L of the arrays (which hold Lmax + 1 entries). mode 1: F, G, F', G'; 2: F, G; 3: F only. kind 0
// (Coulomb functions) is the only kind. Steed's continued fractions, with the JWKB approximation for G
// inside the turning point. Returns 0 on success; -1 for rho too small, -2 for a bad L range, -3 for another
// kind, 1 or 2 when a continued fraction does not converge in 20000 steps, 3 when the result is lost to
// rounding.
int CoulombFunctionsSteed(double rho, double eta, int Lmin, int Lmax, double* F, double* G, double* Fp,
                          double* Gp, int mode, int kind);

// Positions of the work array of CoulombFunctionsSeries (101 doubles, position 0 unused).
constexpr int kSeriesWorkSize = 101;
constexpr int kSeriesMaxL = 24;
// F_L, F'_L, G_L, G'_L for L = 0..Lmax (at most 24) at positions 1 + L, 26 + L, 51 + L and 76 + L. With a
// mode other than 1 these are replaced by the penetrability rho / (F^2 + G^2), the shift factor
// rho (F F' + G G') / (F^2 + G^2) and the phase atan(F / G) in degrees (0..180). Any rho > 0 is computed
// (the downward recursion keeps only the orders it hands back). False, with nothing written, for rho <= 0
// or an Lmax outside 0..24.
bool CoulombFunctionsSeries(double eta, double rho, int Lmax, double* work, int mode);

} // namespace zefo
