#include "platform/program_sounds.h"

#include "platform/user_hooks.h"

#include <string>

namespace zefo {

bool PlaySoundFile(bool soundOn, std::string_view programFolder, std::string_view file, int flags)
{
    if (!soundOn)
        return false;
    std::string path(programFolder);
    path += "bin/";
    path += file;
    return Hooks().playSound(path, flags == 0);
}

bool CheckEscapeBreak(bool soundOn, std::string_view programFolder)
{
    if (!Hooks().checkEscapeBreak())
        return false;
    PlaySoundFile(soundOn, programFolder, "break.wav", 1);
    return true;
}

} // namespace zefo
