#pragma once
// One-line descriptions of the conditions a plot or result was computed under, in the wording users know
// from the plot captions. The texts use the label markup of the drawing routines ('$' raised, '~' lowered).
//
// Settings lines: mode 0 names the beam and the target and, extended, the stripper, the fragment the line
// is set for and the kind letters of the line's blocks; mode 1 gives the momentum acceptance, the wedges
// and, extended, the dipole rigidities. Reaction lines describe the prefragment excitation-energy model
// (methods 0..3) or the evaporation of fusion residues (method 7); the fusion line gives the excitation
// energies, cross section and barrier of the fusion in the target.
#include <string>
#include <string_view>

namespace zefo {

struct s_excitation_coefficients;

// The settings line of mode 0 or 1 for the current state. The last line is kept in the program state: any
// other mode returns it unchanged.
std::string BuildSettingsSummary(int mode, bool extended);

// Replaces text by the reaction-model line of method 0..3 (prefragment excitation energy; method 2 reads
// record, or the coefficients of the options when it is null) or 7 (evaporation of fusion residues). Any
// other method leaves text as it was. Extended adds the thermalisation and, when the user mass table is in
// use, its file name.
void BuildReactionSummary(std::string& text, int method, const s_excitation_coefficients* record,
                          bool extended);

// Replaces text by the fusion line: the reaction is evaluated over the target first (the fusion depth
// table is refilled). A negative lower (upper) excitation energy takes the smaller (larger) of those at the
// target's two ends; a negative cross section takes the compound cross section averaged over the target
// and adds the averaged fusion-fission cross section.
void BuildFusionSummary(std::string& text, double lowerExcitation_MeV, double upperExcitation_MeV,
                        double fusion_mb);

// The text without its '$' characters, for places that show no markup.
std::string StripDollarSigns(std::string_view text);

} // namespace zefo
