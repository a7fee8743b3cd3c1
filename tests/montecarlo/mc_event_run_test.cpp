// Runs of a number of Monte Carlo events of 42S through the sample line: the counts of a run depend on its
// seed and its number of events only (one thread, or two or three kept worker threads each with a line of
// its own); a request that cannot be run is refused with a message before any event; ESC ends the run after
// the block in hand with the progress shown till then.
#include "montecarlo/mc_event_run.h"

#include "montecarlo/LineRayTransport.h"
#include "montecarlo/McCounterTable.h"
#include "platform/user_hooks.h"
#include "run/worker_threads.h"
#include "session/Session.h"
#include "transport/Ccalc.h"

#include "sample_line_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zefo;

namespace {

// One worker's own copy of the sample line and its isotope of 42S.
struct Lane {
    test::SampleLine line;
    LineRayTransport transport{line.context()};
    std::unique_ptr<MC_TransPlot> entry = line.Isotope(16, 26, transport);
    McCounterTable counters;

    Lane() { entry->counters = &counters; }
    McEventLane lane() { return {entry.get(), &transport.Generator()}; }
};

std::vector<McEventLane> lanesOf(const std::vector<std::unique_ptr<Lane>>& made, int n)
{
    std::vector<McEventLane> v;
    for (int i = 0; i < n; ++i)
        v.push_back(made[static_cast<std::size_t>(i)]->lane());
    return v;
}

bool sameCounts(const McRunTally& a, const McRunTally& b)
{
    if (a.events != b.events || a.passed != b.passed || a.blocks.size() != b.blocks.size())
        return false;
    for (std::size_t i = 0; i < a.blocks.size(); ++i)
        for (int k = 0; k < LossCounters::kStages; ++k)
            if (a.blocks[i].P[k] != b.blocks[i].P[k] || a.blocks[i].L[k] != b.blocks[i].L[k])
                return false;
    return true;
}

} // namespace

TEST(McEventRun, CountsDependOnTheSeedAndTheNumberOfEventsOnly)
{
    ScopedSession installed;   // what the sessions' start-up reads while they are made
    std::vector<std::unique_ptr<Lane>> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(std::make_unique<Lane>());
    const auto firstLanes = [&](int n) { return lanesOf(made, n); };
    // Two whole blocks and part of a third: the last block is shorter.
    const McRunRequest request{2 * kEventsPerBlock + 1234, 4711};
    UserHooks silent;
    const auto serial = RunMonteCarloEvents(firstLanes(1), request, nullptr, silent);
    ASSERT_TRUE(serial) << serial.error.message;
    EXPECT_EQ(serial.value->events, request.events);
    EXPECT_FALSE(serial.value->cancelled);
    EXPECT_GT(serial.value->passed, 0);
    EXPECT_EQ(serial.value->passed, serial.value->blocks.back().P[1]);   // every event that counts reached the end

    WorkerThreads threads;
    for (int n : {2, 3, 3}) {   // three lanes twice: the blocks fall to other threads the second time
        SCOPED_TRACE(n);
        const auto parallel = RunMonteCarloEvents(firstLanes(n), request, &threads, silent);
        ASSERT_TRUE(parallel) << parallel.error.message;
        EXPECT_TRUE(sameCounts(*serial.value, *parallel.value));
    }
    const auto otherSeed = RunMonteCarloEvents(firstLanes(1), {request.events, 4712}, nullptr, silent);
    ASSERT_TRUE(otherSeed);
    EXPECT_FALSE(sameCounts(*serial.value, *otherSeed.value));
    EXPECT_NE(EventBlockSeed(4711, 0), EventBlockSeed(4711, 1));
    EXPECT_NE(EventBlockSeed(4711, 0), EventBlockSeed(4712, 0));
}

TEST(McEventRun, RequestsThatCannotRunAreRefusedBeforeAnyEvent)
{
    ScopedSession installed;
    Lane lane;
    const std::int32_t draws = lane.transport.Generator().drawCount();
    const auto firstLanes = [&](int) { return std::vector<McEventLane>{lane.lane()}; };
    UserHooks silent;
    struct Row {
        const char* what;
        long long events;
        const char* says;
    };
    const Row rows[] = {
        {"no event", 0, "at least one event: 0 were asked for"},
        {"a negative number", -100, "-100 were asked for"},
        {"more than the counters hold", kMostRunEvents + 1, "at most 2147483647 events"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto refused = RunMonteCarloEvents(firstLanes(1), {row.events, 1}, nullptr, silent);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error.message.find(row.says), std::string::npos) << refused.error.message;
    }
    EXPECT_FALSE(RunMonteCarloEvents({}, {10, 1}, nullptr, silent));
    LineRayTransport unprepared(lane.line.context());
    MC_TransPlot idle(std::make_unique<Ccalc>(16, 26), &unprepared);
    const McEventLane notReady{&idle, &unprepared.Generator()};
    const auto refused = RunMonteCarloEvents({&notReady, 1}, {10, 1}, nullptr, silent);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error.message.find("not prepared"), std::string::npos);
    EXPECT_EQ(lane.transport.Generator().drawCount(), draws);   // nothing was traced
}

TEST(McEventRun, EscapeEndsTheRunAfterTheBlockInHand)
{
    ScopedSession installed;
    Lane lane;
    const McEventLane one = lane.lane();
    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 2;   // after the second block
    const auto run = RunMonteCarloEvents({&one, 1}, {5 * kEventsPerBlock, 3}, nullptr, hooks);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run.value->cancelled);
    EXPECT_EQ(run.value->events, 2 * kEventsPerBlock);
    EXPECT_EQ(hooks.progressCaptions, std::vector<std::string>{"Monte Carlo events"});
    EXPECT_EQ(hooks.progressPercents, (std::vector<int>{0, 20, 40}));   // 0 when the progress is shown
    EXPECT_EQ(hooks.progressStops, 1);
}
