#include "montecarlo/mc_event_run.h"

#include "base/cache_line.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/McIsotope.h"
#include "numerics/random_numbers.h"
#include "platform/user_hooks.h"
#include "run/worker_threads.h"
#include "transport/CalculationContext.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace zefo {

namespace {

constexpr std::uint64_t kGeneratorModulus = 2147483647ULL;   // of the Park-Miller generator, 2^31 - 1

// Ref: OOPSLA 2014, 453 (SplitMix64's finaliser): neighbouring block
// numbers give unrelated seeds.
std::uint64_t splitMix(std::uint64_t z)
{
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool isReaderCode(int code) { return code >= kRayInputRewindFailed && code <= kRayInputEnd; }

// What one lane counted: its own counter table (the entry's is put back after the run) and its events.
// Written at every event by the lane's thread: each on cache lines of its own.
struct alignas(kCacheLine_bytes) LaneCount {
    McCounterTable counters;
    long long events = 0, passed = 0;
};

// The lane's counters in line order (McRunTally::blocks), added to blocks.
void addInLineOrder(const MC_TransPlot& entry, const McCounterTable& counters, std::vector<LossCounters>& blocks)
{
    BeamLine& line = entry.isotope->context->line();
    std::size_t i = 0;
    for (const BLOCK* b = line.head(); b; b = NextEnabledBlock(b), ++i) {
        if (blocks.size() <= i)
            blocks.emplace_back();
        if (const LossCounters* c = counters.Find(*b))
            blocks[i].Add(*c);
    }
}

} // namespace

std::int32_t EventBlockSeed(std::int32_t seed, long long block)
{
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 32) ^
                              static_cast<std::uint64_t>(block);
    // A seed whose masked state is 0 or the modulus would leave the generator at 0 for ever.
    auto s = static_cast<std::int32_t>(splitMix(key) % (kGeneratorModulus - 1) + 1);
    while ((s ^ RandomGenerator::kMask) == 0 || (s ^ RandomGenerator::kMask) == 0x7fffffff)
        ++s;
    return s;
}

std::string CheckRunEvents(long long events)
{
    if (events <= 0)
        return "A Monte Carlo run needs at least one event: " + std::to_string(events) + " were asked for.";
    if (events > kMostRunEvents)
        return "A Monte Carlo run takes at most " + std::to_string(kMostRunEvents) +
               " events (what its loss counters hold): " + std::to_string(events) + " were asked for.";
    return {};
}

Result<McRunTally> RunMonteCarloEvents(std::span<const McEventLane> lanes, const McRunRequest& request,
                                       WorkerThreads* threads, UserHooks& hooks)
{
    using Tally = Result<McRunTally>;
    if (const std::string refused = CheckRunEvents(request.events); !refused.empty())
        return Tally::failure(1, refused);
    if (lanes.empty())
        return Tally::failure(2, "The Monte Carlo run has no isotope to trace.");
    for (const McEventLane& lane : lanes)
        if (!lane.entry || !lane.generator || !lane.entry->isotope || !lane.entry->isotope->ready ||
            !lane.entry->isotope->context)
            return Tally::failure(3, "The isotope of the Monte Carlo run is not prepared: prepare it before its "
                                     "events are traced.");

    // Input rays are read line after line from one file: one lane only.
    const bool oneLane = !threads || lanes.front().entry->inputRays;
    const int used = oneLane ? 1 : static_cast<int>(lanes.size());
    const long long blocks = (request.events + kEventsPerBlock - 1) / kEventsPerBlock;
    std::vector<LaneCount> counts(static_cast<std::size_t>(used));
    std::atomic<long long> next{0}, done{0};
    std::atomic<bool> stop{false}, lineChanged{false}, inputEnded{false};
    bool escaped = false;

    hooks.progressStart("Monte Carlo events");
    const auto trace = [&](int k) {
        // With one lane the calling thread's (the last) is the one that traces.
        const McEventLane& lane = lanes[static_cast<std::size_t>(oneLane ? lanes.size() - 1 : k)];
        LaneCount& count = counts[static_cast<std::size_t>(k)];
        MC_TransPlot& entry = *lane.entry;
        McCounterTable* kept = entry.counters;
        entry.counters = &count.counters;
        const bool caller = k == used - 1;
        double x = 0.0, y = 0.0;
        while (!stop.load(std::memory_order_relaxed)) {
            const long long b = next.fetch_add(1);
            if (b >= blocks)
                break;
            *lane.generator = RandomGenerator(EventBlockSeed(request.seed, b));
            const long long n = std::min<long long>(kEventsPerBlock, request.events - b * kEventsPerBlock);
            for (long long i = 0; i < n; ++i) {
                const int code = TransportRayThroughBlocks(entry, x, y);
                if (code == kRayNotReady) {   // the line was changed while the run let the window work
                    lineChanged = true;
                    stop = true;
                    break;
                }
                if (isReaderCode(code)) {     // the input rays ran out
                    inputEnded = true;
                    stop = true;
                    break;
                }
                ++count.events;
                count.passed += code >= 0 ? 1 : 0;
            }
            const long long finished = done.fetch_add(1) + 1;
            if (caller) {
                hooks.progressSetPercent(static_cast<int>(finished * 100 / blocks));
                if (hooks.checkEscapeBreak()) {
                    escaped = true;
                    stop = true;
                }
            }
        }
        entry.counters = kept;
    };
    bool ran = false;
    if (threads && used > 1) {
        try {
            threads->RunAll(used, trace);
            ran = true;
        } catch (const std::exception&) {   // no thread to be had: the calling thread traces every block
            next = 0;
            done = 0;
            counts.assign(static_cast<std::size_t>(used), LaneCount{});
        }
    }
    if (!ran)
        trace(used - 1);
    hooks.progressStop();

    if (lineChanged)
        return Tally::failure(4, "The beam line changed during the Monte Carlo run: prepare its isotopes and run "
                                 "it again.");
    McRunTally tally;
    tally.cancelled = escaped || inputEnded;
    for (int k = 0; k < used; ++k) {
        const LaneCount& count = counts[static_cast<std::size_t>(k)];
        tally.events += count.events;
        tally.passed += count.passed;
        const McEventLane& lane = lanes[static_cast<std::size_t>(oneLane ? lanes.size() - 1 : k)];
        addInLineOrder(*lane.entry, count.counters, tally.blocks);
    }
    return Tally::success(std::move(tally));
}

} // namespace zefo
