#pragma once
// The value table of the RF separator dialog: the setting fragment at the separator's entrance at three
// energies (mean minus spread, mean, mean plus spread) with their times of flight, the RF phase at which
// each arrives, where the separator puts each, and the dispersion (mm per 1 % of momentum) that follows
// from a straight line through position against momentum.
//
// Units: energies MeV/u, times ns, phases degrees, positions mm, momenta MeV/c.
#include <array>
#include <optional>

namespace zefo {

class BLOCK_Kicker;
class Creglage;
struct NuclearData;
struct Options;

// What the line calculation gives at the separator for the setting fragment.
struct RfBeamAtBlock {
    double E = 0.0;     // mean energy
    double dE = 0.0;    // its spread
    double tof = 0.0;   // time of flight (RF-folded)
    double dT = 0.0;    // its spread
};

// The setting fragment's energy and time of flight at the separator, by the line calculation from the
// target to the block (one RF period added, the energies taken from the line's own setting).
RfBeamAtBlock RfBeamAtSeparator(BLOCK_Kicker& block, Creglage& fragment);

struct RfSeparatorTable {
    // E1 = max(E - dE, 0), E2 = E, E3 = E + dE; T1 = TOF + dT, T2 = TOF, T3 = max(TOF - dT, 0): the slower
    // ion arrives later.
    std::array<double, 3> E{}, T{};
    std::array<double, 3> phase_deg{}, position_mm{}, momentum_MeVc{};
    // None when fewer than two of the three energies are above 1e-4 MeV/u (the separator places an ion at
    // rest on the axis, which says nothing about the dispersion).
    std::optional<double> dispersion_mm_per_percent;
};

// The three energies and times of the table.
RfSeparatorTable RfSeparatorEnergies(const RfBeamAtBlock& beam);

// The RF phase (degrees, in [0, 360)) at which an ion with time of flight T_ns meets a field of angular
// frequency omega_rad_s shifted by phaseShift_deg.
double RfArrivalPhase_deg(double T_ns, double omega_rad_s, double phaseShift_deg);

// Fills the phases, positions, momenta and the dispersion for the block's present setting.
void FillRfSeparatorTable(RfSeparatorTable& table, BLOCK_Kicker& block, Creglage& fragment, const Options& options,
                          const NuclearData& nuclear);

// The slope of position against momentum through the points whose energy is above 1e-4 MeV/u, times the
// mean momentum p2 and 0.01: mm per percent. None with fewer than two such points.
std::optional<double> RfSeparatorDispersion(const RfSeparatorTable& table);

} // namespace zefo
