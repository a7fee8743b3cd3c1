#pragma once
// The options installed on this thread (the session's, or a test's) and the named calls that read them: the
// break key and the sounds (options/option_calls.h), the last-used folder of the file commands
// (base/file_support.h, with paths.folderFiles) and the changed-group marks (options/option_groups.h). Only
// entry points above the calculation and tests call them; the layer check keeps this header out of every file
// below the session but the wrapper files.
#include <cstdint>
#include <string_view>

namespace zefo {

struct Options;

// The options in force (installed by the session, or by a test).
Options& CurrentOptions();

// True when the user pressed ESC since the last poll (then "break.wav" is played). Never blocks.
bool CheckEscapeBreak();

// Plays "<program folder>bin/<file>" when sounds are switched on; flags 0 waits for the end, 1 returns at
// once. False with sounds off or when nothing could be played.
bool PlaySoundFile(std::string_view file, int flags);

// The folder of path (up to its last separator) becomes the last-used folder of the file commands.
void StoreFolderOfPath(std::string_view path);

// MarkOptionGroupChanged and MarkConfigGroupChanged of options/option_groups.h on the options in force.
std::uint32_t MarkOptionGroupChanged(int group);
void MarkConfigGroupChanged(int group);

// options/mechanism_mask.h
void SelectOnlyCurrentMechanism();
std::uint32_t SetMechanismBit(int index);
std::uint32_t ClearMechanismBit(int index);
bool IsMechanismSelected(int index);
void EnsureCurrentMechanismSelected();
bool IsAbrasionFissionSelected();
int CountSelectedMechanisms();
void SaveMechanismMask();
void RestoreMechanismMask();

} // namespace zefo
