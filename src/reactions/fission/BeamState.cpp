/*
 * Records the beam nucleus, beam energy and target element a result was made for, and compares
 * them with the present partners to tell whether the result still fits.
 */
#include "reactions/fission/BeamState.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"

namespace zefo {

namespace {

// Z of the main element of the target material; -1 without a target.
int targetZ(const Compound* target) { return target ? target->MainIngredientZ() : -1; }

} // namespace

BeamState::BeamState() : m_projectile(14, -1, 0, 1) {}

void BeamState::Capture(const ReactionPartners& partners)
{
    if (const Cproj* projectile = partners.beam) {
        m_energy = projectile->GetEnergy();
        m_projectile.Assign(*projectile);
    }
    // Without a target the stored Z stays, while IsCurrent compares it with -1 and reports a
    // mismatch.
    if (const int Z = targetZ(partners.target); Z >= 0)
        m_targetZ = Z;
}

void BeamState::Assign(const BeamState& other)
{
    m_projectile.Assign(other.m_projectile);
    m_energy = other.m_energy;
    m_targetZ = other.m_targetZ;
}

bool BeamState::IsCurrent(const ReactionPartners& partners) const
{
    const Cproj* projectile = partners.beam;
    if (!projectile)
        return false;
    const double energy = projectile->GetEnergy();
    // The window scales with the present beam: at 100 MeV/u, stored energies from 90 to 110 pass.
    return m_energy >= 0.9 * energy && m_energy <= 1.1 * energy && m_projectile.SameNucleus(*projectile)
           && m_targetZ == targetZ(partners.target);
}

} // namespace zefo
