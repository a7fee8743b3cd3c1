#pragma once
// Threads kept from one parallel run to the next, thread k always the one that carries worker k. A worker
// session allocates its distributions, workspaces and caches on the thread that calculates with it; when each
// run started threads of its own, the allocator gave a new thread another heap than the one the session's
// memory came from, so every run moved the sessions' memory to other heaps: the frees went to a heap another
// thread was using (under its lock) and the new heap grew by fresh pages, a page fault each. With the same
// thread for the same worker, a run after the first reuses the memory the one before freed.
//
// A kept thread is a worker for all its life (base/installed.h WorkerThreadScope): nothing is in force on
// it, and a task that reads or installs a context in force stops the program.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zefo {

class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads();   // the threads end (after the task they run, if any)
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs task(k) on thread k for k = 0 .. count - 1 (made when first needed, then kept) and returns at
    // once; Wait waits for them. The task must not throw. A thread that cannot be had throws
    // (std::system_error) before any task starts. One Start at a time: the next after Wait.
    void Start(int count, std::function<void(int)> task);
    // Makes threads 0 .. count - 1 now, where not made yet, to wait for the runs, and returns once each has
    // started and taken its heap: the owner of the workers' sessions makes them with the sessions, so that
    // the first run neither waits for its threads to start nor pays for their stacks and heaps. Throws as
    // Start.
    void Make(int count);
    void Wait();
    // Runs task(k) on thread k for k = 0 .. workers - 2 and task(workers - 1) on the calling thread (the last
    // worker of a parallel run); returns when all are done. The task must not throw.
    void RunAll(int workers, const std::function<void(int)>& task);

    int Threads() const { return static_cast<int>(m_threads.size()); }

private:
    void loop(int k);
    void makeLocked(int count);   // under m_mutex

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void(int)> m_task;
    std::vector<std::thread> m_threads;
    std::vector<std::size_t> m_started;   // per thread: the run it last started (compared with m_run)
    std::size_t m_run = 0;                // runs started
    int m_count = 0;                      // threads of the current run
    int m_running = 0;                    // of them, not finished
    int m_ready = 0;                      // threads started and waiting for runs
    bool m_ending = false;
};

} // namespace zefo
