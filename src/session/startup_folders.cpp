#include "session/startup_folders.h"

#include "base/text_lines.h"
#include "options/s_paths.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"
#include "platform/stored_path.h"
#include "session/s_version.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zefo {

namespace {

// The default-folder names, in their order: folders and files the installation has below the program
// folder and copies into the user folder.
constexpr std::array<const char*, 15> kDefaultFolderNames = {
    "bin", "bin/DURM_mass/", "bin/RMF_mass/", "bin/rates/", "calibrations", "config", "CrossSections", "degrader",
    "files", "options", "results", "spectra", "files/MOTER", "table2016.iso", "DURM_decay.isolist"};

enum DefaultName {
    kBin, kDurmMass, kRmfMass, kRates, kCalibrations, kConfig, kCrossSections, kDegrader, kFiles, kOptions,
    kResults, kSpectra, kMoter, kStatusGrid, kDurmDecayList
};

// The package table: the user's copies of the nuclide status grids, the decay-mode list, the branching
// ratios and the mass-excess tables in "bin", and the folders of the user's own files (with the examples
// that ship in them).
PackageTable SetDefaultFolderNames()
{
    PackageTable table;
    table.rootFiles = {kSettingsFileName};
    table.folders = {
        {kDefaultFolderNames[kBin],
         {"discovery.iso", kDefaultFolderNames[kStatusGrid], "nubtab03_mode.txt", "branching_ratio.zbase",
          "AME2016.zmx", "FRDM2012.zmx", "HFB27.zmx", "WS4.zmx"}},
        {kDefaultFolderNames[kDurmMass], {}},
        {kDefaultFolderNames[kRmfMass], {}},
        {kDefaultFolderNames[kCalibrations], {}},
        // The sample configuration is the default one of a new user (s_paths::defaultConfiguration).
        {kDefaultFolderNames[kConfig], {"48Ca_Be_two_dipoles.zcn"}},
        {kDefaultFolderNames[kCrossSections], {}},
        {kDefaultFolderNames[kDegrader], {}},
        // The catcher utility's default set-up (s_paths::catcherFile).
        {kDefaultFolderNames[kFiles], {"catcher_origin.isol"}},
        {kDefaultFolderNames[kMoter], {}},
        {kDefaultFolderNames[kOptions], {}},
        {kDefaultFolderNames[kSpectra], {}},
        {kDefaultFolderNames[kResults], {}},
        {"files/examples", {"48Ca_Be_two_dipoles.zpp", "48Ca_Be_two_dipoles.zcn"}},
    };
    return table;
}

std::string folderOfProgramPath(const std::string& programPath)
{
    const std::size_t cut = LastSeparator(programPath);
    return cut == std::string::npos ? std::string() : programPath.substr(0, cut + 1);
}

// A settings file is read only when it is a regular file: a FIFO in its place would hold the start in its
// open until some program wrote to it.
bool canRead(const fs::path& file) { return static_cast<bool>(OpenTextFile(file)); }

// Opening for appending makes an empty file where none is and the folder takes one. Opened without waiting
// (a FIFO without a reader fails at once instead of holding the start) and only a regular file counts.
bool canAppend(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return regular;
}

bool copyPackageFile(const fs::path& source, const fs::path& target, bool overwrite)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return false;
    if (fs::exists(target, ec)) {
        // The same file reached twice (user folder = program folder): nothing to copy, and writing it
        // would truncate the source it reads.
        if (fs::equivalent(source, target, ec) || !overwrite)
            return false;
    }
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    return WriteFileAtomically(target, bytes);
}

} // namespace

const PackageTable& PackageFiles()
{
    static const PackageTable table = SetDefaultFolderNames();
    return table;
}

int InitStartupFolders(s_paths& paths, const std::string& documentsFolder)
{
    const std::string program = folderOfProgramPath(paths.programFolder);
    paths.programFolder = program;
    paths.WorkInROOT = 0;
    paths.packageUpdateDue = false;

    const fs::path programSettings = fs::path(program) / kSettingsFileName;
    paths.settingsAbsent = !canRead(programSettings);
    // The writability probe below makes an empty settings file where there was none: a program folder
    // that is also the user folder is still on its first start then.
    const bool programSettingsAbsent = paths.settingsAbsent;
    paths.programFolderWritable = canAppend(programSettings);
    if (paths.programFolderWritable)
        paths.WorkInROOT = GetPrivateProfileInt("Version", "WorkInROOT", 1, programSettings);

    std::string user = program;
    if (paths.WorkInROOT == 0) {
        if (documentsFolder.empty()) {
            paths.userFolder = program;
            return -1;
        }
        user = documentsFolder;
        if (!IsPathSeparator(user.back()))
            user += '/';
        user += "ZEFO/";
        std::error_code ec;   // a folder that cannot be made shows later, when its files are missing
        fs::create_directories(user, ec);
    }
    InitPathRecord(paths, program, user);

    paths.settingsAbsent = false;
    bool firstRun = false;
    const fs::path userSettings = fs::path(user) / kSettingsFileName;
    const bool userIsProgram = user == program;
    if (userIsProgram ? !programSettingsAbsent : canRead(userSettings)) {
        std::string stored = GetPrivateProfileString("Version", "ZEFO", kProgramVersion, userSettings);
        stored.resize(std::min<std::size_t>(stored.size(), 49));
        // The build number does not count: only a new major or minor version brings new package files.
        if (s_version(kProgramVersion).NumberWithoutBuild() > s_version(stored).NumberWithoutBuild())
            paths.packageUpdateDue = true;
    } else {
        paths.settingsAbsent = true;
        firstRun = true;
    }
    return paths.packageUpdateDue ? CopyPackageFiles(paths, firstRun) : 0;
}

int CopyPackageFiles(const s_paths& paths, bool overwrite)
{
    const fs::path program(paths.programFolder);
    const fs::path user(paths.userFolder);
    std::error_code ec;
    fs::create_directories(user, ec);
    const PackageTable& table = PackageFiles();
    int copied = 0;
    for (const std::string& name : table.rootFiles)
        copied += copyPackageFile(program / name, user / name, overwrite) ? 1 : 0;
    for (const PackageFolder& entry : table.folders) {
        fs::create_directories(user / entry.folder, ec);
        for (const std::string& name : entry.files)
            copied += copyPackageFile(program / entry.folder / name, user / entry.folder / name, overwrite) ? 1 : 0;
    }
    return copied;
}

void FreeApplicationPaths(s_paths& paths) { paths = s_paths{}; }

} // namespace zefo
