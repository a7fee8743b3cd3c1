#pragma once
// What the RF buncher dialog shows of the setting fragment: five energies at the entrance of the block
// (the mean, its edges at one spread and the middles at half a spread) with their times of flight, and
// for the first three the time and RF phase at the middle of the gap and the energy behind the buncher.
//
// Units: energies MeV/u, times ns, phases degrees, lengths m.
#include <array>
#include <optional>

namespace zefo {

class BLOCK_Buncher;
class Creglage;
struct CalculationContext;

// Order of the five entrance values: E1 = <E> - dE (not below 0), E2 = <E>, E3 = <E> + dE, E4 and E5 the
// middles of E1-E2 and E2-E3. T1 = TOF + dT, T2 = TOF, T3 = TOF - dT (not below 0), T4 and T5 on the
// parabola through the first three (a slower ion arrives later).
struct BuncherEntrance {
    std::array<double, 5> E{};
    std::array<double, 5> T{};
};

BuncherEntrance BuncherEntranceFrom(double meanEnergy_MeVu, double energySpread_MeVu, double tof_ns,
                                    double tofSpread_ns);

// The setting fragment's mean energy, energy spread, time of flight and time spread in front of the
// block, by the fast line calculation from the target to the enabled block before it (one RF period,
// the energy from the line's setting); none without a setting fragment or a block before it.
std::optional<BuncherEntrance> BuncherEntranceOf(const CalculationContext& context, BLOCK_Buncher& block);

// One line of the table.
struct BuncherTableRow {
    double energy_MeVu = 0.0;    // at the entrance
    double tMiddle_ns = 0.0;     // at the middle of the gap
    double phase_deg = 0.0;      // RF phase there, reduced towards 0 by whole turns (the sign kept)
    double after_MeVu = 0.0;     // behind the buncher; -777 stopped in the gap, -776 too slow to enter
};

// The constant that turns metres over beta into nanoseconds (1 / c).
inline constexpr double kBuncherNsPerMetre = 3.335640951981521;

// The rows for E1, E2 and E3 at the block's present settings (the ion takes the block's charge state).
std::array<BuncherTableRow, 3> BuncherTable(BLOCK_Buncher& block, Creglage& ion, const BuncherEntrance& entrance);

} // namespace zefo
