#pragma once
// The reference ray inside the blocks, drawn from the rays the Monte Carlo leaves at each block's exit
// (BLOCK::ValueAtPosition, BLOCK::AngleAtPosition).

namespace zefo {

class BeamLine;

// Before a Monte Carlo run: every block of the line, enabled or not, forgets its reference ray and its
// fitted trajectory, and its recorded kind-0 and ray-file values become -777 (not reached).
void ResetBlockMarkers(BeamLine& line);

} // namespace zefo
