#pragma once
// Where a live Monte Carlo view traces its events on several threads. An event writes into the blocks it
// passes (recorded quantities, reference values, the Wien filter's dispersion), so each thread traces with
// a lane of its own: every isotope of the view made again and prepared on a copy of the line that only this
// lane uses. The copies hold the same blocks in the same order as the view's line, so an event traced on
// any lane gives what it gives on any other, and the view's picture does not depend on which lane traced
// it. A provider makes the lanes; the program's lives with the worker sessions (views/).
#include "base/result.h"

#include <span>
#include <utility>
#include <vector>

namespace zefo {

class BLOCK;
class MC_TransPlot;
class McCounterTable;
class RandomGenerator;
class TMyPlot;
class WorkerThreads;

struct McLane {
    // Isotope i of the view, in the view's order, prepared on the lane's line (not owned).
    std::vector<MC_TransPlot*> entries;
    // What the entries draw every random number from (not owned); started afresh for each block of events.
    RandomGenerator* generator = nullptr;
    // Where the entries count their losses (not owned; null: in the view's own table), and each block of
    // the lane's line paired with the view's block at its place.
    McCounterTable* counters = nullptr;
    std::vector<std::pair<const BLOCK*, const BLOCK*>> places;
};

class McLaneProvider {
public:
    virtual ~McLaneProvider() = default;
    // The lanes for the isotopes of plot: lane k is traced on thread k of Threads(), the last one on the
    // calling thread. None when the events are to be traced on the calling thread with the view's own
    // isotopes (one thread); a failure says why there are none. The lanes stay valid until the next call
    // or Forget; a call for the same isotopes, prepared as before, gives the same lanes.
    virtual Result<std::span<const McLane>> Lanes(const TMyPlot& plot) = 0;
    virtual WorkerThreads& Threads() = 0;
    // The next Lanes makes the lanes afresh: a run starts, and the options or the line may have changed.
    virtual void Forget() = 0;
};

} // namespace zefo
