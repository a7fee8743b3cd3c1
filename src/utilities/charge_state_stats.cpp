#include "utilities/charge_state_stats.h"

#include "base/number_text.h"
#include "transport/ChargeStateOptimization.h"

namespace zefo {

ChargeStateStats ChargeStateStatsOf(int all, int good, int zero, int last)
{
    ChargeStateStats s;
    s.all = all;
    s.good = good;
    s.zero = zero;
    s.last = last;
    s.removed = all - good - zero - last;
    // A run with fewer than two combinations has no meaningful ratio: the counts are shown over 1.
    const double n = (all < 2 ? 1 : all) * 0.01;
    s.good_percent = good / n;
    s.zero_percent = zero / n;
    s.last_percent = last / n;
    s.removed_percent = s.removed / n;
    return s;
}

ChargeStateStats ChargeStateStatsOf(const ChargeStateOptimization& run)
{
    return ChargeStateStatsOf(run.combinations, run.transmitted, run.skipped, run.lost);
}

std::string ChargeStatePercentText(double percent)
{
    return FormatNumber("%.2f", percent);
}

} // namespace zefo
