/*
 * Supplies the options in force to calls that need them, so callers pass no options. Each function
 * fetches CurrentOptions() when it is called and hands the needed parts to the overload of the
 * same name that takes them explicitly. No reference is kept between calls, so options installed
 * later count from the next call.
 */
#include "options/current_option_calls.h"

#include "base/file_support.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/program_sounds.h"

namespace zefo {

bool CheckEscapeBreak()
{
    const Options& options = CurrentOptions();
    return CheckEscapeBreak(options.option.Display_sound != 0, options.paths.programFolder);
}

bool PlaySoundFile(std::string_view file, int flags)
{
    const Options& options = CurrentOptions();
    return PlaySoundFile(options.option.Display_sound != 0, options.paths.programFolder, file, flags);
}

void StoreFolderOfPath(std::string_view path) { StoreFolderOfPath(path, CurrentOptions().paths.folderFiles); }

std::uint32_t MarkOptionGroupChanged(int group) { return MarkOptionGroupChanged(CurrentOptions(), group); }

void MarkConfigGroupChanged(int group) { MarkConfigGroupChanged(CurrentOptions(), group); }

} // namespace zefo
