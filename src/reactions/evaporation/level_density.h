#pragma once
// Statistical properties of an excited nucleus for the evaporation cascade, the decay widths and the fission
// models: the level-density parameter with shell damping, the pairing shift of the back-shifted Fermi gas,
// the nuclear temperature, the level density, the excitation energy of a given temperature and the
// daughter's excitation after an emitted particle has carried off its mean kinetic energy.
//
// Energies in MeV, a in 1/MeV, rho in 1/MeV, T in MeV. saddle: the fission saddle point instead of the
// ground state (larger a, larger pairing constant). Each function has two forms: one reads the settings from
// the options in force, the other takes them as a LevelDensitySettings, for loops that call it per energy
// bin and channel. None allocates; the settings may point to a calculation's cache of shell corrections.
#include <vector>

namespace zefo {

class Celement;
struct ProgramOptionValues;

// The ground-state shell corrections (MeV) of the nuclei of one calculation, each taken from the mass tables
// the first time the level density needs it: an evaporation run asks for the same few hundred nuclei at
// every excitation point of every channel. Valid while the mass tables stay as they are.
class ShellCorrectionCache {
public:
    static constexpr int kMaxZ = 130;   // nuclei beyond are looked up every time
    static constexpr int kMaxN = 330;
    double of(const Celement& nucleus);
private:
    std::vector<double> m_values;       // by Z (kMaxN + 1) + N; NaN: not looked up yet
};

// The evaporation settings the level density depends on.
struct LevelDensitySettings {
    short stateDensityMode = 2;            // [Evaporation] "State density mode": 0 Fermi gas, 1 with pairing,
                                           // 2 with pairing and shell effects; in manual mode only
    int manualMode = 0;                    // [Evaporation] "Mode_manual": 1 manual, 0 automatic
    int autoPairingA = 1;                  // [EvapAuto] "Auto_A_Pairing": automatic mode gives pairing and
                                           // shell effects to nuclei with A above it
    double deltaOddEven_MeV = 12.0;        // [Evaporation] "DeltaOddEven": pairing constant, ground state
    double deltaOddEvenSaddle_MeV = 14.0;  // [Evaporation] "DeltaOddEvenFission": at the saddle point
    double energyInT = 2.0;                // [Evaporation] "Energy_in_T": an emitted particle's mean kinetic
                                           // energy in units of the daughter's temperature
    // The shell corrections of the calculation these settings serve; null: looked up at every call. Not
    // owned, and not a setting: settings compare equal whatever it is.
    ShellCorrectionCache* shellCorrections = nullptr;

    bool pairingOn(int A) const;           // the pairing shift applies to a nucleus of mass number A
    bool shellOn(int A) const;             // the shell correction applies
    bool operator==(const LevelDensitySettings& other) const;
};

LevelDensitySettings LevelDensitySettingsFrom(const ProgramOptionValues& values);

// a = a~ f with a~ = 0.111 A + 0.107 A^(2/3) and, when shell is set, Z > 2 and the shell correction applies,
// Ignatyuk's damping f = 1 + dW (1 - exp(-gamma U')) / U' (at least 0.5) of the ground-state shell
// correction dW at the pairing-shifted energy U'. The saddle point takes a x 1.08 below Z = 85, x 1.04 above
// Z = 89 and linearly between. 0 for A <= 0.
double LevelDensityParameter(const LevelDensitySettings& settings, const Celement& nucleus, double U,
                             bool saddle, bool shell);

// The gaps the back-shift of the level density counts: 2 for even-even nuclei, 1 for odd A and for odd-odd
// nuclei with N = Z (their odd proton and neutron paired, as the measured masses show), 0 for the other
// odd-odd nuclei.
int PairedGaps(const Celement& nucleus);

// Delta = k C / sqrt(A), k the PairedGaps of the nucleus; C "DeltaOddEvenFission" at the saddle, else
// "DeltaOddEven". 0 for Z <= 2 and, unless force is set, where pairing does not apply. force also takes the
// ground-state constant whatever saddle says.
double PairingShift(const LevelDensitySettings& settings, const Celement& nucleus, bool saddle, bool force);

// T = sqrt((U - Delta) / a); within 2 MeV of the shifted ground state and below it a parabola through
// T(0) = 0 that meets the Fermi-gas temperature and its slope at U - Delta = 2 MeV. 0 for U <= 1e-10.
double NuclearTemperature(const LevelDensitySettings& settings, const Celement& nucleus, double U, bool saddle);

// The Fermi-gas state density sqrt(pi)/12 a^(-1/4) U*^(-5/4) exp(2 sqrt(a U*)) / 1.71 at U* = U - Delta,
// the exponent capped at 500; below U* = 6.25/a (4.6875/a without shell effects) ln rho is continued as a
// straight line. plain: no pairing shift and no shell effects whatever the settings. 0 for U <= 1e-10.
long double LevelDensity(const LevelDensitySettings& settings, const Celement& nucleus, double U, bool saddle,
                         bool plain);

// The excitation energy at which NuclearTemperature gives T (parabola through three trial energies
// a~ T_i^2, T_i = 0.9 T, T, 1.1 T). 0 for T <= 1e-6 or A <= 0.
double ExcitationForTemperature(const LevelDensitySettings& settings, const Celement& nucleus, double T,
                                bool saddle);

// The daughter's excitation U when E (above the channel threshold) is shared between U and the particle's
// mean kinetic energy "Energy_in_T" x sqrt(U / a): the root of U + s sqrt(U) = E. E itself when E <= 0.
double DaughterExcitationEnergy(const LevelDensitySettings& settings, const Celement& daughter, double E);

} // namespace zefo
