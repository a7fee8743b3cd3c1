#pragma once
// Turning the configured line around, so that it can be studied from its end back to its start. Two ways:
//   mode 0 (turn around and go forward): the blocks come in reverse order and each is mirrored: X slits
//          about the axis, dipoles bend the other way with their pole faces exchanged, sextupole fields
//          change sign;
//   mode 1 (go backwards): the blocks come in reverse order; plain drifts become sections with their
//          matrix, whose drift elements change sign.
// In both modes materials get a negative thickness (the ion gains what it lost), the line starts with a
// weak reference dipole "tuning" set for the ion that left the old line, and that ion becomes the beam.
#include <string>

namespace zefo {

class BLOCK;
class BeamLine;
struct Options;

// Mirrors one block for the reversed line; true when the block changed.
bool ReverseBlock(BLOCK& block, int mode);

struct LineReversal {
    bool reversed = false;   // false: the line had no block after the stripper or no optical block
    double brho_Tm = 0.0;    // of the last optical block of the old line
    int Q = 0;               // the setting fragment's charge state there
    double energy_MeVu = 0.0;
    // What the options of a reversed line become (the caller takes them over): the scheme drawing turned
    // by 180 degrees and the reaction set to projectile fragmentation.
    double schemeAngle_deg = 0.0;
    int mechanism = 0;
};

// Cuts the line at its first Faraday cup, then (when there is something to reverse) reverses the blocks
// between the stripper and the last optical block, removes the old reference dipoles, inserts the new one,
// empties the target and makes the setting fragment, at the old line's end, the new beam. The ion's mass
// with the options' ionisation switch; the options' new scheme angle and reaction come back in the result.
LineReversal ReverseConfiguration(BeamLine& line, const Options& options, int mode);

// Whether ReverseConfiguration would turn the line around (reversed true), judged without changing it:
// the line has a block after the stripper and an optical block before its first Faraday cup, and a
// setting fragment. Lets the caller ask where to save the reversed document before the line changes.
bool ConfigurationReverses(const BeamLine& line);

// The reversed document's name: the extension (and the suffix of an earlier reversal) removed, then
// "_Zreverse.zpp" (mode 0) or "_Creverse.zpp" (mode 1).
std::string ReversedDocumentName(const std::string& documentName, int mode);

} // namespace zefo
