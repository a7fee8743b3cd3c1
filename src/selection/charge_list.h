#pragma once
// The charge states of a fragment along the beam line, as the nucleus-with-charge-states dialogs list
// them, and the rule by which a newly chosen nucleus gets its charge states.
#include <string>
#include <vector>

namespace zefo {

class BeamLine;
class Celement;
class Creglage;

// The line shown when no block has a rigidity of its own.
inline constexpr const char* kNoChargeStatesLine = "No charge states";

// One line for each enabled block behind the stripper that has a rigidity of its own, in line order: the
// fragment's charge state at that block's charge index ("%d+ ") followed by "  %s" with the block's name,
// e.g. "48+   D1"; the single line "No charge states" when there is no such block. A charge index the
// fragment's table does not reach reads as Z (fully stripped).
std::vector<std::string> ChargeListLines(const BeamLine& line, const Creglage& fragment);

// The fragment's charge states in a line, "%d+ " each, appended while the text is not longer than limit
// characters (the entry that passes it is the last).
std::string ChargeStatesText(const Creglage& fragment, std::size_t limit = 190);

// Takes nucleus into fragment unless fragment already is that nucleus (same Z and A): fully stripped, then
// each charge-changing block's charge state from the options (Z minus the block's electron count, 1 when
// that leaves less than 2). True when the fragment changed.
bool TakeNucleusWithOptionChargeStates(Creglage& fragment, const Celement& nucleus);

} // namespace zefo
