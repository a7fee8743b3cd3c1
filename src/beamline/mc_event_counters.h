#pragma once
// Monte Carlo event counters of a block: how many events reached each check of the block and how many
// were lost there. Kinds: 1 block transmission, 2 angular acceptance, 3 transfer matrix, 4 slits,
// 5 no reaction, 6 not stopped, 7 charge state, 8 inside the aperture bounds.

namespace zefo {

struct MCEventCounters {
    unsigned char flag = 0;
    double c[10] = {};   // survivors; c[0] the events that entered the block
    double l[10] = {};   // losses
};

// Percentage of events of `kind` (1..9) that the block let through: 100 when nothing was lost; 0 when no
// event entered; kind 1 the block transmission c1 / c0; other kinds (c - l) / c of that check.
double MCCounterPercentage(const MCEventCounters& counters, int kind);

} // namespace zefo
