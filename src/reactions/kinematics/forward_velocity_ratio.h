#pragma once
// The forward ejectile's velocity over the projectile's in the two-body reaction of a fragment's velocity
// limit (projectile + target nucleus -> fragment + residue, no excitations), at the many projectile
// energies a fragment's transport asks it for (every production depth, in the target and in the stripper,
// again for every charge state and every pass of a batch line). The four bodies and their masses are set up
// once per reaction; each new energy only sets the centre-of-mass motion and the products again
// (ReactionCinematique::SetProjectileEnergy), which recomputes from the masses and the energy every quantity
// the ratio reads. The value is therefore that of a reaction built afresh at that energy, bit for bit.
// A few reactions are kept at once (a fragment's target and stripper give two), each with the ratios of the
// energies it was last asked for: the exact solution is a function of the bodies, their masses and the
// energy alone, so a ratio asked for again is the one computed before.
#include "nucdata/ion_mass_stamp.h"
#include "reactions/kinematics/ReactionCinematique.h"

#include <array>
#include <cstdint>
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
    // projectile does not move (TperA below 0 or not a number). A kept reaction serves when its bodies are
    // made of the same numbers and its masses were read under the same stamp (the same nuclear data, mass
    // tables and ionisation switch); otherwise the one used longest ago is set up again.
    double At(const NuclearData& data, const s_option& option, double TperA, const Celement& projectile,
              int Zt, int Nt, const Celement& ejectile, int Zr, int Nr);

    static constexpr int kKeptReactions = 4;
    static constexpr int kEnergyBits = 8;   // 256 remembered energies per reaction, addressed by a hash

private:
    struct Kept {
        std::optional<ReactionCinematique> reaction;
        std::array<int, 8> numbers{};   // Z and N of projectile, target, ejectile and residue
        IonMassStamp masses;
        std::uint64_t lastUse = 0;
        // The energies' bit patterns (all ones: empty, no energy asked for has it) and their ratios.
        std::array<std::uint64_t, std::size_t{1} << kEnergyBits> energies;
        std::array<double, std::size_t{1} << kEnergyBits> ratios;
    };
    Kept& keptFor(const NuclearData& data, const s_option& option, const std::array<int, 8>& numbers,
                  const Celement& projectile, const Celement& ejectile, double TperA, bool& fresh);
    std::array<Kept, kKeptReactions> m_kept;
    std::uint64_t m_uses = 0;
};

} // namespace zefo
