#include "run/worker_threads.h"

#include "base/installed.h"

#include <utility>

namespace zefo {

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

void WorkerThreads::Start(int count, std::function<void(int)> task)
{
    std::unique_lock lock(m_mutex);
    // Threads made here wait for a run later than the current one, so they take part in this one only
    // when asked below.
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
    std::unique_lock lock(m_mutex);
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
