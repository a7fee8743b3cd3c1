/*
 * Takes the sound switch and the program folder from the given options and forwards them to the
 * explicit overloads; any non-zero Display_sound counts as on.
 */
#include "options/option_calls.h"

#include "options/Options.h"
#include "platform/program_sounds.h"

namespace zefo {

bool CheckEscapeBreak(const Options& options)
{
    return CheckEscapeBreak(options.option.Display_sound != 0, options.paths.programFolder);
}

bool PlaySoundFile(const Options& options, std::string_view file, int flags)
{
    return PlaySoundFile(options.option.Display_sound != 0, options.paths.programFolder, file, flags);
}

} // namespace zefo
