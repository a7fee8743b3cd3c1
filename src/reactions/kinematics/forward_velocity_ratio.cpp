#include "reactions/kinematics/forward_velocity_ratio.h"

#include "nucdata/Celement.h"

#include <bit>

namespace zefo {

namespace {
constexpr std::uint64_t kNoEnergy = ~std::uint64_t{0};   // a NaN pattern: no energy asked for is one

std::size_t energySlot(std::uint64_t bits)
{
    // Fibonacci hashing: neighbouring energies differ in their low mantissa bits, which the multiplication
    // carries into the top bits taken.
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - ForwardVelocityRatio::kEnergyBits));
}
} // namespace

ForwardVelocityRatio::Kept& ForwardVelocityRatio::keptFor(const NuclearData& data, const s_option& option,
                                                          const std::array<int, 8>& numbers,
                                                          const Celement& projectile, const Celement& ejectile,
                                                          double TperA, bool& fresh)
{
    const IonMassStamp stamp = IonMassStampOf(data, option);
    Kept* oldest = &m_kept[0];
    for (Kept& kept : m_kept) {
        // The same nuclei weighed under the same stamp: the same masses, and so the same bodies as a
        // reaction built now.
        if (kept.reaction && kept.numbers == numbers && kept.masses == stamp) {
            kept.lastUse = ++m_uses;
            fresh = false;
            return kept;
        }
        if (!kept.reaction || kept.lastUse < oldest->lastUse)
            oldest = &kept;
        if (!kept.reaction)
            break;
    }
    const int Zt = numbers[2], Nt = numbers[3], Zr = numbers[6], Nr = numbers[7];
    oldest->reaction.emplace(data, option, TperA, projectile, 0.0, Celement(Zt, Nt, Zt, 1), 0.0, ejectile, 0.0,
                             Celement(Zr, Nr, Zr, 0), 0.0, false);
    oldest->numbers = numbers;
    oldest->masses = stamp;
    oldest->lastUse = ++m_uses;
    oldest->energies.fill(kNoEnergy);
    fresh = true;
    return *oldest;
}

double ForwardVelocityRatio::At(const NuclearData& data, const s_option& option, double TperA,
                                const Celement& projectile, int Zt, int Nt, const Celement& ejectile, int Zr,
                                int Nr)
{
    // A reaction built at such an energy leaves the projectile at rest (its constructor sets no energy).
    if (!(TperA >= 0.0))
        return 1.0;
    const std::array<int, 8> numbers{projectile.GetZ(), projectile.GetN(), Zt, Nt, ejectile.GetZ(),
                                     ejectile.GetN(), Zr, Nr};
    bool fresh = false;
    Kept& kept = keptFor(data, option, numbers, projectile, ejectile, TperA, fresh);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(TperA);
    const std::size_t slot = energySlot(bits);
    if (kept.energies[slot] == bits)
        return kept.ratios[slot];
    // A reaction just built stands at TperA already.
    if (!fresh)
        kept.reaction->SetProjectileEnergy(TperA);
    const ReactionCinematique& reaction = *kept.reaction;
    const double ratio = reaction.Projectile().beta <= 0.0L
                             ? 1.0
                             : static_cast<double>(reaction.Ejectile().beta / reaction.Projectile().beta);
    kept.energies[slot] = bits;
    kept.ratios[slot] = ratio;
    return ratio;
}

} // namespace zefo
