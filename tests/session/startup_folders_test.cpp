#include "session/startup_folders.h"

#include "options/s_paths.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace zefo;
namespace fs = std::filesystem;

namespace {

// A program folder with the package files of "bin" (each file's text names it) and a documents folder.
struct Installation {
    test::TempDir dir;
    fs::path program = dir / "program";
    fs::path documents = dir / "home" / "Documents";
    s_paths paths;

    Installation()
    {
        for (const std::string& name : binFiles())
            test::WriteFile(program / "bin" / name, "package " + name);
        fs::create_directories(documents);
        paths.programFolder = (program / "zefo").string();   // the executable's path, cut to its folder
    }
    static const std::vector<std::string>& binFiles() { return PackageFiles().folders.at(0).files; }
    std::string programFolder() const { return program.string() + "/"; }
    std::string userZefoFolder() const { return (documents / "ZEFO").string() + "/"; }
    void writeProgramSettings(std::string_view text) const { test::WriteFile(program / "zefopp.ini", text); }
    int start() { return InitStartupFolders(paths, UserFolderPlaces{documents.string(), {}, {}}); }
};

} // namespace

TEST(StartupFolders, AWritableProgramFolderIsTheUserFolderByDefault)
{
    Installation inst;
    EXPECT_EQ(inst.start(), 0);
    // An empty settings file is made there; WorkInROOT takes its default.
    ASSERT_TRUE(fs::exists(inst.program / "zefopp.ini"));
    EXPECT_EQ(fs::file_size(inst.program / "zefopp.ini"), 0u);
    EXPECT_TRUE(inst.paths.programFolderWritable);
    EXPECT_EQ(inst.paths.WorkInROOT, 1);
    EXPECT_EQ(inst.paths.programFolder, inst.programFolder());
    EXPECT_EQ(inst.paths.userFolder, inst.programFolder());
    EXPECT_FALSE(inst.paths.packageUpdateDue);
    // The empty file made by the probe is no settings file of the user's: this is the first start (the
    // option load then makes its default file without a word). The next start is not.
    EXPECT_TRUE(inst.paths.settingsAbsent);
    s_paths next;
    next.programFolder = (inst.program / "zefo").string();
    EXPECT_EQ(InitStartupFolders(next, UserFolderPlaces{inst.documents.string(), {}, {}}), 0);
    EXPECT_FALSE(next.settingsAbsent);
    // The record is filled from the two folders.
    EXPECT_EQ(inst.paths.helpFile, inst.programFolder() + "Zefo.hlp");
    EXPECT_EQ(inst.paths.folderConfig, inst.programFolder() + "config");
    EXPECT_FALSE(fs::exists(inst.documents / "ZEFO"));
}

// A FIFO in the settings file's place (a mistake, or a file system that keeps one there) is no settings
// file: the start goes on at once instead of waiting in its open, and the user's files go where a program
// folder without a settings file of its own sends them.
TEST(StartupFolders, AFifoInPlaceOfTheSettingsFileDoesNotHoldTheStart)
{
    Installation inst;
    ASSERT_EQ(::mkfifo((inst.program / "zefopp.ini").c_str(), 0600), 0);
    EXPECT_EQ(inst.start(), 0);
    EXPECT_TRUE(inst.paths.settingsAbsent);
    EXPECT_FALSE(inst.paths.programFolderWritable);
    EXPECT_EQ(inst.paths.userFolder, inst.userZefoFolder());
}

TEST(StartupFolders, WorkInRootZeroPutsTheUserFolderInTheDocuments)
{
    Installation inst;
    inst.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\n");
    EXPECT_EQ(inst.start(), 0);
    EXPECT_EQ(inst.paths.WorkInROOT, 0);
    EXPECT_EQ(inst.paths.userFolder, inst.userZefoFolder());
    EXPECT_TRUE(fs::is_directory(inst.documents / "ZEFO"));
    EXPECT_EQ(inst.paths.folderResults, inst.userZefoFolder() + "results");
    EXPECT_EQ(inst.paths.folderBin, inst.programFolder() + "bin");
    // No settings file in the user folder: a first run, nothing copied here.
    EXPECT_TRUE(inst.paths.settingsAbsent);
    EXPECT_FALSE(fs::exists(inst.documents / "ZEFO" / "bin"));
    // The program folder's settings file is only read.
    EXPECT_EQ(test::ReadFile(inst.program / "zefopp.ini"), "[Version]\r\nWorkInROOT=0\r\n");
}

TEST(StartupFolders, NoFolderOfTheUsersLeavesNoUserFolder)
{
    Installation inst;
    inst.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\n");
    EXPECT_EQ(InitStartupFolders(inst.paths, UserFolderPlaces{}), -1);
    EXPECT_EQ(inst.paths.userFolder, inst.programFolder());
    EXPECT_EQ(test::ReadFile(inst.program / "zefopp.ini"), "[Version]\r\nWorkInROOT=0\r\n");
}

TEST(StartupFolders, AReadOnlyProgramFolderSendsTheUserToTheDocuments)
{
    Installation inst;
    inst.writeProgramSettings("[Version]\r\nWorkInROOT=1\r\n");
    fs::permissions(inst.program / "zefopp.ini", fs::perms::owner_read);
    fs::permissions(inst.program, fs::perms::owner_read | fs::perms::owner_exec);
    struct Restore {
        fs::path folder;
        ~Restore() { fs::permissions(folder, fs::perms::owner_all); }
    } restore{inst.program};
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser: the program folder stays writable";
    EXPECT_EQ(inst.start(), 0);
    EXPECT_FALSE(inst.paths.programFolderWritable);
    EXPECT_EQ(inst.paths.WorkInROOT, 0);   // whatever the file says
    EXPECT_EQ(inst.paths.userFolder, inst.userZefoFolder());
}

// Where an executable finds its program folder: beside itself in the build tree (or a copy laid out like
// it), in the installation's data folder when it was installed, else beside itself (the start then says
// what is missing).
TEST(StartupFolders, TheProgramFolderIsBesideTheExecutableOrTheInstallationsDataFolder)
{
    test::TempDir dir;
    const auto grid = [](const fs::path& folder) { test::WriteFile(folder / "bin" / "table2016.iso", "0"); };
    const fs::path build = dir / "build";
    grid(build);
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "bin");
    grid(prefix / "share" / "zefo");
    const fs::path bare = dir / "bare";
    fs::create_directories(bare);
    fs::create_directories(dir / "share" / "zefo" / "bin");   // a data folder without the grid

    struct Row { fs::path executableFolder; std::string expected; bool installed; } rows[] = {
        {build, build.string() + "/", false},
        {prefix / "bin", (prefix / "share" / "zefo").string() + "/", true},
        {bare, bare.string() + "/", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.executableFolder.string());
        const FoundProgramFolder found = ProgramFolderOf(row.executableFolder.string() + "/", "../share/zefo");
        EXPECT_EQ(found.folder, row.expected);
        EXPECT_EQ(found.installed, row.installed);
    }
    // Without a data folder of the installation's, the executable's folder.
    EXPECT_EQ(ProgramFolderOf((prefix / "bin").string(), "").folder, (prefix / "bin").string() + "/");
}

// An installed program folder is never written, even where the permissions would let the program: no
// settings file is made there and the user's files go to the user's own folders.
TEST(StartupFolders, AnInstalledProgramFolderIsNeverTheUserFolder)
{
    Installation inst;
    inst.paths.programFolderInstalled = true;
    EXPECT_EQ(inst.start(), 0);
    EXPECT_FALSE(fs::exists(inst.program / "zefopp.ini"));
    EXPECT_FALSE(inst.paths.programFolderWritable);
    EXPECT_EQ(inst.paths.WorkInROOT, 0);
    EXPECT_EQ(inst.paths.userFolder, inst.userZefoFolder());
    EXPECT_EQ(inst.paths.programFolder, inst.programFolder());
    EXPECT_TRUE(inst.paths.userFolderNotice.empty());
    // An installation's settings file that asks for the program folder does not get it either.
    Installation asked;
    asked.writeProgramSettings("[Version]\r\nWorkInROOT=1\r\n");
    asked.paths.programFolderInstalled = true;
    EXPECT_EQ(asked.start(), 0);
    EXPECT_EQ(asked.paths.userFolder, asked.userZefoFolder());
}

// The user folder of a program whose folder is not the user's: the documents folder's "ZEFO" where the
// documents folder exists, else the data folder's "zefo"; a folder of an earlier start is kept; a folder
// that cannot be written is passed over and named in one line; with none, a fresh temporary folder.
TEST(StartupFolders, TheUserFolderGoesToTheUsersDocumentsOrDataFolder)
{
    enum Home { kDocuments, kNoDocuments, kEarlierDataFolder, kDocumentsBlocked, kNothingWritable };
    struct Row { const char* what; Home home; const char* expected; const char* refused; } rows[] = {
        {"documents folder", kDocuments, "Documents/ZEFO/", nullptr},
        {"no documents folder: it is not made", kNoDocuments, "data/zefo/", nullptr},
        {"the data folder of an earlier start", kEarlierDataFolder, "data/zefo/", nullptr},
        {"documents/ZEFO cannot be made", kDocumentsBlocked, "data/zefo/", "Documents/ZEFO/"},
        {"neither can be made", kNothingWritable, "tmp/zefo-", "data/zefo/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir home;
        Installation inst;
        inst.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\n");
        UserFolderPlaces places{(home / "Documents").string(), (home / "data").string(), (home / "tmp").string()};
        fs::create_directories(home / "tmp");
        switch (row.home) {
        case kDocuments: fs::create_directories(home / "Documents"); break;
        case kNoDocuments: break;
        case kEarlierDataFolder:
            fs::create_directories(home / "Documents");
            test::WriteFile(home / "data" / "zefo" / "zefopp.ini", "[Version]\r\nZEFO=10.1.71\r\n");
            break;
        case kDocumentsBlocked: test::WriteFile(home / "Documents" / "ZEFO", "a file, not a folder"); break;
        case kNothingWritable:
            test::WriteFile(home / "data", "a file, not a folder");   // nothing can be made below it
            break;
        }
        const std::string before = row.home == kDocumentsBlocked ? test::ReadFile(home / "Documents" / "ZEFO") : "";
        ASSERT_GE(InitStartupFolders(inst.paths, places), 0);
        const std::string& user = inst.paths.userFolder;
        EXPECT_EQ(user.rfind(home.path().string() + "/" + row.expected, 0), 0u) << user;
        EXPECT_TRUE(fs::is_directory(user)) << user;
        EXPECT_EQ(fs::exists(home / "Documents"), row.home != kNoDocuments && row.home != kNothingWritable);
        const std::string& notice = inst.paths.userFolderNotice;
        EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
        if (!row.refused) {
            EXPECT_TRUE(notice.empty()) << notice;
            continue;
        }
        EXPECT_NE(notice.find(home.path().string() + "/" + row.refused), std::string::npos) << notice;
        EXPECT_NE(notice.find(user), std::string::npos) << notice;
        if (row.home == kDocumentsBlocked) {   // what was in the way is left as it was
            EXPECT_EQ(test::ReadFile(home / "Documents" / "ZEFO"), before);
        }
    }
}

TEST(StartupFolders, AnOlderMinorVersionCopiesTheMissingPackageFiles)
{
    struct Row { const char* stored; bool updateDue; } rows[] = {
        {"10.1.5", false},     // the build number does not count
        {"10.1.99", false},
        {"10.2.0", false},     // a newer program wrote it
        {"10.0.99", true},
        {"9.9.9", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Installation inst;
        inst.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\n");
        const fs::path user = inst.documents / "ZEFO";
        test::WriteFile(user / "zefopp.ini", std::string("[Version]\r\nZEFO=") + row.stored + "\r\n");
        const std::string& kept = Installation::binFiles().at(1);
        test::WriteFile(user / "bin" / kept, "the user's own");

        const int copied = inst.start();
        EXPECT_EQ(inst.paths.packageUpdateDue, row.updateDue);
        EXPECT_FALSE(inst.paths.settingsAbsent);
        if (!row.updateDue) {
            EXPECT_EQ(copied, 0);
            EXPECT_FALSE(fs::exists(user / "bin" / Installation::binFiles().at(0)));
            continue;
        }
        // Every package file but the one the user already has; the settings file stays the user's.
        EXPECT_EQ(copied, static_cast<int>(Installation::binFiles().size()) - 1);
        for (const std::string& name : Installation::binFiles()) {
            if (name != kept) {
                EXPECT_EQ(test::ReadFile(user / "bin" / name), "package " + name) << name;
            }
        }
        EXPECT_EQ(test::ReadFile(user / "bin" / kept), "the user's own");
        EXPECT_EQ(test::ReadFile(user / "zefopp.ini"), std::string("[Version]\r\nZEFO=") + row.stored + "\r\n");
        for (const PackageFolder& entry : PackageFiles().folders)
            EXPECT_TRUE(fs::is_directory(user / entry.folder)) << entry.folder;
    }
}

TEST(StartupFolders, CopiesReplaceOnlyWhenAskedAndNeverCopyAFileOntoItself)
{
    Installation inst;
    inst.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\nZEFO=10.1.71\r\n");
    ASSERT_EQ(inst.start(), 0);
    const fs::path user = inst.documents / "ZEFO";
    const std::string& first = Installation::binFiles().at(0);
    test::WriteFile(user / "bin" / first, "changed by the user");

    const int all = static_cast<int>(Installation::binFiles().size()) + 1;   // and the settings file
    EXPECT_EQ(CopyPackageFiles(inst.paths, false), all - 1);
    EXPECT_EQ(test::ReadFile(user / "bin" / first), "changed by the user");
    EXPECT_EQ(CopyPackageFiles(inst.paths, true), all);
    EXPECT_EQ(test::ReadFile(user / "bin" / first), "package " + first);
    EXPECT_EQ(test::ReadFile(user / "zefopp.ini"), "[Version]\r\nWorkInROOT=0\r\nZEFO=10.1.71\r\n");

    // User folder = program folder: every copy would land on its own source.
    Installation root;
    ASSERT_EQ(root.start(), 0);
    ASSERT_EQ(root.paths.userFolder, root.paths.programFolder);
    EXPECT_EQ(CopyPackageFiles(root.paths, true), 0);
    for (const std::string& name : Installation::binFiles())
        EXPECT_EQ(test::ReadFile(root.program / "bin" / name), "package " + name) << name;
}

TEST(StartupFolders, ThePackageTableNamesTheInstalledDataFiles)
{
    const PackageTable& table = PackageFiles();
    EXPECT_EQ(table.rootFiles, std::vector<std::string>{"zefopp.ini"});
    std::vector<std::string> folders;
    for (const PackageFolder& entry : table.folders)
        folders.push_back(entry.folder);
    EXPECT_EQ(folders, (std::vector<std::string>{"bin", "bin/DURM_mass/", "bin/RMF_mass/", "calibrations", "config",
                                                 "CrossSections", "degrader", "files", "files/MOTER", "options",
                                                 "spectra", "results", "files/examples"}));
    ASSERT_GE(table.folders[0].files.size(), 2u);
    EXPECT_EQ(table.folders[0].files[1], "table2016.iso");
    // The files of "bin" ship with the installation data.
    for (const std::string& name : table.folders[0].files)
        EXPECT_TRUE(fs::is_regular_file(test::SourceDataDir() / name)) << name;
}

TEST(StartupFolders, FreeApplicationPathsEmptiesTheRecord)
{
    Installation inst;
    ASSERT_EQ(inst.start(), 0);
    FreeApplicationPaths(inst.paths);
    EXPECT_TRUE(inst.paths.userFolder.empty());
    EXPECT_TRUE(inst.paths.helpFile.empty());
    EXPECT_EQ(inst.paths.degraderProfileFile, "no attached file!");
}

// A run that had to work in a temporary folder of its own: at its end the folder goes when the run left
// nothing of the user's there (the settings and option files are the program's), and stays, said in one
// line, when it holds a document, a result or a recovery copy written during the run. A run with a folder
// of the user's never removes it.
TEST(StartupFolders, ATemporaryUserFolderGoesAtTheEndUnlessItHoldsTheUsersWork)
{
    struct Row {
        const char* what;
        const char* written;   // written after the start; none: nothing
        bool kept;
    };
    const Row rows[] = {
        {"nothing written", nullptr, false},
        {"the settings file rewritten", "zefopp.ini", false},
        {"an option file rewritten", "options/default.zopt", false},
        {"a document saved", "files/mine.zpp", true},
        {"a recovery copy", "recovery/unsaved.zpp", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir home;
        Installation inst;
        inst.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\n");
        test::WriteFile(home / "data", "a file, not a folder");   // no folder of the user's can be had
        fs::create_directories(home / "tmp");
        ASSERT_GE(InitStartupFolders(inst.paths, UserFolderPlaces{{}, (home / "data").string(), (home / "tmp").string()}),
                  0);
        ASSERT_TRUE(inst.paths.userFolderTemporary);
        const fs::path user = inst.paths.userFolder;
        test::WriteFile(user / "options" / "default.zopt", "[Display]\r\n");
        // What the start made lies an hour back; the run's own writing comes after it ended. The file system
        // stamps a write with a clock that may lag the precise one by a tick, so the start is taken to have
        // ended a second ago: a file written next must count as written after it.
        const auto startEnded = fs::file_time_type::clock::now() - std::chrono::seconds(1);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(user))
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), startEnded - std::chrono::hours(1));
        if (row.written)
            test::WriteFile(user / row.written, "written during the run");

        const std::string said = EndTemporaryUserFolder(inst.paths, startEnded);
        EXPECT_EQ(fs::exists(user), row.kept);
        if (row.kept) {
            EXPECT_NE(said.find(inst.paths.userFolder), std::string::npos) << said;
            EXPECT_NE(said.find(row.written), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }

    Installation own;
    own.writeProgramSettings("[Version]\r\nWorkInROOT=0\r\n");
    ASSERT_GE(own.start(), 0);
    ASSERT_FALSE(own.paths.userFolderTemporary);
    EXPECT_EQ(EndTemporaryUserFolder(own.paths, fs::file_time_type::min()), "");
    EXPECT_TRUE(fs::is_directory(own.paths.userFolder));
}
