#pragma once
// The selection of production mechanisms to calculate: one bit per mechanism index (0 projectile
// fragmentation ... 4..6 abrasion-fission low, middle, high ... 9..11 secondary targets), kept in the
// program state (MechanismMask) with one saved copy. The current mechanism ([Mechanism] "Reaction") must be
// in the mask wherever a calculation reads it. An index is taken modulo 32.
#include <cstdint>

namespace zefo {

void SelectOnlyCurrentMechanism();                // mask = the current mechanism's bit alone
std::uint32_t SetMechanismBit(int index);         // returns the bit
std::uint32_t ClearMechanismBit(int index);       // returns the inverted bit
bool IsMechanismSelected(int index);
bool IsMechanismSelected(std::uint32_t mask, int index);
// The current mechanism alone when its bit is not set (the other bits are then dropped, never added to).
void EnsureCurrentMechanismSelected();
bool IsAbrasionFissionSelected();                 // bit 4, 5 or 6
// Set bits among 0..3 and 7..8, plus 1 when any abrasion-fission bit is set; 9..11 are not counted.
int CountSelectedMechanisms();
int CountSelectedMechanisms(std::uint32_t mask);
void SaveMechanismMask();
void RestoreMechanismMask();

} // namespace zefo
