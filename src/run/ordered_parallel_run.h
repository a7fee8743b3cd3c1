#pragma once
// A run over many items (the nuclei of a chart rectangle) on worker threads that gives the serial run's
// results: the workers take the items dealt to them (hands of a few consecutive items, round the workers in
// turn, the same in every run; the last ones to whoever has run out) in the run's order and keep each result
// in the slot of its item;
// the calling thread takes the results over in the run's order as they complete, polls ESC and reports
// progress, and between these calculates items itself as the last worker. The batch rate run and the area
// calculation hand their nuclei to it.
#include <cstddef>

namespace zefo {

class WorkerThreads;

class OrderedWork {
public:
    virtual ~OrderedWork() = default;

    // On worker w's thread, before its first item.
    virtual void BeginWorker(int worker) { (void)worker; }
    // On worker w's thread after its last item (the calling thread, the last worker, goes on after the run).
    virtual void EndWorker(int worker) { (void)worker; }
    // On worker w's thread: calculates item i into the slot of i. False when ESC stopped it on the way
    // (nothing of it is taken over). An exception stops the run. It runs inside a WorkerThreadScope
    // (base/installed.h): it calculates with what the work gives worker w, and a read of a context in force
    // stops the program.
    virtual bool Calculate(int worker, std::size_t i) = 0;
    // On the calling thread, once, after the workers have started and before its first item: work of the
    // caller's own that the run overlaps with the workers' items, with what is in force on the calling thread
    // (not inside a WorkerThreadScope; ESC as the calling thread's user hooks answer it). False when ESC
    // stopped it: the run stops as on StopRequested.
    virtual bool CallerFirst() { return true; }
    // On the calling thread, in the run's order: takes over the result of item i (calculated).
    virtual void Commit(std::size_t i) = 0;
    // On the calling thread, every poll period: true when the run is to stop (ESC).
    virtual bool StopRequested() = 0;
    // On the calling thread, when it changed: the number of items calculated so far.
    virtual void Progress(int calculated) { (void)calculated; }
};

struct OrderedRunResult {
    std::size_t committed = 0;   // items taken over: the first committed of the run
    bool stopped = false;        // StopRequested or ESC in a worker ended the run
};

// How often the calling thread polls ESC and reports progress.
inline constexpr int kOrderedRunPoll_ms = 20;

// Runs items 0 .. count - 1 on workers workers: workers - 1 threads of their own and the calling thread as
// the last worker, which first does its own work (CallerFirst) and then calculates items between its commits
// and polls (an item at a time, so that ESC and
// the progress wait for one item at most). ESC (StopRequested, or a worker's own ESC, which answers from the
// run's stop flag through the user hooks of the worker's thread, the calling thread's too while it
// calculates) stops the workers: the items completed in an unbroken run from the first are committed,
// nothing of the others. An exception in a worker stops the taking of later items; the items before its
// item complete and are committed, then the exception is thrown again here. No thread to be had: the
// exception, nothing committed.
// threads: the threads that carry the workers, worker w always on thread w (kept by the owner of the
// workers' sessions from run to run); null: threads of this run only.
OrderedRunResult RunInOrderOnWorkers(std::size_t count, int workers, OrderedWork& work,
                                     WorkerThreads* threads = nullptr);

// The number of threads a setting asks for: 0 (or less) every core of the machine, else the setting.
int CalculationThreadCount(int setting);

} // namespace zefo
