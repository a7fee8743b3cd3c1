#pragma once
// The status-bar line that says what tuning the line to the setting fragment did: the fragment, where it
// was tuned to pass, and every enabled block with a rigidity of its own up to the first Faraday cup, with
// the rigidity it now has.
#include <string>

namespace zefo {

class BeamLine;
class Creglage;

// Where a tune puts the setting fragment, as the line says it.
inline constexpr const char* kTunedOnBeamAxis = "on the beam axis";
inline constexpr const char* kTunedAtSlitMiddle = "at the middle of the slits";

// "Tuned for <fragment> <where>: <block> <Brho> Tm, ..." (Brho with 4 decimals, Tm), or
// "... <where>: no block with its own rigidity" for a line without one.
std::string TunedLineText(BeamLine& line, const Creglage& setting, const std::string& where = kTunedOnBeamAxis);

} // namespace zefo
