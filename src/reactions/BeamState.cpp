#include "reactions/BeamState.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "beamline/LineSetup.h"

namespace zefo {

namespace {

// Z of the main element of the target block's material; -1 when the line has no target block.
int currentTargetZ()
{
    const BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    return target ? target->Material().MainIngredientZ() : -1;
}

} // namespace

BeamState::BeamState() : m_projectile(14, -1, 0, 1) {}

void BeamState::Capture()
{
    if (const Cproj* projectile = CurrentLineSetup().projectile.get()) {
        m_energy = projectile->GetEnergy();
        m_projectile.Assign(*projectile);
    }
    if (const int Z = currentTargetZ(); Z >= 0)
        m_targetZ = Z;
}

void BeamState::Assign(const BeamState& other)
{
    m_projectile.Assign(other.m_projectile);
    m_energy = other.m_energy;
    m_targetZ = other.m_targetZ;
}

bool BeamState::IsCurrent() const
{
    const Cproj* projectile = CurrentLineSetup().projectile.get();
    if (!projectile)
        return false;
    const double energy = projectile->GetEnergy();
    return m_energy >= 0.9 * energy && m_energy <= 1.1 * energy && m_projectile.SameNucleus(*projectile)
           && m_targetZ == currentTargetZ();
}

} // namespace zefo
