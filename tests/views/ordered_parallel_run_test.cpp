#include "views/ordered_parallel_run.h"

#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zefo {
namespace {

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
    std::chrono::microseconds itemTime{200};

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
        const OrderedRunResult run = RunInOrderOnWorkers(count, workers, work);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.committed, count);
        ASSERT_EQ(work.committed.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(work.committed[i], i);
            EXPECT_EQ(work.results[i], static_cast<long>(i * i));
        }
        EXPECT_FALSE(work.wrongThread);
        EXPECT_GT(work.callerItems.load(), 0);
        if (workers == 1)
            EXPECT_EQ(work.callerItems.load(), static_cast<int>(count));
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
    for (const int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        SquaresWork work(120, workers);
        work.failAt = 57;
        EXPECT_THROW(RunInOrderOnWorkers(120, workers, work), std::runtime_error);
        ASSERT_EQ(work.committed.size(), 57u);
        for (std::size_t i = 0; i < 57; ++i)
            EXPECT_EQ(work.committed[i], i);
        EXPECT_EQ(work.ended.back(), work.begun.back());
    }
}

// ESC asked for between the caller's items: the run stops, an unbroken run of items from the first is
// committed, and the calling thread's own user hooks are in force again afterwards (while it calculated, ESC
// was the run's stop flag).
TEST(RunInOrderOnWorkers, AStopEndsTheRunWithTheCallersHooksBack)
{
    struct Hooks : UserHooks {
        bool checkEscapeBreak() override { return false; }
    } mine;
    ScopedUserHooks scoped(mine);
    SquaresWork work(2000, 3);
    work.itemTime = std::chrono::microseconds(500);
    work.stopAfterCommits = 20;
    const OrderedRunResult run = RunInOrderOnWorkers(2000, 3, work);
    EXPECT_TRUE(run.stopped);
    EXPECT_GE(run.committed, 20u);
    EXPECT_LT(run.committed, 2000u);
    for (std::size_t i = 0; i < work.committed.size(); ++i)
        EXPECT_EQ(work.committed[i], i);
    EXPECT_EQ(&zefo::Hooks(), &mine);
}

} // namespace
} // namespace zefo
