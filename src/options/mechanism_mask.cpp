/*
 * Keeps the selected mechanisms as bits of one 32-bit word in the options. The setters rewrite
 * MechanismMask, while the queries take a bare mask and so work on the saved copy too. Both sides
 * go through bitOf, which keeps their index rule the same.
 */
#include "options/mechanism_mask.h"

#include "options/Options.h"

namespace zefo {

namespace {

constexpr std::uint32_t kAbrasionFissionBits = 0x70;   // mechanisms 4, 5, 6

// The cast comes before the modulo so that a negative index still gives a shift of 0..31: -1
// selects bit 31, 35 selects bit 3.
std::uint32_t bitOf(int index) { return std::uint32_t{1} << (static_cast<unsigned>(index) % 32u); }

} // namespace

void SelectOnlyCurrentMechanism(Options& options)
{
    options.MechanismMask = bitOf(options.option.Mechanism_Reaction);
}

std::uint32_t SetMechanismBit(Options& options, int index)
{
    const std::uint32_t bit = bitOf(index);
    options.MechanismMask |= bit;
    return bit;
}

std::uint32_t ClearMechanismBit(Options& options, int index)
{
    const std::uint32_t inverted = ~bitOf(index);
    options.MechanismMask &= inverted;
    return inverted;
}

bool IsMechanismSelected(std::uint32_t mask, int index) { return (mask & bitOf(index)) != 0; }

void EnsureCurrentMechanismSelected(Options& options)
{
    if (!IsMechanismSelected(options.MechanismMask, options.option.Mechanism_Reaction))
        SelectOnlyCurrentMechanism(options);
}

void SelectAbrasionFissionRegionsInUse(Options& options)
{
    const int reaction = options.option.Mechanism_Reaction;
    if (reaction < 4 || reaction > 6)
        return;
    // Region r sits at bit r of HML and belongs to mechanism 4 + r, hence the shift: HML 5 gives
    // 0x50, mechanisms 4 and 6.
    const auto inUse = static_cast<std::uint32_t>(options.option.AbrasionFission_HML & 7) << 4;
    // Bits outside 4..6 survive. With reaction 5 and HML 5 the three bits end as 0x70, because the
    // current mechanism is added even when its region is not in use.
    options.MechanismMask = (options.MechanismMask & ~kAbrasionFissionBits) | inUse | bitOf(reaction);
}

bool IsAbrasionFissionSelected(std::uint32_t mask) { return (mask & kAbrasionFissionBits) != 0; }

int CountSelectedMechanisms(std::uint32_t mask)
{
    int count = 0;
    // Indexes 4..6 are left out here because together they count once below: mask 0x71 gives 2,
    // not 4.
    for (const int index : {0, 1, 2, 3, 7, 8})
        count += IsMechanismSelected(mask, index) ? 1 : 0;
    return count + (IsAbrasionFissionSelected(mask) ? 1 : 0);
}

// There is a single saved copy, so a second save overwrites the first.
void SaveMechanismMask(Options& options) { options.SavedMechanismMask = options.MechanismMask; }

void RestoreMechanismMask(Options& options) { options.MechanismMask = options.SavedMechanismMask; }

int ReturnArgument(int value) { return value; }

} // namespace zefo
