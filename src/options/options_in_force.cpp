/*
 * Gives the calls without an options argument their options. Each one asks CurrentOptions() anew
 * and forwards to the overload that takes options or a mask, so the rules themselves stay in those
 * overloads. An options object must therefore be installed before any of them runs. The macro
 * stands before the includes so that the headers can see it.
 */
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "options/options_in_force.h"

#include "base/file_support.h"
#include "base/installed.h"
#include "options/Options.h"
#include "options/mechanism_mask.h"
#include "options/option_calls.h"
#include "options/option_groups.h"

namespace zefo {

// Hands out a reference, so changes made through it reach the installed object itself.
Options& CurrentOptions() { return Installed<Options>::get(); }

bool CheckEscapeBreak() { return CheckEscapeBreak(CurrentOptions()); }

bool PlaySoundFile(std::string_view file, int flags) { return PlaySoundFile(CurrentOptions(), file, flags); }

void StoreFolderOfPath(std::string_view path) { StoreFolderOfPath(path, CurrentOptions().paths.folderFiles); }

std::uint32_t MarkOptionGroupChanged(int group) { return MarkOptionGroupChanged(CurrentOptions(), group); }

void MarkConfigGroupChanged(int group) { MarkConfigGroupChanged(CurrentOptions(), group); }

// options/mechanism_mask.h
void SelectOnlyCurrentMechanism() { SelectOnlyCurrentMechanism(CurrentOptions()); }

// The result is the bit alone, not the new mask.
std::uint32_t SetMechanismBit(int index) { return SetMechanismBit(CurrentOptions(), index); }

std::uint32_t ClearMechanismBit(int index) { return ClearMechanismBit(CurrentOptions(), index); }

// The query overloads take only the mask, so this cannot change the options.
bool IsMechanismSelected(int index) { return IsMechanismSelected(CurrentOptions().MechanismMask, index); }

void EnsureCurrentMechanismSelected() { EnsureCurrentMechanismSelected(CurrentOptions()); }

bool IsAbrasionFissionSelected() { return IsAbrasionFissionSelected(CurrentOptions().MechanismMask); }

int CountSelectedMechanisms() { return CountSelectedMechanisms(CurrentOptions().MechanismMask); }

void SaveMechanismMask() { SaveMechanismMask(CurrentOptions()); }

// The saved copy lives in the options object, so the same options must be in force at the save and
// at the restore.
void RestoreMechanismMask() { RestoreMechanismMask(CurrentOptions()); }

} // namespace zefo
