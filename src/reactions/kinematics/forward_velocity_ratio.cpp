#include "reactions/kinematics/forward_velocity_ratio.h"

#include "nucdata/Celement.h"

#include <bit>
#include <cstdint>

namespace zefo {

namespace {
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The kept body is the nucleus and weighs what it weighs in data now.
bool sameBody(const NuclearData& data, const s_option& option, const RelativElement& body,
              const Celement& nucleus)
{
    return body.GetZ() == nucleus.GetZ() && body.GetN() == nucleus.GetN()
           && sameBits(body.IonMass_u(), nucleus.GetBareIonMass(data, option));
}
} // namespace

bool ForwardVelocityRatio::keptFor(const NuclearData& data, const s_option& option, const Celement& projectile,
                                   int Zt, int Nt, const Celement& ejectile, int Zr, int Nr) const
{
    if (!m_reaction || Zt != m_Zt || Nt != m_Nt || Zr != m_Zr || Nr != m_Nr)
        return false;
    // Target and residue were made of the same numbers: the kept bodies are the nuclei they would be now.
    const RelativElement& target = m_reaction->Target();
    const RelativElement& residue = m_reaction->Residue();
    return sameBody(data, option, m_reaction->Projectile(), projectile)
           && sameBody(data, option, m_reaction->Ejectile(), ejectile)
           && sameBits(target.IonMass_u(), target.GetBareIonMass(data, option))
           && sameBits(residue.IonMass_u(), residue.GetBareIonMass(data, option));
}

double ForwardVelocityRatio::At(const NuclearData& data, const s_option& option, double TperA,
                                const Celement& projectile, int Zt, int Nt, const Celement& ejectile, int Zr,
                                int Nr)
{
    // A reaction built at such an energy leaves the projectile at rest (its constructor sets no energy).
    if (!(TperA >= 0.0))
        return 1.0;
    if (keptFor(data, option, projectile, Zt, Nt, ejectile, Zr, Nr)) {
        m_reaction->SetProjectileEnergy(TperA);
    } else {
        m_reaction.emplace(data, option, TperA, projectile, 0.0, Celement(Zt, Nt, Zt, 1), 0.0, ejectile, 0.0,
                           Celement(Zr, Nr, Zr, 0), 0.0, false);
        m_Zt = Zt, m_Nt = Nt, m_Zr = Zr, m_Nr = Nr;
    }
    if (m_reaction->Projectile().beta <= 0.0L)
        return 1.0;
    return static_cast<double>(m_reaction->Ejectile().beta / m_reaction->Projectile().beta);
}

} // namespace zefo
