#pragma once
// The counters and rates of a live Monte Carlo plot. The two event counters are ints; before they pass
// kMcCounterLimit they are folded into doubles, so totals stay exact over long runs.

namespace zefo {

inline constexpr int kMcCounterLimit = 2047483647;

// Folds a counter above the limit: count - 1 moves to the overflow, the count becomes 1.
inline void FoldMcCounter(int& count, double& overflow)
{
    if (count > kMcCounterLimit) {
        overflow += static_cast<double>(count) - 1.0;
        count = 1;
    }
}

struct McPaintState {
    int counted = 0;                // events that reached the plot and were counted
    int tries = 0;                  // events generated
    double countedOverflow = 0.0;   // counted events folded out of the int
    double triesOverflow = 0.0;     // tries folded out of the int
    int countedAtCheck = 0;         // counted events at the last rate check
    int countedAtRestart = 0;       // counted events at the last restart of the mean rate
    double currentRate = 0.0;       // counted events per second over the last check
    double meanRate = 0.0;          // counted events per second since the last restart
    double checkSeconds = 0.0;      // whole seconds of checking since the last restart

    // Folds both counters; the marks of the rate checks move with the counted events, so the rates
    // stay right across a fold.
    void Fold()
    {
        FoldMcCounter(tries, triesOverflow);
        const int before = counted;
        FoldMcCounter(counted, countedOverflow);
        countedAtCheck -= before - counted;
        countedAtRestart -= before - counted;
    }
    double CountedTotal() const { return counted + countedOverflow; }
    double TriesTotal() const { return tries + triesOverflow; }
    void Reset() { *this = McPaintState{}; }
};

} // namespace zefo
