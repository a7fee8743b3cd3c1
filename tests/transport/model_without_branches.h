#pragma once
// A cross-section model whose branches calculate nothing (no evaporation run, no fissioning nucleus), for
// the tests of what the transport does while a fission cache is missing.
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

#include <memory>
#include <utility>

namespace zefo::test {

class ModelWithoutBranches : public EPAX {
public:
    using EPAX::EPAX;

protected:
    double branchCrossSection(const CrossSectionInputs&, int, int, int, int) override { return 0.0; }
};

// Puts the model in the place of the session's cross-section model, reading the session's options and
// reaction partners.
inline void InstallModelWithoutBranches(Session& session)
{
    CrossSectionFlags flags = CrossSectionFlagsOf(session.calculation);
    flags.inputs = CrossSectionFlagsReading(session.options, session.nuclear).inputs;
    session.calculation.crossSectionModel = std::make_unique<ModelWithoutBranches>(std::move(flags));
}

} // namespace zefo::test
