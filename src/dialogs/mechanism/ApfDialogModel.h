#pragma once
// What the prefragment and evaporation settings dialog decides without Qt: the settings it edits live and
// puts back on Cancel, the dimension choice of the evaporation distributions, the channels that protected
// mode imposes, which controls the evaporation mode and the channels enable, the floors of the break-up
// values, and the warnings of OK.
//
// The settings are those of [Evaporation] in the option records: channel switches, state density mode,
// tunnelling and its barrier correction dR (fm), the odd-even deltas (MeV), the break-up temperatures at
// A = 50, 150, 250 (MeV) and diffuseness (MeV), the dissipation of fission (beta in 1e21 / s).
#include "reactions/evaporation/decay_widths.h"

#include <array>
#include <string>

namespace zefo {

struct Options;

// The bin counts offered for the evaporation distributions, in the order of the combo box.
inline constexpr std::array<int, 7> kEvaporationDimensions{16, 32, 64, 128, 256, 512, 1024};

// The index of the first choice not below the current dimension; 32 (index 1) above the largest.
int EvaporationDimensionIndex(int dimension);

// The eight channels that protected mode locks, with the switch it imposes; deuteron, triton and helion
// stay free.
struct ProtectedChannel {
    int channel;   // DecayChannel
    short value;
};
inline constexpr std::array<ProtectedChannel, 8> kProtectedChannels{{{kChannel1n, 1},
                                                                    {kChannel2n, 0},
                                                                    {kChannel1p, 1},
                                                                    {kChannel2p, 0},
                                                                    {kChannelAlpha, 1},
                                                                    {kChannelFission, 1},
                                                                    {kChannelBreakup, 1},
                                                                    {kChannelGamma, 0}}};
bool IsProtectedChannel(int channel);

// Floors of the break-up cells: a temperature below 0.01 MeV and a diffuseness below 0.001 MeV are stored
// as the floor (a zero would divide the break-up probability by zero).
inline constexpr double kBreakupTemperatureFloor_MeV = 0.01;
inline constexpr double kBreakupDiffusenessFloor_MeV = 0.001;

// The settings the dialog changes as the user acts, kept when it opens and put back by Cancel.
struct ApfKeptSettings {
    int searchMethod = 0;              // [Evaporation] "MethodSearchApf"
    short stateDensityMode = 2;        // "State density mode"
    int tunnelling = 1;                // "Tunnelling"
    int manualMode = 0;                // "Mode_manual"
    int protectedChannels = 1;         // "ProtectedChannels"
    double R_Evaporation = 5.7;        // fm
    double deltaOddEven = 12.0;        // MeV
    double deltaOddEvenFission = 14.0; // MeV
    std::array<double, 3> breakupTemperature{8.0, 5.9, 4.7};   // MeV at A = 50, 150, 250
    double breakupDiffuseness = 0.05;  // MeV
    int dissipationKramers = 0;
    int dissipationStepFunction = 1;
    double dissipationBeta = 2.0;      // 1e21 / s
    std::array<short, kDecayChannelCount> channels{1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};

    bool operator==(const ApfKeptSettings&) const = default;
};
ApfKeptSettings KeepApfSettings(const Options& options);
void RestoreApfSettings(const ApfKeptSettings& kept, Options& options);

// Brings stored values into the ranges the dialog offers before it shows them: break-up values to their
// floors, the state density mode to 0..2 (2 otherwise), the switches to 0 or 1 (any non-zero is on), the file
// version to brief or detailed. Returns true when something changed.
bool RepairApfSettings(Options& options);

// Stores typed break-up values with their floors (temperatures at A = 50, 150, 250, then the diffuseness).
void StoreBreakupValues(Options& options, const std::array<double, 3>& temperatures_MeV, double diffuseness_MeV);

// Protected mode: each protected channel takes its imposed value.
void ApplyChannelProtection(Options& options);

// Which controls are enabled for the settings in force.
struct ApfControlStates {
    bool stateDensityRadios = false;   // manual mode
    bool tunnelling = false;           // manual mode
    bool autoSettings = false;         // auto mode: the AUTO "settings" button
    bool oddEvenDeltas = false;        // manual mode with state density B or C
    bool dR = false;                   // tunnelling on in manual mode
    bool breakupCells = false;         // break-up channel on
    bool dissipation = false;          // fission channel on: Kramers, step function, beta
    std::array<bool, kDecayChannelCount> channelBoxes{};   // false: locked by protected mode
};
ApfControlStates ApfControlStatesOf(const Options& options);

// True when 1n, 1p or alpha is off: OK then warns (and still closes).
bool NecessaryChannelOff(const Options& options);

inline constexpr const char* kNecessaryChannelsText = "One of the  necessary channels (n,p,a) is turned off";
inline constexpr const char* kNecessaryChannelsCaption = "You are in debug mode!";
inline constexpr const char* kDimension16Text =
    "NP=16 is just for\n\rdebugging purposes!\n\rAplly 32 for calculations\n\rand higher";
inline constexpr const char* kDimension16Caption = "Dimension is equal to 16";

// "ZEFO mode: Projectile Fragmentation" and so on, by the production mechanism index.
std::string ZefoModeText(int mechanism);

// The text of the dR cell: the correction printed "%.3f" and tidied while the cell is enabled, else one
// blank.
std::string DeltaRCellText(const Options& options);

} // namespace zefo
