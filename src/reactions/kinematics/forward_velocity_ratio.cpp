#include "reactions/kinematics/forward_velocity_ratio.h"

#include "nucdata/Celement.h"

#include <bit>
#include <cstdint>

namespace zefo {

namespace {
bool sameBody(const RelativElement& body, const Celement& nucleus, double mass_u)
{
    return body.GetZ() == nucleus.GetZ() && body.GetN() == nucleus.GetN()
           && std::bit_cast<std::uint64_t>(body.IonMass_u()) == std::bit_cast<std::uint64_t>(mass_u);
}
} // namespace

bool ForwardVelocityRatio::sameBodies(const Celement& projectile, const Celement& target,
                                      const Celement& ejectile, const Celement& residue,
                                      const double (&masses)[4]) const
{
    return m_reaction && sameBody(m_reaction->Projectile(), projectile, masses[0])
           && sameBody(m_reaction->Target(), target, masses[1])
           && sameBody(m_reaction->Ejectile(), ejectile, masses[2])
           && sameBody(m_reaction->Residue(), residue, masses[3]);
}

double ForwardVelocityRatio::At(const NuclearData& data, const s_option& option, double TperA,
                                const Celement& projectile, const Celement& target, const Celement& ejectile,
                                const Celement& residue)
{
    // A reaction built at such an energy leaves the projectile at rest (its constructor sets no energy).
    if (!(TperA >= 0.0))
        return 1.0;
    const double masses[4] = {projectile.GetBareIonMass(data, option), target.GetBareIonMass(data, option),
                              ejectile.GetBareIonMass(data, option), residue.GetBareIonMass(data, option)};
    if (sameBodies(projectile, target, ejectile, residue, masses))
        m_reaction->SetProjectileEnergy(TperA);
    else
        m_reaction.emplace(data, option, TperA, projectile, 0.0, target, 0.0, ejectile, 0.0, residue, 0.0, false);
    if (m_reaction->Projectile().beta <= 0.0L)
        return 1.0;
    return static_cast<double>(m_reaction->Ejectile().beta / m_reaction->Projectile().beta);
}

} // namespace zefo
