#include "nucdata/mechanism_mask.h"

#include "options/Options.h"

namespace zefo {

namespace {

constexpr std::uint32_t kAbrasionFissionBits = 0x70;   // mechanisms 4, 5, 6

std::uint32_t bitOf(int index) { return std::uint32_t{1} << (static_cast<unsigned>(index) % 32u); }

} // namespace

void SelectOnlyCurrentMechanism()
{
    CurrentOptions().MechanismMask = bitOf(CurrentOptions().option.Mechanism_Reaction);
}

std::uint32_t SetMechanismBit(int index)
{
    const std::uint32_t bit = bitOf(index);
    CurrentOptions().MechanismMask |= bit;
    return bit;
}

std::uint32_t ClearMechanismBit(int index)
{
    const std::uint32_t inverted = ~bitOf(index);
    CurrentOptions().MechanismMask &= inverted;
    return inverted;
}

bool IsMechanismSelected(int index) { return IsMechanismSelected(CurrentOptions().MechanismMask, index); }

bool IsMechanismSelected(std::uint32_t mask, int index) { return (mask & bitOf(index)) != 0; }

void EnsureCurrentMechanismSelected()
{
    if (!IsMechanismSelected(CurrentOptions().option.Mechanism_Reaction))
        SelectOnlyCurrentMechanism();
}

bool IsAbrasionFissionSelected() { return (CurrentOptions().MechanismMask & kAbrasionFissionBits) != 0; }

int CountSelectedMechanisms() { return CountSelectedMechanisms(CurrentOptions().MechanismMask); }

int CountSelectedMechanisms(std::uint32_t mask)
{
    int count = 0;
    for (const int index : {0, 1, 2, 3, 7, 8})
        count += IsMechanismSelected(mask, index) ? 1 : 0;
    return count + ((mask & kAbrasionFissionBits) != 0 ? 1 : 0);
}

void SaveMechanismMask()
{
    CurrentOptions().SavedMechanismMask = CurrentOptions().MechanismMask;
}

void RestoreMechanismMask()
{
    CurrentOptions().MechanismMask = CurrentOptions().SavedMechanismMask;
}

} // namespace zefo
