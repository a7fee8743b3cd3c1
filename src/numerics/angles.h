#pragma once
// Folding of angles (degrees) onto the half turn 0..180 that a scattering angle lives on.

namespace zefo {

// theta becomes |theta| reduced by whole turns and mirrored onto 0..180 (370 -> 10, 190 -> 170);
// returns the sign of the angle given: -1 for a negative one, else +1. NaN and infinite angles give NaN.
int NormalizeAngle(double& theta);

} // namespace zefo
