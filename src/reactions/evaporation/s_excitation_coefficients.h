#pragma once
// Coefficients of the parametrised Gaussian model of a prefragment's excitation energy. Each triple
// (c0, c1, c2) is evaluated as c0 + c1 x + c2 x^2: the mean by prefragment mass, the width by prefragment
// mass, the mean by abraded nucleons and the width by abraded nucleons. The mode says which pair applies to
// a prefragment: 0 always the abraded-nucleon pair; 1 that pair from the charge threshold up, the mass pair
// below it; 2 the same with the mass threshold.
#include <array>

namespace zefo {

struct ProgramOptionValues;

struct s_excitation_coefficients {
    using Triple = std::array<double, 3>;
    enum TripleIndex : int { kMeanByMass = 0, kWidthByMass = 1, kMeanByAbraded = 2, kWidthByAbraded = 3 };

    int mode = 0;
    int chargeThreshold = 0;
    int massThreshold = 0;
    std::array<Triple, 4> triples{{{0.0, 3.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 13.3, 0.0}, {0.0, 9.6, 0.0}}};

    bool operator==(const s_excitation_coefficients&) const = default;
};

// The record as the option values hold it: [Excitation] EE_C_mode and the abraded-nucleon triples
// (EnergyCoef_CB0..2, SigmaCoef_CB0..2); the thresholds and the prefragment-mass triples keep their
// defaults, which no file stores.
s_excitation_coefficients ExcitationCoefficientsFromOptions(const ProgramOptionValues& values);

} // namespace zefo
