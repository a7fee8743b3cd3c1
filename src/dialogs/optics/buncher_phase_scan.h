#pragma once
// The two tools of the RF buncher dialog. The phase scan tracks the five entrance energies of the setting
// fragment through the buncher for phase shifts over a full turn (91 phases, 4 degrees apart), forms four
// measures of the energy spread that remains and finds the phase of smallest spread of the block's chosen
// measure. The phase-voltage map repeats the scan for 100 voltages from 0.001 kV to three times the
// block's voltage and keeps the spread of every cell.
//
// Only energies of ions that pass the gap enter a measure: an ion stopped in the gap (-777) or too slow to
// enter it (-776) has no energy behind it. A phase where fewer than three of a measure's energies are
// valid has no value (-777 in its curve), and a curve without any value has no minimum.
//
// No Qt and no session: the block and the fragment come in, the break key and the progress through
// ScanHooks. Phase shift, voltage and voltage mode come back on every way out.
//
// Units: phases degrees, voltages kV, energies MeV/u.
#include "dialogs/optics/buncher_table.h"
#include "numerics/distribution.h"
#include "resultplots/brho_scan.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK_Buncher;
class Creglage;

// The block's energy-spread modes: the combo box texts and the names of their curves.
inline constexpr int kBuncherSpreadModes = 4;
inline constexpr std::array<const char*, kBuncherSpreadModes> kBuncherSpreadModeTexts = {"d3", "d3m", "d5", "d5m"};
inline constexpr std::array<const char*, kBuncherSpreadModes> kBuncherSpreadCurveNames = {
    "delta3 ", "delta3 mean", "delta5 ", "delta5 mean"};
// The per-energy curves: curve c shows entrance energy kBuncherCurveEnergy[c] (0-based E1..E5).
inline constexpr int kBuncherEnergies = 5;
inline constexpr std::array<int, kBuncherEnergies> kBuncherCurveEnergy = {1, 3, 4, 0, 2};
inline constexpr std::array<const char*, kBuncherEnergies> kBuncherCurveNames = {"<E>", "<E>-dE/2", "<E>+dE/2",
                                                                                 "<E>-dE", "<E>+dE"};
inline constexpr int kBuncherPhaseBins = 90;     // 91 phases over 0..360 degrees
inline constexpr int kBuncherVoltageBins = 99;   // 100 voltages
inline constexpr double kBuncherLowestVoltage_kV = 0.001;
inline constexpr double kBuncherVoltageSpan = 3.0;   // the highest voltage over the block's

// The spread measure of mode (0 d3, 1 d3m, 2 d5, 3 d5m) of the final energies F1..F5 (0-based array):
//   d3  sqrt(((F2-F4)^2 + (F5-F2)^2 + (F5-F4)^2) / 3)      d3m  rms of F2, F4, F5 about their mean
//   d5  sqrt(sum over k != 2 of (Fk-F2)^2 / 4)              d5m  rms of F1..F5 about their mean
// over the valid energies only (d5 about F2, which must be valid; the divisor is the number of terms);
// none with fewer than three valid energies among the measure's.
std::optional<double> BuncherSpread(int mode, const std::array<double, kBuncherEnergies>& F);
// A final energy of an ion that passed the gap.
bool IsPassedEnergy(double F);

// Phase shift, voltage and voltage mode of the block, noted at construction and put back exactly at
// destruction.
class BuncherSettingsRestore {
public:
    explicit BuncherSettingsRestore(BLOCK_Buncher& block);
    ~BuncherSettingsRestore();
    BuncherSettingsRestore(const BuncherSettingsRestore&) = delete;
    BuncherSettingsRestore& operator=(const BuncherSettingsRestore&) = delete;

private:
    BLOCK_Buncher& m_block;
    double m_phase;
    double m_voltage;
    double m_field;
    int m_voltageMode;
};

struct BuncherPhaseScanResult {
    bool stopped = false;                    // ESC ended the scan early
    std::vector<distribution> finals;        // five, in curve order, over the phase grid
    std::vector<distribution> spreads;       // four, by mode
    std::optional<double> minimumPhase_deg;  // of the block's spread mode; none: no valid phase
    double finalMin = 0.0, finalMax = 0.0;   // of the valid final energies
    double spreadMin = 0.0, spreadMax = 0.0; // of the valued spreads
    // At the block's own phase shift, for the last ion of each energy (curve order): its energy and
    // sin(omega t + phi) along the gap; with their energy extremes.
    std::vector<distribution> gapEnergies;
    std::vector<distribution> gapSines;
    double gapEnergyMin = 0.0, gapEnergyMax = 0.0;
};

// The phase scan at the block's voltage; the tracks along the gap only withProfiles. The fragment is
// copied (the tracking sets its charge state). Progress j * 100 / 90 and the ESC poll before each phase
// when the hooks have them.
BuncherPhaseScanResult BuncherPhaseScan(BLOCK_Buncher& block, const Creglage& fragment,
                                        const BuncherEntrance& entrance, bool withProfiles, const ScanHooks& hooks);

// The phase of least spread of a curve: ValleyCentroid(5) over the curve with its unvalued points
// raised to its largest value; none when no point has a value.
std::optional<double> BuncherSpreadMinimum(const distribution& curve);

struct BuncherMapMinimum {
    double spread = 0.0;
    double phase_deg = 0.0;
    double voltage_kV = 0.0;
};

struct BuncherPhaseVoltageMapResult {
    bool stopped = false;     // ESC: the map is incomplete
    double Vo_kV = 0.0;       // the block's voltage, the map runs up to three times it
    double halfPhaseStep_deg = 0.0, halfVoltageStep_kV = 0.0;
    // Cell i + 91 v: phase, voltage, spread of the block's mode (-777 without value) and half steps.
    std::vector<double> phase, voltage, spread, halfPhase, halfVoltage;
    std::optional<BuncherMapMinimum> minimum;   // the first of the smallest spreads
};

// The map over 100 voltages (voltage mode on meanwhile). Progress v * 100 / 99 and the ESC poll before
// each voltage.
BuncherPhaseVoltageMapResult BuncherPhaseVoltageMap(BLOCK_Buncher& block, const Creglage& fragment,
                                                    const BuncherEntrance& entrance, const ScanHooks& hooks);

// The texts of the two windows: phase-scan label 1 and 2, map label 1 and 2.
std::string BuncherScanModeLabel(int mode, const std::optional<double>& minimumPhase_deg);
std::string BuncherScanBlockLabel(BLOCK_Buncher& block);
std::string BuncherMapModeLabel(int mode, const std::optional<BuncherMapMinimum>& minimum);
std::string BuncherMapBlockLabel(BLOCK_Buncher& block, double Vo_kV);
// A phase as the plots show it: a negative one plus 360.
double BuncherShownPhase(double phase_deg);

} // namespace zefo
