#pragma once
// The eleven decay channels of an excited nucleus in the evaporation engine, the settings their widths
// depend on, and the parts of the widths that need no set-up nucleus: the emission-width integral over the
// daughter's level density, the giant-dipole photo-absorption strength, the break-up temperature, the
// Kramers factor and the transient time of fission, and the one-line text of the channel switches.
//
// Energies, temperatures and widths in MeV; times in s; the dissipation coefficient beta in 1e21 / s. Each
// function that depends on the settings has two forms: one reads the options in force, the other takes the
// values explicitly, for the loops of a cascade (none allocates).
#include "reactions/evaporation/level_density.h"

#include <string>

namespace zefo {

class Celement;
struct Options;

// Channel indexes, in the order of the channel switches.
enum DecayChannel : int {
    kChannel1n = 0,
    kChannel2n = 1,
    kChannel1p = 2,
    kChannel2p = 3,
    kChannelAlpha = 4,
    kChannelDeuteron = 5,
    kChannelTriton = 6,
    kChannelHelion = 7,
    kChannelFission = 8,
    kChannelBreakup = 9,
    kChannelGamma = 10,
};
constexpr int kDecayChannelCount = 11;
constexpr int kParticleChannelCount = 8;   // channels 0..7 emit a particle and feed a daughter

// Protons and neutrons each channel removes from the nucleus (the daughter is (Z - dZ, N - dN)), and the
// statistical weight g of the emitted particle in its evaporation width.
inline constexpr short kChannelDeltaZ[kDecayChannelCount] = {0, 0, 1, 2, 2, 1, 1, 2, 0, 0, 0};
inline constexpr short kChannelDeltaN[kDecayChannelCount] = {1, 2, 0, 0, 2, 1, 2, 1, 0, 0, 0};
inline constexpr short kChannelSpinWeight[kDecayChannelCount] = {2, 2, 2, 2, 1, 2, 2, 2, 1, 1, 1};
// The names of the channels, as the option keys of their switches spell them.
inline constexpr const char* kChannelNames[kDecayChannelCount] = {"1n", "2n", "1p", "2p", "a", "d",
                                                                   "t", "3he", "Fis", "Brkup", "Gamma"};

// The evaporation settings the decay widths depend on, read once per run instead of once per width.
struct DecayWidthSettings {
    LevelDensitySettings levelDensity;   // its manualMode also chooses the radius of the particle barrier
    // [Evaporation] "1n" ... "Gamma": a channel takes part when its switch is not 0.
    short channelSwitches[kDecayChannelCount] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
    int tunnelling = 1;                          // [Evaporation] "Tunnelling"
    double evaporationRadius_fm = 5.7;           // [Evaporation] "R_Evaporation": barrier radius term, manual
    double autoRadius_fm[3] = {-0.61392, 0.44559, 0.12008};   // [EvapAuto] "tunneling_Auto_a0".."a2"
    double breakupTemperature_MeV[3] = {8.0, 5.9, 4.7};       // [Evaporation] "BreakupTemperature050",
                                                              // "...150", "...250": at A = 50, 150, 250
    double breakupDiffuseness_MeV = 0.05;        // [Evaporation] "BreakupDiffuseness"
    int dissipationKramers = 0;                  // [Evaporation] "DissipationKramers": 1 use
    int dissipationStepFunction = 1;             // [Evaporation] "DissipationStepFunction": 1 use
    double dissipationBeta = 2.0;                // [Evaporation] "DissipationBeta", 1e21 / s
    int NP = 32;                                 // [Evaporation] "NPevaporation"

    bool switchOn(int channel) const { return channelSwitches[channel] != 0; }
    bool operator==(const DecayWidthSettings&) const = default;
};

DecayWidthSettings DecayWidthSettingsFrom(const Options& options);

// The integral over the kinetic energy of the level density the daughter is left with at U (MeV, its
// excitation above the channel threshold): rho T^2 for a particle (of eps rho(U - eps)); for fission
// (saddle-point level density, the integral of rho(U - eps) up to U) rho T (1 - exp(-U / max(T, 0.001))).
// 0 where the daughter has no level density at U.
long double EmissionWidthIntegral(const LevelDensitySettings& settings, const Celement& daughter, double U,
                                  bool fission);

// Photo-absorption strength (mb) of the giant dipole resonance of a nucleus of mass number A at the photon
// energy e (MeV): a Lorentzian of peak 2.5 A at E0 = 40.3 A^(-0.2) MeV, width 0.3 E0. 0 for e <= 0.
double GiantDipoleStrength(double A, double e);

// The temperature (MeV) above which a nucleus of mass number A breaks up: the parabola through the
// settings' temperatures at A = 50, 150 and 250 (each raised to at least 0.01 MeV), at least 2 MeV.
double BreakupTemperature(const DecayWidthSettings& settings, double A);

// Kramers' reduction of the Bohr-Wheeler fission width for the dissipation coefficient beta (1e21 / s):
// sqrt(x^2 + 1) - x with x = beta / (2 omega), hbar omega = 1 MeV. 1 without dissipation.
double KramersFactor(double beta);

// The transient time (s) the fission flux needs to build up over a barrier Bf (MeV) at the temperature T
// (MeV): ln(10 Bf / T) / beta below critical damping, beta ln(10 Bf / T) / (2 omega^2) above (the larger of
// the two), times 1e-21 s; 0 when 10 Bf <= T. beta at least 1e-5, T at least 0.001 MeV.
double FissionTransientTime(double Bf, double T, double beta);

// The eleven switches as "1" (on) or "0", a blank before the fifth and the ninth: "1010 1000 110".
std::string ChannelSwitchesText(const short (&switches)[kDecayChannelCount]);

} // namespace zefo
