#pragma once
// The break key and the sounds of platform/program_sounds.h with their switch ([Display] sound) and the
// program folder taken from the given options.
#include <string_view>

namespace zefo {

struct Options;

// True when the user pressed ESC since the last poll (then "break.wav" is played). Never blocks.
bool CheckEscapeBreak(const Options& options);

// Plays "<program folder>bin/<file>" when sounds are switched on; flags 0 waits for the end, 1 returns at
// once. False with sounds off or when nothing could be played.
bool PlaySoundFile(const Options& options, std::string_view file, int flags);

} // namespace zefo
