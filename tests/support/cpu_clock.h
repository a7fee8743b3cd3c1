#pragma once
// The processor time this program has used since the clock was made, over all its threads: what a step
// costs in work. It is the same on a quiet machine and on one loaded many times over, where the wall clock
// also counts the time the program waited for a core; a test that a step does not hold the window (a typed
// number that would start an endless loop) measures the step with it.
#include <time.h>

namespace zefo::test {

class CpuClock {
public:
    CpuClock() : m_start_ms(now_ms()) {}
    double elapsed_ms() const { return now_ms() - m_start_ms; }

private:
    static double now_ms()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    double m_start_ms;
};

} // namespace zefo::test
