#pragma once
// Path lengths and times of flight along the enabled line. Lengths in m, times in ns, energies MeV/u.

#include <array>

namespace zefo {

class BLOCK;
class BeamLine;
class Celement;

// Time of flight of the ion over the optical blocks from a to b, both included (a block's own length and
// time when a equals b), each block's length taken at the velocity of the ion behind it
// (EnergyAfterBlock). length_m receives the path length. With b before a both results are negative; when
// either block is not in the enabled line, both are -1; a block at which the ion stands still gives 99999.
double FlightTimeBetweenBlocks(const Celement& ion, BLOCK* a, BLOCK* b, double& length_m);

// Time of flight of the ion over the enabled blocks from first (included) to last (excluded; null: to the
// end of the line), its energy followed through the matter blocks of the span. Forward, energy_MeVu is
// the ion's energy at the entrance of first; backward, at the entrance of last (first null: back to the
// start of the line). total_ns receives the time. With the time reference on the accelerator RF
// (option tofReference 1 of the line's options) the result is folded into the RF period T of the line's
// projectile after adding the global offset, and placed in bunch k: fmod(t + offset, T) + k T. -777
// (total_ns too) when an optical block with a length is reached at no velocity. first and last, when
// given, are blocks of the line.
double TimeOfFlightBetween(const BeamLine& line, const Celement& ion, int bunch, double& total_ns,
                           double energy_MeVu, BLOCK* first, BLOCK* last, bool forward);

// The same for a fragment that changes at the change block (made in a secondary target): the first ion
// flies up to and through the change block, the second from there on; each starts from its own energy
// (forward: the first ion's at first, the second's behind the change block; backward: the second ion's at
// last, the first's at the entrance of the change block, the energy it brings into a production layer).
// parts_ns receives the first ion's time, the second ion's time and their total; the result is the total,
// RF-folded as above. When the change block is not in the span, the whole flight belongs to the ion that
// starts it. -777 everywhere when a block is reached at no velocity.
double TimeOfFlightWithChange(const BeamLine& line, const Celement& first_ion, const Celement& second_ion,
                              int bunch, std::array<double, 3>& parts_ns, double first_energy_MeVu,
                              double second_energy_MeVu, BLOCK* first, BLOCK* change, BLOCK* last,
                              bool forward);

} // namespace zefo
