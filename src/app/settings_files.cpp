#include "app/settings_files.h"

#include "session/Session.h"
#include "settings/option_file.h"
#include "settings/settings_file.h"

namespace zefo {

SettingsFileAccess ProgramSettingsFiles()
{
    SettingsFileAccess files;
    files.readSettingsFile = [](Session& s) { return ReadSettingsFile(s.options, s.nuclear); };
    files.writeSettingsFile = [](Session& s) { return WriteSettingsFile(s.options); };
    files.readOptionFile = [](Session& s, const std::string& name) {
        OptionFileContext context = OptionFileContextOf(s);
        return ReadOptionFile(context, name);
    };
    files.writeOptionFile = [](Session& s, const char* name, bool writeAll) {
        OptionFileContext context = OptionFileContextOf(s);
        return WriteOptionFile(context, name, writeAll);
    };
    return files;
}

} // namespace zefo
