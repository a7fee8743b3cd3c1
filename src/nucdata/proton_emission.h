#pragma once
// Half-life of a proton-rich nucleus against one- and two-proton emission through the Coulomb and
// centrifugal barrier, from the separation energies of the table in use and the single-particle widths of
// the barrier-penetration routines ([ProtonDecay] settings: Code, L_1p, L_2p, Radius, Use).
#include <string>

namespace zefo {

class Celement;
struct NuclearData;
struct Options;

// The smaller of the 1p and 2p half-lives (s) of the channels that are unbound but held by the barrier;
// 1e20 when no channel gives one; -777 when a channel is unbound above its barrier or its separation
// energy is unknown (always for Z <= 2), even when the settings leave that channel out, and when the
// width routine refuses a channel it was asked for (a radius of 0). text (when given) receives the decay
// description of DecayModeText.
double ProtonEmissionHalfLife(const Options& options, NuclearData& data, const Celement& nucleus,
                              std::string* text);

} // namespace zefo
