#pragma once
// The named calls that read the options in force: the break key and the sounds (explicit forms in
// platform/program_sounds.h, with the sound switch [Display] sound and the program folder) and the last-used
// folder of the file commands (base/file_support.h, with paths.folderFiles).
#include <string_view>

namespace zefo {

// True when the user pressed ESC since the last poll (then "break.wav" is played). Never blocks.
bool CheckEscapeBreak();

// Plays "<program folder>bin/<file>" when sounds are switched on; flags 0 waits for the end, 1 returns at
// once. False with sounds off or when nothing could be played.
bool PlaySoundFile(std::string_view file, int flags);

// The folder of path (up to its last separator) becomes the last-used folder of the file commands.
void StoreFolderOfPath(std::string_view path);

} // namespace zefo
