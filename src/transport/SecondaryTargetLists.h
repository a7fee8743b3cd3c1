#pragma once
// The lists of the up to three secondary-target blocks: the fragments arriving at each and the nuclei
// produced in each. They live with the program state and are emptied with the store of calculated
// fragments.
#include "transport/D2calc.h"
#include "transport/P2calc.h"

#include <array>

namespace zefo {

struct SecondaryTargetLists {
    static constexpr int kTargets = 3;
    std::array<P2calcArray, kTargets> arrivals;   // index k: secondary target k + 1
    std::array<D2calcArray, kTargets> produced;   // read by production mechanism 9 + k

    void FlushAll();
};

struct CalculationState;

// The lists of the state, made empty on first use; without a state, those of the state in force.
SecondaryTargetLists& CurrentSecondaryTargetLists(CalculationState& state);

} // namespace zefo
