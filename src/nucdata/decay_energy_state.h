#pragma once
// Where a decay energy Q stands against the Coulomb barrier CB of the two products: below zero the nucleus
// is bound against the decay, above the barrier it falls apart at once, in between the decay runs by
// tunnelling through the barrier (the only case in which a half-life is computed).

namespace zefo {

enum class DecayEnergy { Bound, Open, Unbound };

// The state of the pair (Q, Q - CB), MeV: bound for Q < 0, unbound for Q - CB >= 0, else open.
constexpr DecayEnergy DecayEnergyState(double Q_MeV, double QminusCB_MeV)
{
    if (Q_MeV < 0.0)
        return DecayEnergy::Bound;
    if (QminusCB_MeV >= 0.0)
        return DecayEnergy::Unbound;
    return DecayEnergy::Open;
}

} // namespace zefo
