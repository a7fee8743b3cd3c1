#include "nucdata/coulomb_barriers.h"

#include "nucdata/Celement.h"

#include <cmath>

namespace zefo {

namespace {
// A^(1/3) as exp(ln A / 3); 0 for A = 0 (the photon).
double cubeRoot(int A) { return A > 0 ? std::exp(std::log(static_cast<double>(A)) / 3.0) : 0.0; }
} // namespace

double CoulombBarrier(const Celement& a, const Celement& b)
{
    // Touching spheres of radius 1.36 A^(1/3) fm, 0.5 fm apart; e^2 = 1.438 MeV fm.
    const double S = cubeRoot(a.GetA()) + cubeRoot(b.GetA());
    return 1.438 * a.GetZ() * b.GetZ() / (1.36 * S + 0.5);
}

} // namespace zefo
