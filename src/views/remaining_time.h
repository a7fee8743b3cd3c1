#pragma once
// The remaining-time line that scans and optimisations show in their progress window.
#include <string>

namespace zefo {

// After point `done` of `points` with elapsed_s seconds spent, the remaining time is
// R = (points - done + 1) * elapsed_s / done, shown as "it remains %02d:%02d:%02d" with the whole hours,
// minutes and seconds of R. A negative or non-finite R shows as 0; done below 1 counts as 1 (nothing is
// known before the first point ends).
std::string RemainingTimeText(int points, int done, double elapsed_s);

} // namespace zefo
