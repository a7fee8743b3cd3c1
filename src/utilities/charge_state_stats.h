#pragma once
// What the charge-state optimisation statistics window shows: the counts of one run and their share of
// all combinations considered.
#include <string>

namespace zefo {

class ChargeStateOptimization;

struct ChargeStateStats {
    int all = 0;        // combinations after the filters
    int good = 0;       // ions with non-zero transmission
    int zero = 0;       // zero transmission before the last block
    int last = 0;       // zero transmission from the last block only
    int removed = 0;    // all - good - zero - last; not limited at 0
    double good_percent = 0.0, zero_percent = 0.0, last_percent = 0.0, removed_percent = 0.0;
};

ChargeStateStats ChargeStateStatsOf(int all, int good, int zero, int last);
ChargeStateStats ChargeStateStatsOf(const ChargeStateOptimization& run);

// "%.2f" of a percentage, tidied.
std::string ChargeStatePercentText(double percent);

} // namespace zefo
