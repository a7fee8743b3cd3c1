#include "views/ordered_parallel_run.h"

#include "platform/user_hooks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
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

// What the workers share: the next item to take, which items are done and the first failure.
struct SharedRun {
    explicit SharedRun(std::size_t count) : done(count, 0) {}
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;                              // guards what follows
    std::condition_variable changed;
    std::vector<char> done;                        // 1 once the item's slot holds its result
    int completed = 0;
    int running = 0;                               // workers not yet finished
    std::atomic<std::size_t> failedIndex{kNoItem};   // the first item that threw
    std::exception_ptr failure;                      // what it threw
};

// A worker takes the next item until none is left, ESC stopped the run or an earlier item failed. A
// failure stops the taking of later items only: the items before it complete, as the serial run would
// have calculated them before it met the failure.
void runWorker(OrderedWork& work, int worker, std::size_t count, SharedRun& run)
{
    OrderedWorkerHooks hooks(run.stop);
    ScopedUserHooks scopedHooks(hooks);
    std::size_t i = count;
    try {
        work.BeginWorker(worker);
        for (;;) {
            i = run.next++;
            if (i >= count || run.stop.load() || i > run.failedIndex.load())
                break;
            const bool calculated = work.Calculate(worker, i);
            std::lock_guard lock(run.mutex);
            if (!calculated) {   // ESC
                run.stop = true;
                break;
            }
            run.done[i] = 1;
            ++run.completed;
            run.changed.notify_one();
        }
    } catch (...) {
        std::lock_guard lock(run.mutex);
        if (i < run.failedIndex.load()) {   // the failure the serial run would meet first
            run.failedIndex = i;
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

OrderedRunResult RunInOrderOnWorkers(std::size_t count, int workerCount, OrderedWork& work)
{
    OrderedRunResult result;
    if (count == 0 || workerCount <= 0)
        return result;
    SharedRun run(count);
    run.running = workerCount;
    std::vector<std::thread> workers;
    try {
        for (int w = 0; w < workerCount; ++w)
            workers.emplace_back(runWorker, std::ref(work), w, count, std::ref(run));
    } catch (...) {   // no thread to be had: the started ones stop, nothing is committed
        {
            std::lock_guard lock(run.mutex);
            run.stop = true;
        }
        for (auto& worker : workers)
            worker.join();
        throw;
    }

    // Results are committed as they complete (under the lock, so that a slot is read after its worker
    // wrote it); ESC and the progress every poll period.
    const auto commitCompleted = [&] {
        for (; result.committed < count && run.done[result.committed]; ++result.committed)
            work.Commit(result.committed);
    };
    constexpr auto kPollPeriod = std::chrono::milliseconds(kOrderedRunPoll_ms);
    auto lastPoll = std::chrono::steady_clock::now();
    int reported = 0;
    const auto stopAndJoin = [&] {
        {
            std::lock_guard lock(run.mutex);
            run.stop = true;
        }
        for (auto& worker : workers)
            worker.join();
    };
    try {
        std::unique_lock lock(run.mutex);
        while (run.running > 0) {
            run.changed.wait_for(lock, kPollPeriod);
            commitCompleted();
            const auto now = std::chrono::steady_clock::now();
            if (now - lastPoll < kPollPeriod || run.running == 0)
                continue;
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
    } catch (...) {   // a commit or the stop question failed: the workers stop before the exception leaves
        stopAndJoin();
        throw;
    }
    for (auto& worker : workers)
        worker.join();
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
