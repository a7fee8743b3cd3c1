#pragma once
// A run of a given number of Monte Carlo events of one isotope, on the calling thread alone or split over
// kept worker threads. The events are dealt out in blocks of kEventsPerBlock; block b draws every random
// number of its events from a generator started with EventBlockSeed(seed, b), whichever thread traces it,
// and the counts of the blocks are summed. A run's counts therefore depend on its seed and its number of
// events only, not on the number of threads nor on which thread took which block.
//
// An event writes into the blocks it passes (recorded quantities, reference values, the Wien filter's
// dispersion), so each thread traces with a lane of its own: an isotope entry prepared by a transport on a
// line of its own (a worker session's), made by the caller. The lanes' lines are copies of one set-up:
// the same blocks in the same order. Input rays come from one file read line after line: such an entry is
// traced by the first lane alone.
//
// The calling thread traces too (the last lane) and between its blocks shows the progress and polls the
// break key through the user hooks; ESC stops the run after the blocks in hand (the counts are then those
// of the blocks done, and say so).
#include "base/result.h"
#include "beamline/block_records.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zefo {

class MC_TransPlot;
class RandomGenerator;
class UserHooks;
class WorkerThreads;

inline constexpr int kEventsPerBlock = 4096;
// The most events of one run: what the counters of a block hold (an int each).
inline constexpr long long kMostRunEvents = 2147483647LL;

// The generator's seed of event block b of a run seeded with seed (a mix of the two, never 0).
std::int32_t EventBlockSeed(std::int32_t seed, long long block);

// What one thread traces with: an isotope entry prepared by its transport (not owned), and that transport's
// generator (not owned), started anew for each block.
struct McEventLane {
    MC_TransPlot* entry = nullptr;
    RandomGenerator* generator = nullptr;
};

struct McRunRequest {
    long long events = 0;   // 1 .. kMostRunEvents
    std::int32_t seed = 1;
};

struct McRunTally {
    long long events = 0;   // traced
    long long passed = 0;   // reached the last block the isotope needs (the events a window counts)
    // The loss counters of each block that the events reached, in line order: the target first, then the
    // enabled blocks after it (as NextEnabledBlock walks them); a block no event reached counts nothing.
    std::vector<LossCounters> blocks;
    bool cancelled = false;   // ESC, or the input rays ran out: the counts are those of the events done
};

// Runs the request over the lanes (at least one; all of them are used when threads is given, the last on the
// calling thread; only the last without threads). A request of no events, a negative number of them or more
// than kMostRunEvents, no lane, or a lane without a prepared entry is refused with a message, and nothing
// is traced.
Result<McRunTally> RunMonteCarloEvents(std::span<const McEventLane> lanes, const McRunRequest& request,
                                       WorkerThreads* threads, UserHooks& hooks);

// The message of a refused request of that many events, empty when it is accepted.
std::string CheckRunEvents(long long events);

} // namespace zefo
