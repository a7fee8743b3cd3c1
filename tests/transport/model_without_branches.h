#pragma once
// A cross-section model whose branches calculate nothing (no evaporation run, no fissioning nucleus), for
// the tests of what the transport does while a fission cache is missing.
#include "reactions/epax/EPAX.h"
#include "transport/CalculationState.h"

#include <memory>

namespace zefo::test {

class ModelWithoutBranches : public EPAX {
public:
    using EPAX::EPAX;

protected:
    double branchCrossSection(const CrossSectionInputs&, int, int, int, int) override { return 0.0; }
};

// Puts the model in the place of the state's cross-section model.
inline void InstallModelWithoutBranches(CalculationState& state)
{
    state.crossSectionModel = std::make_unique<ModelWithoutBranches>(CrossSectionFlagsOf(state));
}

} // namespace zefo::test
