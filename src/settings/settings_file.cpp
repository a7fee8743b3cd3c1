#include "settings/settings_file.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/s_FB_table.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "options/s_paths.h"
#include "platform/ProfileFile.h"
#include "platform/stored_path.h"
#include "session/s_version.h"
#include "settings/ini_values.h"
#include "settings/option_keys.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace zefo {

namespace {

// A stored file name is at most this long.
constexpr std::size_t kNameLength = 259;
constexpr const char* kNoFile = "no file";

enum class Folder { Config, Options, Files, UserBin, ProgramBin };

std::string folderOf(const s_paths& paths, Folder folder)
{
    switch (folder) {
    case Folder::Config: return paths.userFolder + "config";
    case Folder::Options: return paths.userFolder + "options";
    case Folder::Files: return paths.userFolder + "files";
    case Folder::UserBin: return paths.userFolder + "bin";
    case Folder::ProgramBin: return paths.programFolder + "bin";
    }
    return {};
}

// A default file name of the path record: read relative to its folder; written relative to it only where
// the writer removes the prefix (others are written as stored).
struct FileNameKey {
    const char* section;
    const char* key;
    std::string s_paths::*name;
    Folder folder;
    bool relativeOnWrite;
};

constexpr FileNameKey kDefaultFiles[] = {
    {"DefaultFiles", "Configuration", &s_paths::defaultConfiguration, Folder::Config, true},
    {"DefaultFiles", "OptionFile", &s_paths::defaultOptionFile, Folder::Options, true},
    {"DefaultFiles", "TwinsolFile", &s_paths::twinsolFile, Folder::Files, true},
    {"DefaultFiles", "IsolCatcherFile", &s_paths::catcherFile, Folder::Files, false},
    {"DefaultFiles", "TableIso25File", &s_paths::isotopeStatusFile, Folder::UserBin, false},
    {"DefaultFiles", "TableIso25ListFile", &s_paths::decayModeListFile, Folder::UserBin, false},
};

constexpr FileNameKey kMechanismFiles[] = {
    {"Mechanism", "MassExcessFile", &s_paths::massExcessFile, Folder::UserBin, true},
    {"Mechanism", "IsomerDatabaseFile", &s_paths::isomerDatabaseFile, Folder::ProgramBin, true},
};

std::string nameText(const ProfileFile& file, const char* section, const char* key,
                     const std::string& current)
{
    std::string text = file.getString(section, key, current);
    if (text.size() > kNameLength)
        text.resize(kNameLength);
    return text;
}

void readName(const ProfileFile& file, s_paths& paths, const FileNameKey& entry)
{
    std::string& name = paths.*entry.name;
    name = nameText(file, entry.section, entry.key, name);
    RemovePathPrefix(name, folderOf(paths, entry.folder));
}

void writeName(ProfileFile& file, s_paths& paths, const FileNameKey& entry)
{
    std::string& name = paths.*entry.name;
    if (entry.relativeOnWrite)
        RemovePathPrefix(name, folderOf(paths, entry.folder));
    file.setString(entry.section, entry.key, name);
}

} // namespace

std::filesystem::path SettingsFileToRead(const s_paths& paths)
{
    return ResolveStoredPath(paths.userFolder + kSettingsFileName);
}

std::filesystem::path SettingsFileToWrite(const s_paths& paths)
{
    const std::string& folder =
        paths.programFolderWritable && paths.WorkInROOT == 1 ? paths.programFolder : paths.userFolder;
    return ResolveStoredPath(folder + kSettingsFileName);
}

void ReadSettingsValues(Options& options, const ProfileFile& file)
{
    s_paths& paths = options.paths;
    for (const FileNameKey& entry : kDefaultFiles)
        readName(file, paths, entry);
    // Any text that contains "no file" means no user database.
    const std::string current = paths.userDBFFile.empty() ? std::string(kNoFile) : paths.userDBFFile;
    const std::string userDBF = nameText(file, "DefaultFiles", "UserDBFFile", current);
    paths.userDBFFile.clear();
    if (userDBF.find(kNoFile) == std::string::npos) {
        paths.userDBFFile = userDBF;
        RemovePathPrefix(paths.userDBFFile, folderOf(paths, Folder::UserBin));
    }
    for (const FileNameKey& entry : kMechanismFiles)
        readName(file, paths, entry);

    OptionTargets targets{&options};
    for (const OptionKeySection& visit : SettingsFileKeySections())
        ReadOptionKeys(file, visit, targets);
}

void WriteSettingsValues(Options& options, ProfileFile& file)
{
    s_paths& paths = options.paths;
    file.setString("Version", "ZEFO", kProgramVersion);
    file.setString("Version", "AA", kAbrasionAblationVersion);
    file.setString("Version", "ZefFus", kFusionModelVersion);
    file.setString("Version", "Last_revision", kLastRevision);
    file.setString("Version", "WorkInROOT", StringPrintf("%1d", paths.WorkInROOT));

    for (const FileNameKey& entry : kDefaultFiles)
        writeName(file, paths, entry);
    file.setString("DefaultFiles", "UserDBFFile", paths.userDBFFile.empty() ? kNoFile : paths.userDBFFile);

    OptionTargets targets{&options};
    for (const OptionKeySection& visit : SettingsFileKeySections()) {
        // The two table names of [Mechanism] come before its switch.
        if (EqualIgnoringCase(visit.section, "Mechanism"))
            for (const FileNameKey& entry : kMechanismFiles)
                writeName(file, paths, entry);
        WriteOptionKeys(file, visit, targets);
    }
}

std::string ReadSettingsFile(Options& options, NuclearData& nuclear)
{
    nuclear.SetupStage = std::max(nuclear.SetupStage, 5);
    ProfileFile file;
    const std::filesystem::path path = SettingsFileToRead(options.paths);
    std::string problem;
    // A missing file reads as empty: every default. One that is there but cannot be read (UTF-16 text, a
    // folder) gives the defaults too, and the user is told why.
    std::error_code ec;
    if (std::string why; !file.load(path, &why) && std::filesystem::exists(path, ec))
        problem = "The settings file \"" + path.string() + "\" was not read; the settings are the defaults, "
                  "and the file is not written over.\n" + why;
    ReadSettingsValues(options, file);

    CreateMassTables(nuclear, options.paths);
    KeepMassExcessFileRelative(options.paths);
    const std::string bin = folderOf(options.paths, Folder::ProgramBin);
    for (std::size_t i = 0; i < options.paths.fissionBarrierFiles.size(); ++i) {
        std::string& name = options.paths.fissionBarrierFiles[i];
        MakeFullPath(name, bin);
        const std::string path = ResolveStoredPath(name).string();
        nuclear.fissionBarrierTables[i] = std::make_unique<s_FB_table>(path.c_str());
    }
    return problem;
}

Result<std::filesystem::path> WriteSettingsFile(Options& options)
{
    using WriteResult = Result<std::filesystem::path>;
    const s_paths& paths = options.paths;
    const std::filesystem::path target = SettingsFileToWrite(paths);
    ProfileFile file;
    std::error_code ec;
    // A file that exists but cannot be read (UTF-16 text among them) is not replaced by one holding only
    // these keys.
    if (std::string why; !file.load(target, &why) && std::filesystem::exists(target, ec))
        return WriteResult::failure(0, "The settings file \"" + target.string() +
                                           "\" cannot be read; it was not changed.\n" + why);
    WriteSettingsValues(options, file);
    std::string error;
    if (!file.save(target, &error))
        return WriteResult::failure(0, error);

    // The next start reads WorkInROOT from the program folder's copy.
    const std::filesystem::path programCopy = ResolveStoredPath(paths.programFolder + kSettingsFileName);
    const std::string workInRoot = StringPrintf("%1d", paths.WorkInROOT);
    if (paths.programFolderWritable && programCopy != target &&
        !WritePrivateProfileString("Version", "WorkInROOT", workInRoot, programCopy))
        return WriteResult::failure(0, "The settings were written to \"" + target.string() +
                                           "\", but WorkInROOT could not be written to \"" +
                                           programCopy.string() + "\".");
    return WriteResult::success(target);
}

std::string ReadSettingsFile() { return ReadSettingsFile(CurrentOptions(), CurrentNuclearData()); }

Result<std::filesystem::path> WriteSettingsFile() { return WriteSettingsFile(CurrentOptions()); }

} // namespace zefo
