#pragma once
// What a block keeps of one fragment's envelope after a transport that records envelopes: for each
// quantity a triple (lower half-maximum point, mean, upper half-maximum point; for the production
// mechanisms whose distributions are not peaked, mean - sigma, mean, mean + sigma).
//
// Units: angles mrad, positions mm, momenta MeV/c, energies MeV/u.
#include <array>

namespace zefo {

struct EnvelopeTriple {
    double lower = 0.0;
    double mean = 0.0;
    double upper = 0.0;
    bool operator==(const EnvelopeTriple&) const = default;
};

struct BlockEnvelope {
    enum Quantity {
        kAngleXIn,
        kAngleXOut,
        kAngleYIn,
        kAngleYOut,
        kXBeforeSlits,
        kXAfterSlits,
        kYBeforeSlits,
        kYAfterSlits,
        kMomentumIn,
        kMomentumOut,
        kEnergyIn,
        kEnergyOut,
        kQuantityCount
    };
    std::array<EnvelopeTriple, kQuantityCount> values{};

    EnvelopeTriple& operator[](Quantity q) { return values[static_cast<std::size_t>(q)]; }
    const EnvelopeTriple& operator[](Quantity q) const { return values[static_cast<std::size_t>(q)]; }
};

} // namespace zefo
