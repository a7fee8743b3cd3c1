#include "run/worker_threads.h"

#include "base/installed.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <mutex>
#include <utility>

namespace zefo {

namespace {

// The heap for threads that calculate side by side. With the allocator's defaults a thread's heap grows by
// what each request lacks (a system call per few pages: some 85 per worker in its first batch run, each
// taking the lock of the process's address space), blocks from 128 kB on (a worker's table of energy
// spreads) get mappings of their own, unmapped when freed (which flushes the address translations on every
// core that runs a thread of the process), and a heap's free top goes back to the system once it exceeds
// 128 kB, to be faulted in again by the next nucleus. Here heaps grow by 16 MB at a time (address space
// only: a page is taken when first written), blocks up to 8 MB come from the heaps, and up to 32 MB of free
// top stays with its heap. Set once for the process, when the first worker thread is made.
void tuneHeapForThreads()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TOP_PAD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 8 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
#endif
}

// The allocator gives a thread its heap at the thread's first allocation: a mapping of its own (and its cache
// of small blocks), made under the lock of the process's address space. A kept thread takes it when it is
// made, so that the first run's workers do not map their heaps side by side, each waiting for the others
// and for their page faults.
void takeHeapOfThisThread()
{
    void* volatile block = std::malloc(64);   // volatile: the allocation is not left out
    std::free(block);
}

} // namespace

WorkerThreads::~WorkerThreads()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerThreads::makeLocked(int count)
{
    if (static_cast<int>(m_threads.size()) < count)
        tuneHeapForThreads();
    // Threads made here wait for a run later than the current one, so they take part in this one only
    // when asked by Start.
    while (static_cast<int>(m_threads.size()) < count) {
        const int k = static_cast<int>(m_threads.size());
        m_started.push_back(m_run);
        try {
            m_threads.emplace_back(&WorkerThreads::loop, this, k);
        } catch (...) {
            m_started.pop_back();
            throw;
        }
    }
}

void WorkerThreads::Make(int count)
{
    std::unique_lock lock(m_mutex);
    makeLocked(count);
    // The threads made ready (their heaps taken) before the first run starts.
    m_changed.wait(lock, [&] { return m_ready == static_cast<int>(m_threads.size()); });
}

void WorkerThreads::Start(int count, std::function<void(int)> task)
{
    std::unique_lock lock(m_mutex);
    makeLocked(count);
    m_task = std::move(task);
    m_count = count;
    m_running = count;
    ++m_run;
    lock.unlock();
    m_changed.notify_all();
}

void WorkerThreads::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_running == 0; });
    m_task = nullptr;
}

void WorkerThreads::RunAll(int workers, const std::function<void(int)>& task)
{
    if (workers <= 0)
        return;
    if (workers > 1)
        Start(workers - 1, task);
    task(workers - 1);
    if (workers > 1)
        Wait();
}

void WorkerThreads::loop(int k)
{
    // A kept thread calculates with what its tasks hand it: nothing is ever in force on it, and reading or
    // installing a context there stops the program.
    const WorkerThreadScope onWorker;
    const auto index = static_cast<std::size_t>(k);
    takeHeapOfThisThread();
    std::unique_lock lock(m_mutex);
    ++m_ready;
    m_changed.notify_all();
    for (;;) {
        m_changed.wait(lock, [&] { return m_ending || (m_started[index] != m_run && k < m_count); });
        if (m_ending)
            return;
        m_started[index] = m_run;
        const std::function<void(int)>& task = m_task;
        lock.unlock();
        task(k);
        lock.lock();
        if (--m_running == 0)
            m_changed.notify_all();
    }
}

} // namespace zefo
