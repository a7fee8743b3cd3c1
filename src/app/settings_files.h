#pragma once
// The readers and writers of the settings file ("zefopp.ini") and of option files that the main window's
// start and end and the application's end call. They belong to the settings layer; the program hands
// them in here, so that a start without one of them still works: an empty entry is a step that this build
// cannot take, and it is skipped.
#include "base/result.h"
#include "settings/option_file.h"

#include <filesystem>
#include <functional>
#include <string>

namespace zefo {

class Session;

struct SettingsFileAccess {
    // Reads the user folder's settings file into the session (a missing file gives the defaults), raises
    // the start-up stage to 5 and builds what depends on the settings (the mass holder and the value
    // tables, the user fission-barrier tables). Returns why a file that is there was not read (UTF-16
    // text, a folder), for the user; empty otherwise.
    std::function<std::string(Session& session)> readSettingsFile;
    // Writes the settings file: the file written, or why it could not be (the old file is then whole).
    std::function<Result<std::filesystem::path>(Session& session)> writeSettingsFile;
    // Reads an option file, named relative to the user's options folder or by its full path: the full path
    // read and the values refused, or why not (nothing is then changed).
    std::function<Result<OptionFileRead>(Session& session, const std::string& name)> readOptionFile;
    // Writes an option file: a null name is the current one; writeAll writes every option group, else only
    // the groups marked as changed. The number of sections written, or why the file could not be written.
    std::function<Result<int>(Session& session, const char* name, bool writeAll)> writeOptionFile;
};

// The readers and writers this build has (settings_files.cpp is where they are handed in).
SettingsFileAccess ProgramSettingsFiles();

} // namespace zefo
