#include "reactions/kinematics/forward_velocity_ratio.h"

#include "nucdata/Celement.h"

namespace zefo {

namespace {
bool forwardBodyIs(const Celement& a, const Celement& b)
{
    return a.GetZ() == b.GetZ() && a.GetN() == b.GetN();
}
} // namespace

bool ForwardVelocityRatio::keptFor(const NuclearData& data, const s_option& option,
                                   const Celement& projectile, int Zt, int Nt, const Celement& ejectile,
                                   int Zr, int Nr) const
{
    // The same nuclei (target and residue made of the same numbers) weighed under the same stamp: the same
    // masses, and so the same bodies as a reaction built now.
    return m_reaction && Zt == m_Zt && Nt == m_Nt && Zr == m_Zr && Nr == m_Nr
           && forwardBodyIs(m_reaction->Projectile(), projectile)
           && forwardBodyIs(m_reaction->Ejectile(), ejectile)
           && m_masses == IonMassStampOf(data, option);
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
        m_masses = IonMassStampOf(data, option);
    }
    if (m_reaction->Projectile().beta <= 0.0L)
        return 1.0;
    return static_cast<double>(m_reaction->Ejectile().beta / m_reaction->Projectile().beta);
}

} // namespace zefo
