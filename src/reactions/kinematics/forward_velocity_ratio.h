#pragma once
// The forward ejectile's velocity over the projectile's in one two-body reaction without excitations, at
// the many projectile energies a fragment's transport asks it for (the two-body limit of the fragment
// velocity at every production depth). The four bodies and their masses are set up once; each energy only
// sets the centre-of-mass motion and the products again (ReactionCinematique::SetProjectileEnergy), which
// recomputes from the masses and the energy every quantity the ratio reads. The value is therefore that
// of a reaction built afresh at that energy, bit for bit.
#include "reactions/kinematics/ReactionCinematique.h"

#include <optional>

namespace zefo {

class Celement;
struct NuclearData;
struct s_option;

class ForwardVelocityRatio {
public:
    // Ejectile beta / projectile beta at TperA (MeV/u) for projectile + target -> ejectile + residue, the
    // bare-ion masses from data with option's ionisation switch; 1 when the projectile does not move
    // (TperA below 0 or not a number). The kinematics kept are set up again when a body or its mass differs
    // from the last call's (another reaction, or other mass tables).
    double At(const NuclearData& data, const s_option& option, double TperA, const Celement& projectile,
              const Celement& target, const Celement& ejectile, const Celement& residue);

private:
    bool sameBodies(const Celement& projectile, const Celement& target, const Celement& ejectile,
                    const Celement& residue, const double (&masses)[4]) const;
    std::optional<ReactionCinematique> m_reaction;
};

} // namespace zefo
