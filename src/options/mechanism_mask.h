#pragma once
// The selection of production mechanisms to calculate: one bit per mechanism index (0 projectile
// fragmentation ... 4..6 abrasion-fission low, middle, high ... 9..11 secondary targets), kept in the
// options (Options::MechanismMask) with one saved copy. The current mechanism ([Mechanism] "Reaction") must
// be in the mask wherever a calculation reads it. An index is taken modulo 32. The named forms on the
// options in force are in options/options_in_force.h.
#include <cstdint>

namespace zefo {

struct Options;

void SelectOnlyCurrentMechanism(Options& options);   // mask = the current mechanism's bit alone
std::uint32_t SetMechanismBit(Options& options, int index);     // returns the bit
std::uint32_t ClearMechanismBit(Options& options, int index);   // returns the inverted bit
bool IsMechanismSelected(std::uint32_t mask, int index);
// The current mechanism alone when its bit is not set (the other bits are then dropped, never added to).
void EnsureCurrentMechanismSelected(Options& options);
// With an abrasion-fission mechanism current: bits 4..6 become the regions in use ([AbrasionFission] HML,
// bit 1 << region), as the abrasion-fission dialog's OK sets them, and the current mechanism stays
// selected; another mechanism leaves the mask alone. A document keeps the regions in use but not the mask.
void SelectAbrasionFissionRegionsInUse(Options& options);
bool IsAbrasionFissionSelected(std::uint32_t mask);   // bit 4, 5 or 6
// Set bits among 0..3 and 7..8, plus 1 when any abrasion-fission bit is set; 9..11 are not counted.
int CountSelectedMechanisms(std::uint32_t mask);
void SaveMechanismMask(Options& options);
void RestoreMechanismMask(Options& options);

// Returns its argument and does nothing else: the place where a change of the user database would be
// announced to the mechanisms (the mechanism dialog and the settings reader call it after taking a new
// database name).
int ReturnArgument(int value);

} // namespace zefo
