#pragma once
// The solenoid's tuning option (0..27) split into the quantity group it reads and the quantity within
// the group: group 0 the output beam sigmas (options 0-5: x, a, y, b, radius, radial angle), group 1 the
// output centroids (6-11, the same six), group 2 the first-order matrix elements (12-27: (i|j) over x, a,
// y, b, row (option - 12) / 4, column (option - 12) mod 4).

namespace zefo {

class BLOCK_Sol;

void SolenoidFieldRegion(int& region, int& offset, const BLOCK_Sol& block);

} // namespace zefo
