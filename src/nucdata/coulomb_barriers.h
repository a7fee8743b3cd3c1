#pragma once
// Coulomb barriers between two nuclei.

namespace zefo {

class Celement;

// Height (MeV) of the Coulomb barrier between two nuclei: 1.438 Z1 Z2 / (1.36 (A1^(1/3) + A2^(1/3)) + 0.5).
double CoulombBarrier(const Celement& a, const Celement& b);

} // namespace zefo
