#pragma once
// Monte Carlo event counters of a block under the names the statistics window uses: the block's loss
// counters (beamline/block_records.h), P the survivors of each check (P[0] the events that entered) and L
// the losses. Kinds: 1 block transmission, 2 angular acceptance, 3 transfer matrix, 4 slits, 5 no reaction,
// 6 not stopped, 7 charge state, 8 inside the aperture bounds.
#include "beamline/block_records.h"
#include "beamline/loss_counters.h"

namespace zefo {

using MCEventCounters = LossCounters;

// Percentage of events of `kind` (1..9) that the block let through: 100 when nothing was lost; 0 when no
// event entered; kind 1 the block transmission P1 / P0; other kinds (P - L) / P of that check.
inline double MCCounterPercentage(const MCEventCounters& counters, int kind) { return LossPercent(counters, kind); }

} // namespace zefo
