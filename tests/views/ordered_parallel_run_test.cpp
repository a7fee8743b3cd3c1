#include "run/ordered_parallel_run.h"

#include "base/installed.h"
#include "platform/user_hooks.h"
#include "run/worker_threads.h"
#include "support/patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zefo {
namespace {

using test::WaitUntil;

// Items whose result is their own square, recorded with the thread and worker that calculated them; the
// calling thread's worker must begin before its first item and end after its last, on the calling thread.
class SquaresWork : public OrderedWork {
public:
    explicit SquaresWork(std::size_t count, int workers)
        : results(count, -1), calculatedBy(count, -1), callerThread(std::this_thread::get_id()),
          begun(static_cast<std::size_t>(workers), 0), ended(static_cast<std::size_t>(workers), 0)
    {
    }
    std::vector<long> results;
    std::vector<int> calculatedBy;
    std::vector<std::size_t> committed;
    std::thread::id callerThread;
    std::vector<int> begun, ended;
    std::atomic<int> callerItems{0};
    std::atomic<bool> wrongThread{false};
    std::size_t failAt = static_cast<std::size_t>(-1);   // this item throws
    std::size_t stopAfterCommits = static_cast<std::size_t>(-1);
    std::chrono::microseconds itemTime{200};   // each item takes a while: the workers' items interleave
    // Each worker's first item waits until every worker has one, so that no worker runs out of its own items
    // before a thread the system starts late (a loaded machine) has taken its first.
    bool startTogether = false;
    // Items from this one on wait on the worker threads until the run's stop reaches them (their ESC answers
    // from it) and then end as stopped, so that the run still has items left when the stop comes. The
    // calling thread never waits: it is the one that stops the run.
    std::size_t holdFrom = static_cast<std::size_t>(-1);
    std::atomic<bool> gaveUp{false};   // a wait ran out of patience
    std::atomic<int> started{0};
    std::vector<char> hasStarted = std::vector<char>(begun.size(), 0);

    void BeginWorker(int worker) override { ++begun[static_cast<std::size_t>(worker)]; }
    void EndWorker(int worker) override { ++ended[static_cast<std::size_t>(worker)]; }
    bool Calculate(int worker, std::size_t i) override
    {
        const bool onCaller = std::this_thread::get_id() == callerThread;
        const bool isLast = worker == static_cast<int>(begun.size()) - 1;
        if (onCaller != isLast)
            wrongThread = true;
        if (onCaller)
            ++callerItems;
        if (i == failAt)
            throw std::runtime_error("item failed");
        if (startTogether && !hasStarted[static_cast<std::size_t>(worker)]) {
            hasStarted[static_cast<std::size_t>(worker)] = 1;
            ++started;
            if (!WaitUntil([&] { return started.load() == static_cast<int>(begun.size()); }))
                gaveUp = true;
        }
        if (i >= holdFrom && !onCaller) {   // stopped on the way, as an item that polls ESC is
            if (!WaitUntil([] { return Hooks().checkEscapeBreak(); }))
                gaveUp = true;
            return false;
        }
        std::this_thread::sleep_for(itemTime);
        results[i] = static_cast<long>(i * i);
        calculatedBy[i] = worker;
        return true;
    }
    void Commit(std::size_t i) override
    {
        if (std::this_thread::get_id() != callerThread)
            wrongThread = true;
        committed.push_back(i);
    }
    bool StopRequested() override { return committed.size() >= stopAfterCommits; }
};

// Every item is calculated once, the calling thread taking its share as the last worker, and committed
// on the calling thread in the items' order; each worker begins and ends once. One worker is the calling
// thread alone.
TEST(RunInOrderOnWorkers, CommitsEveryItemInOrderWithTheCallerCalculatingToo)
{
    for (const int workers : {1, 2, 4}) {
        SCOPED_TRACE(workers);
        const std::size_t count = 300;
        SquaresWork work(count, workers);
        work.startTogether = true;   // the caller's first hand is still its own when it starts
        const OrderedRunResult run = RunInOrderOnWorkers(count, workers, work);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.committed, count);
        ASSERT_EQ(work.committed.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(work.committed[i], i);
            EXPECT_EQ(work.results[i], static_cast<long>(i * i));
        }
        EXPECT_FALSE(work.wrongThread);
        EXPECT_FALSE(work.gaveUp);
        EXPECT_GT(work.callerItems.load(), 0);
        if (workers == 1) {
            EXPECT_EQ(work.callerItems.load(), static_cast<int>(count));
        }
        for (int w = 0; w < workers; ++w) {
            EXPECT_EQ(work.begun[static_cast<std::size_t>(w)], 1) << w;
            EXPECT_EQ(work.ended[static_cast<std::size_t>(w)], 1) << w;
        }
    }
}

// A failing item: the items before it are committed, none after it, and its exception comes back; the
// calling thread's worker has ended, whoever met the failure.
TEST(RunInOrderOnWorkers, AFailureCommitsTheItemsBeforeItAndIsThrownAgain)
{
    // Of three workers, item 57 is the calling thread's and item 50 a worker thread's.
    for (const std::size_t failAt : {57u, 50u}) {
        for (const int workers : {1, 3}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, item " << failAt << " fails");
            SquaresWork work(120, workers);
            work.failAt = failAt;
            EXPECT_THROW(RunInOrderOnWorkers(120, workers, work), std::runtime_error);
            ASSERT_EQ(work.committed.size(), failAt);
            for (std::size_t i = 0; i < failAt; ++i)
                EXPECT_EQ(work.committed[i], i);
            EXPECT_EQ(work.ended.back(), work.begun.back());
        }
    }
}

// Records the items each worker takes, in the order it takes them; atStart runs as an item starts, before
// the item is done: the tests hold workers there.
class DealingWork : public OrderedWork {
public:
    DealingWork(std::size_t count, int workers) : m_count(count), m_taken(static_cast<std::size_t>(workers))
    {
    }
    std::function<void(int worker)> atStart;

    bool Calculate(int worker, std::size_t i) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_taken[static_cast<std::size_t>(worker)].push_back(i);
        }
        if (atStart)
            atStart(worker);
        ++m_done;
        return true;
    }
    void Commit(std::size_t) override {}
    bool StopRequested() override { return false; }

    std::vector<std::vector<std::size_t>> taken()
    {
        std::lock_guard lock(m_mutex);
        return m_taken;
    }
    // Items started by worker w.
    std::size_t startedBy(int w)
    {
        std::lock_guard lock(m_mutex);
        return m_taken[static_cast<std::size_t>(w)].size();
    }
    // True when every worker but `except` has started at least n items, or every item has been started.
    bool allStarted(std::size_t n, int except = -1)
    {
        std::lock_guard lock(m_mutex);
        std::size_t total = 0;
        bool all = true;
        for (std::size_t w = 0; w < m_taken.size(); ++w) {
            total += m_taken[w].size();
            all = all && (static_cast<int>(w) == except || m_taken[w].size() >= n);
        }
        return all || total == m_count;
    }
    int done() const { return m_done.load(); }

private:
    std::size_t m_count;
    std::mutex m_mutex;
    std::vector<std::vector<std::size_t>> m_taken;
    std::atomic<int> m_done{0};
};

// The items are dealt to the workers in hands of four consecutive ones, round the workers in turn, so that
// every run gives a worker the items it had in the run before (its caches then hold what they need). Here
// the workers keep in step (none starts an item before every worker has started as many as it has), so none
// runs out of its own items before the others: each calculates exactly the items dealt to it, in order, run
// after run on the kept threads.
TEST(RunInOrderOnWorkers, EachRunDealsAWorkerTheSameItems)
{
    const std::vector<std::vector<std::size_t>> dealt = {
        {0, 1, 2, 3, 12, 13, 14, 15},
        {4, 5, 6, 7, 16, 17, 18, 19},
        {8, 9, 10, 11, 20, 21, 22, 23},   // the calling thread's
    };
    const int workers = static_cast<int>(dealt.size());
    WorkerThreads threads;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        DealingWork work(24, workers);
        std::atomic<bool> gaveUp{false};
        work.atStart = [&](int w) {
            if (!WaitUntil([&] { return work.allStarted(work.startedBy(w)); }))
                gaveUp = true;
        };
        EXPECT_EQ(RunInOrderOnWorkers(24, workers, work, &threads).committed, 24u);
        EXPECT_FALSE(gaveUp) << "the workers did not keep in step";
        EXPECT_EQ(work.taken(), dealt);
    }
}

// A worker takes the items dealt to another only when all of its own are taken: held in its first item
// (a thread the system runs late, the calling thread busy), a worker's later items go to the others, each
// of which takes them only after its own. The others keep in step, so that neither runs out of its own
// items before the other. Every item is calculated once. 26 items on three workers: the first worker's
// last hand is two items only.
TEST(RunInOrderOnWorkers, AWorkerTakesAnothersItemsOnlyAfterItsOwn)
{
    const std::vector<std::vector<std::size_t>> dealt = {
        {0, 1, 2, 3, 12, 13, 14, 15, 24, 25},
        {4, 5, 6, 7, 16, 17, 18, 19},
        {8, 9, 10, 11, 20, 21, 22, 23},   // the calling thread's
    };
    const int workers = static_cast<int>(dealt.size());
    constexpr std::size_t kCount = 26;
    for (const int held : {0, workers - 1}) {
        SCOPED_TRACE(testing::Message() << "worker " << held << " held");
        DealingWork work(kCount, workers);
        std::atomic<bool> gaveUp{false};
        work.atStart = [&](int w) {
            // The held worker waits in its first item until every other item is done; the others start
            // once it has its first item, and keep in step.
            const std::size_t started = work.startedBy(w);
            const bool inStep =
                w == held ? WaitUntil([&] { return work.done() == static_cast<int>(kCount) - 1; })
                          : WaitUntil([&] { return work.startedBy(held) == 1 && work.allStarted(started, held); });
            if (!inStep)
                gaveUp = true;
        };
        WorkerThreads threads;
        EXPECT_EQ(RunInOrderOnWorkers(kCount, workers, work, &threads).committed, kCount);
        EXPECT_FALSE(gaveUp) << "a worker did not go on while another was held";
        const std::vector<std::vector<std::size_t>> taken = work.taken();
        std::vector<int> calculations(kCount, 0);
        for (int w = 0; w < workers; ++w) {
            SCOPED_TRACE(testing::Message() << "worker " << w);
            const auto& mine = dealt[static_cast<std::size_t>(w)];
            const auto& took = taken[static_cast<std::size_t>(w)];
            for (const std::size_t i : took)
                ++calculations[i];
            if (w == held) {
                EXPECT_EQ(took, std::vector<std::size_t>{mine.front()}) << "held in its first item";
                continue;
            }
            // Its own items first, all of them, in order; then only the held worker's.
            ASSERT_GE(took.size(), mine.size());
            const auto ownPart = took.begin() + static_cast<std::ptrdiff_t>(mine.size());
            EXPECT_EQ(std::vector<std::size_t>(took.begin(), ownPart), mine);
            const auto& heldItems = dealt[static_cast<std::size_t>(held)];
            for (std::size_t k = mine.size(); k < took.size(); ++k)
                EXPECT_EQ(std::count(heldItems.begin(), heldItems.end(), took[k]), 1) << "item " << took[k];
        }
        EXPECT_EQ(calculations, std::vector<int>(kCount, 1));
    }
}

// ESC asked for between the caller's items: the run stops, an unbroken run of items from the first is
// committed, and the calling thread's own user hooks are in force again afterwards (while it calculated, ESC
// was the run's stop flag). The worker threads wait at item 40 until the stop reaches them, so the run is
// still going when ESC is asked for, and they take no item after it.
TEST(RunInOrderOnWorkers, AStopEndsTheRunWithTheCallersHooksBack)
{
    struct Hooks : UserHooks {
        bool checkEscapeBreak() override { return false; }
    } mine;
    ScopedUserHooks scoped(mine);
    SquaresWork work(2000, 3);
    work.stopAfterCommits = 20;
    work.holdFrom = 40;
    const OrderedRunResult run = RunInOrderOnWorkers(2000, 3, work);
    EXPECT_FALSE(work.gaveUp) << "the stop never reached the workers";
    EXPECT_TRUE(run.stopped);
    EXPECT_GE(run.committed, 20u);
    EXPECT_LT(run.committed, 2000u);
    for (std::size_t i = 0; i < work.committed.size(); ++i)
        EXPECT_EQ(work.committed[i], i);
    EXPECT_EQ(&zefo::Hooks(), &mine);
}

// The caller's own work comes once, on the calling thread, outside the workers' scope and with its own user
// hooks, while the workers already take items (it waits for five of theirs) and before the caller's first
// item; false from it (ESC) stops the run, the items completed meanwhile in an unbroken run from the first
// committed (the worker threads wait at item 20 until the stop reaches them).
TEST(RunInOrderOnWorkers, TheCallersOwnWorkOverlapsTheWorkersItems)
{
    struct Hooks : UserHooks {
        bool checkEscapeBreak() override { return false; }
    } mine;
    ScopedUserHooks scoped(mine);
    struct CallerFirstWork : SquaresWork {
        using SquaresWork::SquaresWork;
        bool stopInIt = false;
        int calls = 0;
        bool onCaller = false, insideScope = true, ownHooks = false;
        int callerItemsBefore = -1;
        bool workersWentOn = false;
        std::atomic<int> calculated{0};
        UserHooks* hooks = nullptr;
        bool Calculate(int worker, std::size_t i) override
        {
            ++calculated;
            return SquaresWork::Calculate(worker, i);
        }
        bool CallerFirst() override
        {
            ++calls;
            onCaller = std::this_thread::get_id() == callerThread;
            insideScope = WorkerThreadScope::Active();
            ownHooks = &zefo::Hooks() == hooks;
            callerItemsBefore = callerItems.load();
            // Were the workers to wait for it, this would wait out the test's patience.
            workersWentOn = WaitUntil([&] { return calculated.load() >= 5; });
            return !stopInIt;
        }
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        CallerFirstWork work(400, 3);
        work.hooks = &mine;
        work.stopInIt = stop;
        if (stop)
            work.holdFrom = 20;
        const OrderedRunResult run = RunInOrderOnWorkers(400, 3, work);
        EXPECT_FALSE(work.gaveUp) << "the stop never reached the workers";
        EXPECT_EQ(work.calls, 1);
        EXPECT_TRUE(work.onCaller);
        EXPECT_FALSE(work.insideScope);
        EXPECT_TRUE(work.ownHooks);
        EXPECT_EQ(work.callerItemsBefore, 0);
        EXPECT_TRUE(work.workersWentOn) << "the workers waited for the caller's own work";
        EXPECT_EQ(run.stopped, stop);
        EXPECT_EQ(run.committed, stop ? work.committed.size() : 400u);
        if (stop) {
            EXPECT_LE(run.committed, 20u);
        }
        for (std::size_t i = 0; i < work.committed.size(); ++i)
            EXPECT_EQ(work.committed[i], i);
    }
}

// Threads kept from run to run: each task index runs once per run, always on the same thread, a run may ask
// for more threads than before (the new ones join) or fewer (the others stay idle), and hundreds of runs in
// a row lose no wake-up. Threads made ahead of the runs (Make) run nothing until a run starts, and carry it.
TEST(WorkerThreads, EachTaskRunsOnceOnItsOwnThreadRunAfterRun)
{
    WorkerThreads threads;
    threads.Make(3);
    EXPECT_EQ(threads.Threads(), 3);
    std::array<std::thread::id, 6> seen{};
    std::array<std::atomic<int>, 6> runs{};
    std::atomic<bool> moved{false};
    const auto task = [&](int k) {
        const auto i = static_cast<std::size_t>(k);
        if (seen[i] != std::thread::id{} && seen[i] != std::this_thread::get_id())
            moved = true;
        seen[i] = std::this_thread::get_id();
        ++runs[i];
    };
    std::array<int, 6> expected{};
    const int counts[] = {2, 5, 1, 3, 6, 2};
    for (int round = 0; round < 300; ++round) {
        const int count = counts[round % 6];
        threads.Start(count, task);
        threads.Wait();
        for (int k = 0; k < count; ++k)
            ++expected[static_cast<std::size_t>(k)];
    }
    EXPECT_EQ(threads.Threads(), 6);
    threads.Make(2);   // fewer than made: none is ended
    EXPECT_EQ(threads.Threads(), 6);
    EXPECT_FALSE(moved);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(runs[k].load(), expected[k]) << k;
        EXPECT_NE(seen[k], std::this_thread::get_id()) << k;
    }
    for (std::size_t k = 1; k < 6; ++k)
        EXPECT_NE(seen[k], seen[k - 1]) << k;

    // RunAll: the last worker on the calling thread, the others on their kept threads.
    std::array<std::thread::id, 4> ranOn{};
    threads.RunAll(4, [&](int k) { ranOn[static_cast<std::size_t>(k)] = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn[3], std::this_thread::get_id());
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(ranOn[k], seen[k]) << k;
}

// Runs given kept threads: worker w is on the same thread in every run, whether the run before ended
// normally, by ESC or by a failure; the calling thread is the last worker throughout.
TEST(RunInOrderOnWorkers, KeptThreadsCarryTheSameWorkerInEveryRun)
{
    WorkerThreads threads;
    std::map<int, std::thread::id> workerThread;
    bool moved = false;
    const auto check = [&](const std::vector<std::thread::id>& begunOn) {
        for (int w = 0; w < static_cast<int>(begunOn.size()); ++w) {
            const auto [at, added] = workerThread.emplace(w, begunOn[static_cast<std::size_t>(w)]);
            if (!added && at->second != begunOn[static_cast<std::size_t>(w)])
                moved = true;
        }
    };
    struct RecordingWork : SquaresWork {
        using SquaresWork::SquaresWork;
        std::vector<std::thread::id> begunOn = std::vector<std::thread::id>(4);
        void BeginWorker(int worker) override
        {
            SquaresWork::BeginWorker(worker);
            begunOn[static_cast<std::size_t>(worker)] = std::this_thread::get_id();
        }
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RecordingWork plain(200, 4);
        plain.itemTime = std::chrono::microseconds(50);
        plain.startTogether = true;   // every worker, the caller too, calculates and so begins
        const OrderedRunResult run = RunInOrderOnWorkers(200, 4, plain, &threads);
        EXPECT_EQ(run.committed, 200u);
        EXPECT_FALSE(plain.wrongThread);
        check(plain.begunOn);

        RecordingWork failing(200, 4);
        failing.failAt = 90;
        EXPECT_THROW(RunInOrderOnWorkers(200, 4, failing, &threads), std::runtime_error);
        EXPECT_EQ(failing.committed.size(), 90u);

        RecordingWork stopped(2000, 4);
        stopped.stopAfterCommits = 10;
        stopped.holdFrom = 40;   // still going when ESC comes
        EXPECT_TRUE(RunInOrderOnWorkers(2000, 4, stopped, &threads).stopped);
        EXPECT_FALSE(stopped.gaveUp);
    }
    EXPECT_FALSE(moved);
    EXPECT_EQ(workerThread.at(3), std::this_thread::get_id());
    EXPECT_EQ(threads.Threads(), 3);
}

// Every item is calculated inside a worker-thread scope, on the worker threads and on the calling thread
// alike (a hidden read of the session in force there stops the program); the calling thread's commits,
// between its own items, and its code after the run are outside it (the kept threads are inside one for all
// their life), and an item that throws leaves no scope open behind it.
TEST(RunInOrderOnWorkers, ItemsAreCalculatedWithNoContextInForceCommitsAreNot)
{
    struct ScopeRecordingWork : OrderedWork {
        std::atomic<int> itemsOutsideScope{0}, commitsInsideScope{0}, beginsInsideScope{0};
        std::size_t failAt = static_cast<std::size_t>(-1);
        void BeginWorker(int) override { beginsInsideScope += WorkerThreadScope::Active() ? 1 : 0; }
        bool Calculate(int, std::size_t i) override
        {
            itemsOutsideScope += WorkerThreadScope::Active() ? 0 : 1;
            if (i == failAt)
                throw std::runtime_error("item failed");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            return true;
        }
        void Commit(std::size_t) override { commitsInsideScope += WorkerThreadScope::Active() ? 1 : 0; }
        bool StopRequested() override { return false; }
    };
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        ScopeRecordingWork work;
        EXPECT_EQ(RunInOrderOnWorkers(60, workers, work).committed, 60u);
        EXPECT_EQ(work.itemsOutsideScope, 0);
        EXPECT_EQ(work.commitsInsideScope, 0);
        EXPECT_EQ(work.beginsInsideScope, workers - 1);   // a kept thread is a worker for all its life
        EXPECT_FALSE(WorkerThreadScope::Active());

        ScopeRecordingWork failing;
        failing.failAt = 7;
        EXPECT_THROW(RunInOrderOnWorkers(60, workers, failing), std::runtime_error);
        EXPECT_FALSE(WorkerThreadScope::Active());
    }
}

} // namespace
} // namespace zefo
