#include "run/ordered_parallel_run.h"

#include "base/installed.h"
#include "platform/user_hooks.h"
#include "run/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zefo {

namespace {

// The user hooks of a worker's thread: ESC is the run's stop flag; nothing is shown.
class OrderedWorkerHooks : public UserHooks {
public:
    explicit OrderedWorkerHooks(const std::atomic<bool>& stop) : m_stop(stop) {}
    bool checkEscapeBreak() override { return m_stop.load(std::memory_order_relaxed); }
private:
    const std::atomic<bool>& m_stop;
};

constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

// The items are dealt to the workers in hands of kHand consecutive items, round the workers in turn: worker w
// takes the hands w, w + W, w + 2W, ... of W workers, in order. A run over the same items gives each worker
// the items it had in the run before, so that what its caches kept is what it needs again, and consecutive
// items (one element's isotopes, which share their range tables) stay with one worker. A worker whose own
// items are all taken takes the next ones of the others, so that none waits while items are left.
constexpr std::size_t kHand = 4;

// The k-th item of worker w of workers.
std::size_t dealtItem(int w, std::size_t k, int workers)
{
    return ((k / kHand) * static_cast<std::size_t>(workers) + static_cast<std::size_t>(w)) * kHand + k % kHand;
}

// A worker's count of its own items taken (by it or by others), on a cache line of its own.
struct alignas(64) TakenCount {
    std::atomic<std::size_t> n{0};
};

// What the workers share: the items each has taken, which items are done and the first failure.
struct SharedRun {
    SharedRun(std::size_t count, int workers) : taken(static_cast<std::size_t>(workers)), done(count, 0) {}
    std::vector<TakenCount> taken;   // per worker, of the items dealt to it
    std::atomic<bool> stop{false};
    std::mutex mutex;                              // guards what follows
    std::condition_variable changed;
    std::vector<char> done;                        // 1 once the item's slot holds its result
    int completed = 0;
    int running = 0;                               // workers not yet finished
    std::atomic<std::size_t> failedIndex{kNoItem};   // the first item that threw
    std::exception_ptr failure;                      // what it threw
};

// Takes the next item for worker w: its own next one, or when all of those are taken the next one of the
// workers after it. kNoItem when none is left, ESC stopped the run or an earlier item failed. A failure stops
// the taking of later items only: the items before it complete (each worker takes its own in order), as the
// serial run would have calculated them before it met the failure.
std::size_t takeItem(std::size_t count, int w, SharedRun& run)
{
    const int workers = static_cast<int>(run.taken.size());
    for (int step = 0; step < workers; ++step) {
        const int v = (w + step) % workers;
        const std::size_t i = dealtItem(v, run.taken[static_cast<std::size_t>(v)].n++, workers);
        if (i >= count)   // all of v's items are taken
            continue;
        if (run.stop.load() || i > run.failedIndex.load())
            return kNoItem;
        return i;
    }
    return kNoItem;
}

// Calculates item i on a worker (the hooks of its thread answer ESC from the stop flag) and records it: done,
// stopped (ESC) or failed. False when the worker is to take no more items.
bool calculateItem(OrderedWork& work, int worker, std::size_t i, SharedRun& run)
{
    try {
        bool calculated = false;
        {
            // The item is calculated from what the work hands its worker, never from a context in force.
            const WorkerThreadScope onWorker;
            calculated = work.Calculate(worker, i);
        }
        std::lock_guard lock(run.mutex);
        if (!calculated) {   // ESC
            run.stop = true;
            return false;
        }
        run.done[i] = 1;
        ++run.completed;
        run.changed.notify_one();
        return true;
    } catch (...) {
        std::lock_guard lock(run.mutex);
        if (i < run.failedIndex.load()) {   // the failure the serial run would meet first
            run.failedIndex = i;
            run.failure = std::current_exception();
        }
        return false;
    }
}

// A worker thread takes the next item until none is left.
void runWorker(OrderedWork& work, int worker, std::size_t count, SharedRun& run)
{
    OrderedWorkerHooks hooks(run.stop);
    ScopedUserHooks scopedHooks(hooks);
    try {
        work.BeginWorker(worker);
        for (std::size_t i = takeItem(count, worker, run); i != kNoItem; i = takeItem(count, worker, run))
            if (!calculateItem(work, worker, i, run))
                break;
        work.EndWorker(worker);
    } catch (...) {   // the worker could not begin or end: a failure before any item it would take
        std::lock_guard lock(run.mutex);
        if (!run.failure) {
            run.failedIndex = 0;
            run.failure = std::current_exception();
        }
    }
    std::lock_guard lock(run.mutex);
    --run.running;
    run.changed.notify_one();
}

} // namespace

int CalculationThreadCount(int setting)
{
    if (setting > 0)
        return setting;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

OrderedRunResult RunInOrderOnWorkers(std::size_t count, int workerCount, OrderedWork& work, WorkerThreads* threads)
{
    OrderedRunResult result;
    if (count == 0 || workerCount <= 0)
        return result;
    SharedRun run(count, workerCount);
    const int threadCount = workerCount - 1;
    const int callerWorker = workerCount - 1;
    run.running = threadCount;
    std::optional<WorkerThreads> ownThreads;   // none given: threads of this run only
    if (!threads)
        threads = &ownThreads.emplace();
    const auto joinWorkers = [&] {
        if (threadCount > 0)
            threads->Wait();
    };
    const auto stopAndJoin = [&] {
        {
            std::lock_guard lock(run.mutex);
            run.stop = true;
        }
        joinWorkers();
    };
    if (threadCount > 0)   // no thread to be had: it throws before any worker starts, nothing is committed
        threads->Start(threadCount, [&](int w) { runWorker(work, w, count, run); });

    // Results are committed as they complete (under the lock, so that a slot is read after its worker
    // wrote it); ESC and the progress every poll period; between them the caller's own items.
    const auto commitCompleted = [&] {
        for (; result.committed < count && run.done[result.committed]; ++result.committed)
            work.Commit(result.committed);
    };
    constexpr auto kPollPeriod = std::chrono::milliseconds(kOrderedRunPoll_ms);
    auto lastPoll = std::chrono::steady_clock::now();
    int reported = 0;
    bool calling = true;   // the caller still takes items
    bool callerBegun = false;
    OrderedWorkerHooks callerHooks(run.stop);
    try {
        // The caller's own work while the workers take the first items.
        if (!work.CallerFirst()) {
            std::lock_guard lock(run.mutex);
            run.stop = true;
            result.stopped = true;
        }
        std::unique_lock lock(run.mutex);
        for (;;) {
            commitCompleted();
            const auto now = std::chrono::steady_clock::now();
            if (now - lastPoll >= kPollPeriod) {
                lastPoll = now;
                const int completed = run.completed;
                const bool polling = !run.stop && !run.failure;
                lock.unlock();
                if (completed != reported) {
                    reported = completed;
                    work.Progress(reported);
                }
                const bool stop = polling && work.StopRequested();
                lock.lock();
                if (stop) {
                    run.stop = true;
                    result.stopped = true;
                }
            }
            if (calling) {
                lock.unlock();
                const std::size_t i = takeItem(count, callerWorker, run);
                if (i == kNoItem) {
                    calling = false;
                } else {
                    ScopedUserHooks scopedHooks(callerHooks);
                    if (!callerBegun) {
                        callerBegun = true;
                        work.BeginWorker(callerWorker);
                    }
                    calling = calculateItem(work, callerWorker, i, run);
                }
                if (!calling && callerBegun)
                    work.EndWorker(callerWorker);
                lock.lock();
                continue;
            }
            if (run.running == 0)
                break;
            run.changed.wait_for(lock, kPollPeriod);
        }
    } catch (...) {   // a commit, the stop question or the caller's set-up failed: the workers stop first
        if (callerBegun && calling) {
            try {
                work.EndWorker(callerWorker);
            } catch (...) {
            }
        }
        stopAndJoin();
        throw;
    }
    joinWorkers();
    {
        std::lock_guard lock(run.mutex);
        commitCompleted();
    }
    if (run.failure)
        std::rethrow_exception(run.failure);
    result.stopped = result.stopped || result.committed < count;
    return result;
}

} // namespace zefo
