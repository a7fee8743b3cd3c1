#pragma once
#include "base/missing_value.h"
// The counters of one charge-state transmission run: how many combinations of charge states behind the
// rigidity blocks were reached, transported, transmitted or skipped, and the losing prefix that lets the
// run skip the combinations repeating a loss. The statistics window of the optimisation shows them.
#include <vector>

namespace zefo {

class ChargeStateOptimization {
public:

    // All counters 0, no prefix; the prefix has one slot per rigidity block (levels, at least 1).
    ChargeStateOptimization(int startLevel, int levels);

    int transmitted = 0;     // combinations whose transport gave a transmission
    int combinations = 0;    // leaves reached
    int skipped = 0;         // leaves skipped because they repeat a remembered losing prefix
    int lastLevel = -1;      // of the last lost combination: its last rigidity block reached (-1 none)
    int lost = 0;            // lost combinations that gave no skip rule
    double ratio = 0.0;      // 100 x transmitted / max(combinations, 1)
    bool prefixValid = false;
    int startLevel = 0;      // level at which the recursion started
    // The charge per level of the remembered losing combination, kMissingValue where any charge matches.
    std::vector<int> losingPrefix;
};

inline ChargeStateOptimization::ChargeStateOptimization(int start, int levels)
    : startLevel(start), losingPrefix(static_cast<std::size_t>(levels < 1 ? 1 : levels), kMissingValue)
{
}

} // namespace zefo
