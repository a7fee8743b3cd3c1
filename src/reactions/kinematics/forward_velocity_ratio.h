#pragma once
// The forward ejectile's velocity over the projectile's in the two-body reaction of a fragment's velocity
// limit (projectile + target nucleus -> fragment + residue, no excitations), at the many projectile
// energies a fragment's transport asks it for (every production depth). The four bodies and their masses
// are set up once; each energy only sets the centre-of-mass motion and the products again
// (ReactionCinematique::SetProjectileEnergy), which recomputes from the masses and the energy every quantity
// the ratio reads. The value is therefore that of a reaction built afresh at that energy, bit for bit.
#include "nucdata/ion_mass_stamp.h"
#include "reactions/kinematics/ReactionCinematique.h"

#include <optional>

namespace zefo {

class Celement;
struct NuclearData;
struct s_option;

class ForwardVelocityRatio {
public:
    // Ejectile beta / projectile beta at TperA (MeV/u) for projectile + target -> ejectile + residue, with
    // the target nucleus Celement(Zt, Nt, Zt, 1) (a material's ingredient) and the residue
    // Celement(Zr, Nr, Zr, 0), the bare-ion masses from data with option's ionisation switch; 1 when the
    // projectile does not move (TperA below 0 or not a number). The kinematics kept are set up again when
    // a body differs from the last call's or the masses may differ (other nuclear data, mass tables
    // or ionisation switch).
    double At(const NuclearData& data, const s_option& option, double TperA, const Celement& projectile,
              int Zt, int Nt, const Celement& ejectile, int Zr, int Nr);

private:
    bool keptFor(const NuclearData& data, const s_option& option, const Celement& projectile, int Zt, int Nt,
                 const Celement& ejectile, int Zr, int Nr) const;
    std::optional<ReactionCinematique> m_reaction;
    int m_Zt = 0, m_Nt = 0, m_Zr = 0, m_Nr = 0;   // the numbers the kept target and residue were made of
    IonMassStamp m_masses;                        // what the kept bodies' masses were read under
};

} // namespace zefo
