#include "beamline/mc_event_counters.h"

namespace zefo {

double MCCounterPercentage(const MCEventCounters& counters, int kind)
{
    if (kind < 0 || kind > 9) return 100.0;
    if (counters.l[kind] < 1) return 100.0;
    if (counters.c[0] <= 0) return 0.0;
    if (kind == 1) return counters.c[1] / counters.c[0] * 100.0;
    if (counters.c[kind] < 1) return 100.0;
    const double kept = counters.c[kind] - counters.l[kind];
    if (kept <= 0) return 0.0;
    return kept / counters.c[kind] * 100.0;
}

} // namespace zefo
