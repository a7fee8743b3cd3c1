#pragma once
// The ray transport of the beam line: prepares each isotope of a Monte Carlo view (mc_event.h,
// PrepareIsotope) and traces its events through the line of the calculation context it was made with,
// drawing every random number from its own generator. One per window: the isotopes it prepares keep
// pointers to its context and generator, so it must outlive them.
#include "base/cache_line.h"
#include "montecarlo/MC_TransPlot.h"
#include "numerics/random_numbers.h"
#include "transport/CalculationContext.h"

#include <cstdint>

namespace zefo {

class LineRayTransport : public RayTransport {
public:
    explicit LineRayTransport(const CalculationContext& context,
                              std::int32_t seed = RandomGenerator::kStartSeed);

    int Prepare(MC_TransPlot& entry) override;
    int Trace(MC_TransPlot& entry, double& x, double& y) override;
    bool SlitsAccept(const BLOCK& block, double x, double y) override;

    RandomGenerator& Generator() { return m_gen; }
    const CalculationContext& Context() const { return m_context; }

private:
    CalculationContext m_context;
    // Written at every draw: on a cache line of its own, the last member of a class so aligned (the lanes
    // of a parallel run each have their transport, made one after the other and so side by side in memory).
    alignas(kCacheLine_bytes) RandomGenerator m_gen;
};

} // namespace zefo
