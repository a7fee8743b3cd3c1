#pragma once
// The status-bar line that says what tuning the line to the setting fragment did: the fragment and every
// enabled block with a rigidity of its own up to the first Faraday cup, with the rigidity it now has.
#include <string>

namespace zefo {

class BeamLine;
class Creglage;

// "Tuned for <fragment> on the beam axis: <block> <Brho> Tm, ..." (Brho with 4 decimals, Tm), or
// "... on the beam axis: no block with its own rigidity" for a line without one.
std::string TunedLineText(BeamLine& line, const Creglage& setting);

} // namespace zefo
