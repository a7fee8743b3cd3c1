#pragma once
// The break key of long calculations and the program's sounds, played through the user hooks from the
// installation's data folder "<program folder>bin/". The switch and the folder come as arguments
// (options/option_calls.h takes them from an options record).
#include <string_view>

namespace zefo {

// Plays "<programFolder>bin/<file>" when soundOn ([Display] sound); flags 0 waits for the end, 1 returns at
// once. False with sounds off or when nothing could be played.
bool PlaySoundFile(bool soundOn, std::string_view programFolder, std::string_view file, int flags);

// True when the user pressed ESC since the last poll; then "break.wav" is played as PlaySoundFile plays it.
// Never blocks; builds no text unless the key was pressed.
bool CheckEscapeBreak(bool soundOn, std::string_view programFolder);

} // namespace zefo
