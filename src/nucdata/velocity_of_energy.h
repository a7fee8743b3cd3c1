#pragma once
// The Lorentz factor and the velocity of a kinetic energy per nucleon, inline for the loops that ask for them
// at every step (the Monte Carlo's matter steps); GammaFromEnergyPerNucleon and BetaFromEnergyPerNucleon
// (kinematics.h) are these. Units as there: T in MeV/u, beta in units of c.
#include "numerics/units.h"

#include <cmath>

namespace zefo::kinematics {

inline double Gamma(double T) { return T > 0.0 ? 1.0 + T * units::kAmuPerMeV : 1.0; }   // 1 for T <= 0

inline double Beta(double T)   // 0 when gamma <= 1
{
    const double gamma = Gamma(T);
    if (gamma <= 1.0)
        return 0.0;
    return std::sqrt(1.0 - (1.0 / gamma) / gamma);
}

} // namespace zefo::kinematics
