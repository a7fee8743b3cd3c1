#pragma once
// The named forms of the evaporation models that read the contexts installed on this thread (the session's,
// or a test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points
// above the calculation and tests call them; the layer check keeps this header out of every file below the
// session but the wrapper files.
#include "reactions/evaporation/decay_widths.h"
#include "reactions/evaporation/first_step_decay.h"
#include "reactions/evaporation/level_density.h"

namespace zefo {

// reactions/evaporation/decay_widths.h
// The integral over the kinetic energy of the level density the daughter is left with at U (MeV, its
// excitation above the channel threshold): rho T^2 for a particle (of eps rho(U - eps)); for fission
// (saddle-point level density, the integral of rho(U - eps) up to U) rho T (1 - exp(-U / max(T, 0.001))).
// 0 where the daughter has no level density at U.
long double EmissionWidthIntegral(const Celement& daughter, double U, bool fission);
// The temperature (MeV) above which a nucleus of mass number A breaks up: the parabola through the
// settings' temperatures at A = 50, 150 and 250 (each raised to at least 0.01 MeV), at least 2 MeV.
double BreakupTemperature(double A);
// Kramers' reduction of the Bohr-Wheeler fission width for the dissipation coefficient beta (1e21 / s):
// sqrt(x^2 + 1) - x with x = beta / (2 omega), hbar omega = 1 MeV. 1 without dissipation.
double KramersFactor();
// The transient time (s) the fission flux needs to build up over a barrier Bf (MeV) at the temperature T
// (MeV): ln(10 Bf / T) / beta below critical damping, beta ln(10 Bf / T) / (2 omega^2) above (the larger of
// the two), times 1e-21 s; 0 when 10 Bf <= T. beta at least 1e-5, T at least 0.001 MeV.
double FissionTransientTime(double Bf, double T);
// The eleven switches as "1" (on) or "0", a blank before the fifth and the ninth: "1010 1000 110".
std::string ChannelSwitchesText();

// reactions/evaporation/level_density.h
// a = a~ f with a~ = 0.111 A + 0.107 A^(2/3) and, when shell is set, Z > 2 and the shell correction applies,
// Ignatyuk's damping f = 1 + dW (1 - exp(-gamma U')) / U' (at least 0.5) of the ground-state shell
// correction dW at the pairing-shifted energy U'. The saddle point takes a x 1.08 below Z = 85, x 1.04 above
// Z = 89 and linearly between. 0 for A <= 0.
double LevelDensityParameter(const Celement& nucleus, double U, bool saddle, bool shell);
// Delta = k C / sqrt(A): k = 2 even-even, 1 odd A, 0 odd-odd; C "DeltaOddEvenFission" at the saddle, else
// "DeltaOddEven". 0 for Z <= 2 and, unless force is set, where pairing does not apply. force also takes the
// ground-state constant whatever saddle says.
double PairingShift(const Celement& nucleus, bool saddle, bool force);
// T = sqrt((U - Delta) / a); within 2 MeV of the shifted ground state and below it a parabola through
// T(0) = 0 that meets the Fermi-gas temperature and its slope at U - Delta = 2 MeV. 0 for U <= 1e-10.
double NuclearTemperature(const Celement& nucleus, double U, bool saddle);
// The Fermi-gas state density sqrt(pi)/12 a^(-1/4) U*^(-5/4) exp(2 sqrt(a U*)) / 1.71 at U* = U - Delta,
// the exponent capped at 500; below U* = 6.25/a (4.6875/a without shell effects) ln rho is continued as a
// straight line. plain: no pairing shift and no shell effects whatever the settings. 0 for U <= 1e-10.
long double LevelDensity(const Celement& nucleus, double U, bool saddle, bool plain);
// The excitation energy at which NuclearTemperature gives T (parabola through three trial energies
// a~ T_i^2, T_i = 0.9 T, T, 1.1 T). 0 for T <= 1e-6 or A <= 0.
double ExcitationForTemperature(const Celement& nucleus, double T, bool saddle);
// The daughter's excitation U when E (above the channel threshold) is shared between U and the particle's
// mean kinetic energy "Energy_in_T" x sqrt(U / a): the root of U + s sqrt(U) = E. E itself when E <= 0.
double DaughterExcitationEnergy(const Celement& daughter, double E);

// reactions/evaporation/first_step_decay.h
FirstStepDecayRecord FirstStepDecay(const DecayWidthSettings& settings, const Celement& compound,
                                    double Estar_MeV,
                                    int L);

} // namespace zefo
