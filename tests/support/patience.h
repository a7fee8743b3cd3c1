#pragma once
// How long a test waits for what is bound to happen: a window's timer, a run's events, another thread's
// step, a program started beside it. Long enough for a machine loaded many times over (a loaded CI runner
// gives a thread a small share of a core), and well under the time ctest gives each test
// (ZEFO_TEST_TIMEOUT), so that only a failing test waits it out and then fails with its own message. Tests
// wait for a condition with this deadline, never for a fixed time, and assert what happened, never how
// long it took.
#include <chrono>
#include <thread>

namespace zefo::test {

inline constexpr int kPatience_ms = 60000;

// Waits on this thread until done() holds, looking again every tenth of a millisecond; false when the
// patience ran out first (what it waited for never came). Tests hold the threads of a run with it, so that
// which thread does what follows from the run's rules, not from how the system schedules the threads.
template <class Done>
bool WaitUntil(Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatience_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

} // namespace zefo::test
