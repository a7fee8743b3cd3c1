#pragma once
// The physics of a thin stripper foil under an intense heavy-ion beam: its equilibrium temperature, the
// atom displacements that wear it, the radiation-damage lifetime law, its thinning by sublimation under a
// stationary beam, and the heat capacity, heating rate and sublimation rate that the pulsed-beam
// simulation integrates. Units: K, s, cm (foil thickness), g/cm2 (areal density), W/cm2, MeV/u, cm2, eV.
// Every function takes the settings it needs and keeps no state; out-of-range settings are clamped here so
// that no model returns inf or NaN.
#include "options/s_foil_lifetime.h"

namespace zefo {

class distribution;

// Stefan-Boltzmann constant in W cm^-2 K^-4; every radiation term counts both faces of the foil.
inline constexpr double kFoilStefanBoltzmann = 5.67e-12;

// The step budget N of a pulsed-simulation mode 0..4 (F, M, S1, S2, S3): 1e3 .. 1e7; modes outside 0..4
// are taken as the nearest one.
int FoilStepBudget(int plotMode);

// Emissivity as the models use it: clamped to 0 .. 1 (NaN counts as 0).
double FoilEmissivity(double epsilon);
// The stationary model's power factor as the models use it: clamped to 0.1 .. 10.
double FoilPowerFactor(double zefoCoef);

// Radiative equilibrium of a foil losing P (W/cm2) and radiating from both faces at emissivity epsilon
// into surroundings at T0: T = (T0^4 + P / (2 epsilon sigma))^(1/4); T0 when epsilon < 1e-10 or P <= 0.
double StationaryFoilTemperature(double P, double epsilon, double T0);

// Reduced energy of the screened Coulomb collision (Lindhard) of a projectile Z1, M1 (u, bare ion) at
// E (MeV/u) with a target atom Z2, M2; screening length 0.9 x 5.3e-9 (sqrt Z1 + sqrt Z2)^(-2/3) cm.
double DisplacementReducedEnergy(int Z1, double M1, double E, int Z2, double M2);
// Displacement cross section (cm2) of the target atoms: Sn / (2 Ed), the Kinchin-Pease count of
// displacements (Rep. Prog. Phys. 18 (1955) 1) integrated over the nuclear
// stopping cross section Sn (eV cm2), whose reduced form (J. F. Ziegler, J. P. Biersack, U. Littmark, The
// Stopping and Range of Ions in Solids, 1985) is ln(eps) / (2 eps) above eps = 10 and
// 1.7 sqrt(eps) (ln(eps) + 2.72) / (1 + 6.8 eps + 3.4 eps^1.5) up to it (the low-energy form is kept as
// the calculator has always used it; it turns negative below eps = 0.066, where the result is 0).
// 0 for eps or Ed below 1e-10.
double DisplacementCrossSection(int Z1, double M1, double E, int Z2, double M2, double Ed);
// The reduced nuclear stopping of the two forms above (the low form up to and including eps = 10).
double ReducedNuclearStopping(double eps);

// k1 of the damage law as a function of the projectile's Z: k10 exp(k11 Z).
double DamageK1(double k10, double k11, int Z);
// The k1 in force: DamageK1 of the projectile when SelectK1 is set, else foil_k1.
double EffectiveDamageK1(const FoilLifetimeSettings& settings, int projectileZ);
// Radiation-damage lifetime (s): the empirical law of carbon strippers k1 Kd^-1.25 exp(-k2 / T) for the
// displacement rate Kd (1/s) at foil temperature T (k1, k2 fitted to carbon; the user may change them);
// 0 when Kd T is not positive.
double RadiationDamageLifetime(double k1, double k2, double Kd, double T);

// Thinning rate dx/dt (cm/s, not positive) of a foil of thickness x (cm) under a stationary beam, after
// the stationary sublimation model of JINR preprint P9-2005-110 (Dubna, 2005): the foil temperature is
// (x^2 u)^(1/4) and the rate -alpha exp(-83500 / T) / sqrt(T); 0 when x u alpha < 1e-20.
long double StationarySublimationRate(long double x, long double u, long double alpha);

// Time (s) until a foil of thickness d (cm) under the lost power P (W/cm2) has lost half its thickness,
// the integral of dx / |w(x)| from d/2 to d. Fills history (resized to 128 bins over log10 of time, from
// 0.01 to 1e15 times the initial thinning time d / |w(d)|) with the thickness in micron at each bin's time,
// the foil starting to thin at time 0.
// Returns kFoilKeepsHalf when the foil keeps more than half its thickness to the end of the grid, has no
// thickness or does not radiate, and kFoilDoesNotSublimate when it is too cold to sublimate.
inline constexpr double kFoilKeepsHalf = -1.0;
inline constexpr double kFoilDoesNotSublimate = -2.0;
double StationarySublimationLifetime(const FoilLifetimeSettings& settings, double thickness_cm, double P,
                                     distribution& history);

// Heat capacity (J/g/K): CapacityConstant in mode 1; in mode 0 the carbon polynomial of Proceedings of
// the 1999 Particle Accelerator Conference (New York), p. 3300, evaluated at T clamped to
// InitialTemperature .. 3973 K.
double FoilHeatCapacity(const FoilLifetimeSettings& settings, double T);
// dT/dt (K/s) of a foil of areal density rho (g/cm2) receiving P (W/cm2) and radiating from both faces;
// 0 for rho <= 0.
double FoilHeatingRate(const FoilLifetimeSettings& settings, double T, double rho, double P);
// d(rho)/dt (g/cm2/s, not positive) of the pulsed-beam sublimation model of Phys. Rev. ST Accel. Beams
// 11 (2008) 020401: -alphaPulsed exp(-83500 / T) / sqrt(T), T below 1 K taken as 1 K.
double PulsedSublimationRate(const FoilLifetimeSettings& settings, double T);

} // namespace zefo
