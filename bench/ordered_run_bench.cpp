// The ordered run on worker threads (run/ordered_parallel_run.h) with items of a fixed, known cost instead
// of nuclei: what the run itself costs per item (taking an item, keeping its result, the calling thread's
// commits in order and its polls) and how the machine's cores keep up when all of them calculate. The batch
// run and the area calculation hand their nuclei to the same run.
//
// Arguments: the threads (1, 2, 4 and every core; the calling thread is the last worker) and the kind of
// item: 0 a chain of arithmetic on registers (about 0.3 ms, no memory), 1 the same time spent walking a
// buffer of the worker's own (256 kB, a core's L2 cache) as a nucleus walks its distributions and tables.
// 400 items per run, about the sample document's box of 388 nuclei.
//
// Counters: speed_up against the one-thread run of the same kind in the same process; cpu_us_per_item, the
// CPU time (user and system, every thread) per item, which stays flat when the threads add no work: where
// it grows with the threads for the arithmetic items, the machine's cores are slower when all of them run
// (shared physical cores, a lower clock), not the program.
#include "run/ordered_parallel_run.h"
#include "run/worker_threads.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

using namespace zefo;

namespace {

constexpr std::size_t kItems = 400;
constexpr std::size_t kBufferDoubles = 256 * 1024 / sizeof(double);

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A dependent chain of multiply-adds and square roots: the same instructions on every item, no memory.
double arithmeticItem(std::size_t i)
{
    double x = 1.0 + 1e-9 * static_cast<double>(i);
    for (int k = 0; k < 60000; ++k)
        x = std::sqrt(x * 1.0000001 + 0.5);
    return x;
}

// Passes over the worker's own buffer, each element read and written.
double bufferItem(std::vector<double>& buffer, std::size_t i)
{
    double sum = static_cast<double>(i);
    for (int pass = 0; pass < 12; ++pass)
        for (double& v : buffer) {
            v = v * 0.999 + sum * 1e-12;
            sum += v;
        }
    return sum;
}

class FixedItems : public OrderedWork {
public:
    FixedItems(int workers, int kind)
        : m_kind(kind), m_results(kItems),
          m_buffers(static_cast<std::size_t>(workers), std::vector<double>(kBufferDoubles, 1.0))
    {
    }
    bool Calculate(int worker, std::size_t i) override
    {
        m_results[i] = m_kind == 0 ? arithmeticItem(i) : bufferItem(m_buffers[static_cast<std::size_t>(worker)], i);
        return true;
    }
    void Commit(std::size_t i) override { m_sum += m_results[i]; }
    bool StopRequested() override { return false; }
    double Sum() const { return m_sum; }

private:
    int m_kind;
    std::vector<double> m_results;
    std::vector<std::vector<double>> m_buffers;
    double m_sum = 0.0;
};

std::map<std::int64_t, double> g_oneThreadSeconds;   // per kind

void BM_OrderedRunOfFixedItems(benchmark::State& state)
{
    const int threads = CalculationThreadCount(static_cast<int>(state.range(0)));
    const int kind = static_cast<int>(state.range(1));
    WorkerThreads kept;   // as the worker sessions keep theirs
    FixedItems warm(threads, kind);
    RunInOrderOnWorkers(kItems, threads, warm, &kept);   // the threads made and the buffers touched once
    const double cpuStart_s = processCpuSeconds();
    double seconds = 0.0;
    for (auto _ : state) {
        FixedItems work(threads, kind);
        const auto start = std::chrono::steady_clock::now();
        RunInOrderOnWorkers(kItems, threads, work, &kept);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(work.Sum());
    }
    const double runs = static_cast<double>(state.iterations());
    const double cpu_s = processCpuSeconds() - cpuStart_s;
    if (threads == 1)
        g_oneThreadSeconds[kind] = seconds / runs;
    state.counters["threads"] = threads;
    state.counters["cpu_us_per_item"] = 1e6 * cpu_s / (runs * kItems);
    if (const auto one = g_oneThreadSeconds.find(kind); one != g_oneThreadSeconds.end() && seconds > 0.0)
        state.counters["speed_up"] = one->second / (seconds / runs);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kItems));
}

} // namespace

// One thread first (the speed-up's reference), then 2, 4 and every core, for each kind of item.
BENCHMARK(BM_OrderedRunOfFixedItems)
    ->ArgNames({"threads", "kind"})
    ->ArgsProduct({{1, 2, 4, 0}, {0, 1}})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
