#include "app/settings_files.h"

namespace zefo {

SettingsFileAccess ProgramSettingsFiles()
{
    // The settings and option files are not read or written by this build yet: the start keeps the
    // defaults of the option records, and nothing is written at the end.
    return {};
}

} // namespace zefo
