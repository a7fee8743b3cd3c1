#include "settings/settings_file.h"

#include "nucdata/NuclearData.h"
#include "nucdata/s_FB_table.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "options/Options.h"
#include "platform/ProfileFile.h"
#include "session/Session.h"
#include "settings/option_keys.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace zefo;

namespace {

// Options whose folders are a fresh user folder and program folder.
struct SettingsFolders {
    test::TempDir dir;
    Options options;
    std::filesystem::path user = dir / "user";
    std::filesystem::path program = dir / "program";

    SettingsFolders()
    {
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(program);
        InitPathRecord(options.paths, program.string(), user.string());
    }
    std::filesystem::path userFile() const { return user / kSettingsFileName; }
    std::filesystem::path programFile() const { return program / kSettingsFileName; }
};

// Every value of the settings as the writer puts it: two option sets compare equal through this text.
std::string settingsText(Options& options)
{
    ProfileFile file;
    WriteSettingsValues(options, file);
    return file.text();
}

ProfileFile profileOf(std::string_view text)
{
    ProfileFile file;
    file.setText(text);
    return file;
}

// A settings text in which every key of the tables holds 7, and with names every file name "x7".
std::string everyKeySeven(bool names)
{
    ProfileFile file;
    for (const OptionKeySection& visit : SettingsFileKeySections())
        for (const OptionKey& key : visit.keys)
            file.setString(visit.section, key.key, key.read == KeyRead::Text ? "x7" : "7");
    if (!names)
        return file.text();
    for (const char* key : {"Configuration", "OptionFile", "TwinsolFile", "IsolCatcherFile", "TableIso25File",
                            "TableIso25ListFile", "UserDBFFile"})
        file.setString("DefaultFiles", key, "x7");
    file.setString("Mechanism", "MassExcessFile", "x7");
    file.setString("Mechanism", "IsomerDatabaseFile", "x7");
    return file.text();
}

} // namespace

// A first start: without a settings file every value is its default, however the options were set before
// (file names keep the names in force), and the write at exit holds them all.
TEST(SettingsFile, MissingFileGivesEveryDefaultAndIsWrittenWhole)
{
    SettingsFolders fresh;
    SettingsFolders used;
    ReadSettingsValues(used.options, profileOf(everyKeySeven(false)));
    ASSERT_NE(settingsText(used.options), settingsText(fresh.options));

    ReadSettingsValues(used.options, ProfileFile{});
    EXPECT_EQ(settingsText(used.options), settingsText(fresh.options));
    EXPECT_EQ(used.options.option.ClusterEmission_A_cluster, 12);
    EXPECT_EQ(used.options.option.SpontaneousFission_Model, 4);
    EXPECT_DOUBLE_EQ(used.options.option.Display_HalflifeThresholdStable, 1e14);
    EXPECT_EQ(used.options.identOptions, ProgramIdentOptionsDefaults());
    EXPECT_EQ(used.options.scheme.decayBackground, kDefaultDecayBackgroundColours);
    EXPECT_TRUE(used.options.paths.userDBFFile.empty());

    const Result<std::filesystem::path> written = WriteSettingsFile(used.options);
    ASSERT_TRUE(written) << written.error.message;
    const ProfileFile file = [&] { ProfileFile f; f.load(*written.value); return f; }();
    EXPECT_EQ(file.getString("Version", "ZEFO", ""), "10.1.71");
    EXPECT_EQ(file.getString("Version", "Last_revision", ""), "04-JAN-2018");
    EXPECT_EQ(file.getString("RDG_Value", "BorderColor", ""), "8302127l");
    EXPECT_EQ(file.getString("Display", "TOI_background", ""), "15658734");
    EXPECT_EQ(file.getString("Display", "HalflifeThresholdUnbound", ""), "1.000e-09");
    EXPECT_EQ(file.getString("ProtonDecay", "Radius", ""), "1.17");
    EXPECT_EQ(file.getString("Calculation", "Threads", ""), "0");   // every core
    EXPECT_EQ(file.getString("DefaultFiles", "UserDBFFile", ""), "no file");
    EXPECT_EQ(file.getString("Decay_Label", "Betap_p", ""), "2739665l");
}

TEST(SettingsFile, ValuesThatAreNoIntegerOrNoNumber)
{
    SettingsFolders folders;
    ReadSettingsValues(folders.options, profileOf("[ClusterEmission]\r\nA_cluster=12.7\r\nRadius=abc\r\n"
                                                  "[AlphaDecay]\r\nModel=-2.9\r\n[Decay_Font]\r\nStable=xyz\r\n"
                                                  "[Display]\r\nTOI_background=255l\r\n"));
    const Options& o = folders.options;
    EXPECT_EQ(o.option.ClusterEmission_A_cluster, 12);
    EXPECT_EQ(o.option.AlphaDecay_Model, -2);
    EXPECT_DOUBLE_EQ(o.option.ClusterEmission_Radius, 0.0);
    EXPECT_EQ(o.scheme.decayFont[1], 0u);
    EXPECT_EQ(o.values.Display_TOI_background, 255);
    const ProfileFile written = profileOf(settingsText(folders.options));
    EXPECT_EQ(written.getString("ClusterEmission", "A_cluster", ""), "12");
}

TEST(SettingsFile, UserDatabaseNameAndFolderPrefixes)
{
    struct Row { const char* what; const char* text; const char* stored; const char* written; } rows[] = {
        {"missing key", nullptr, "", "no file"},
        {"no file", "no file", "", "no file"},
        {"any text holding no file", "C:\\ZEFO\\no file.dbf", "", "no file"},
        {"a name", "mine.dbf", "mine.dbf", "mine.dbf"},
        {"a name in the user bin folder", "@user/BIN/mine.dbf", "mine.dbf", "mine.dbf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SettingsFolders folders;
        folders.options.paths.userDBFFile = "old.dbf";
        std::string text = "[DefaultFiles]\r\n";
        if (row.text) {
            std::string value = row.text;
            if (value.rfind("@user/", 0) == 0)
                value = folders.options.paths.userFolder + value.substr(6);
            text += "UserDBFFile=" + value + "\r\n";
        } else {
            folders.options.paths.userDBFFile.clear();
        }
        ReadSettingsValues(folders.options, profileOf(text));
        EXPECT_EQ(folders.options.paths.userDBFFile, row.stored);
        EXPECT_EQ(profileOf(settingsText(folders.options)).getString("DefaultFiles", "UserDBFFile", "?"), row.written);
    }

    // The option-file name set by a dialog in the options folder is written relative to it (letter case of
    // the folder ignored); a name elsewhere stays full.
    SettingsFolders folders;
    std::string options = folders.options.paths.userFolder + "OPTIONS/R2200.zopt";
    folders.options.paths.defaultOptionFile = options;
    folders.options.paths.defaultConfiguration = "/elsewhere/line.zcn";
    const ProfileFile written = profileOf(settingsText(folders.options));
    EXPECT_EQ(written.getString("DefaultFiles", "OptionFile", ""), "R2200.zopt");
    EXPECT_EQ(folders.options.paths.defaultOptionFile, "R2200.zopt");
    EXPECT_EQ(written.getString("DefaultFiles", "Configuration", ""), "/elsewhere/line.zcn");
}

// Written, read and written again, a settings file is the same to the byte; the recent-files list and any
// section the program does not know survive, with their comments.
TEST(SettingsFile, RoundTripKeepsEveryByteAndForeignSections)
{
    SettingsFolders first;
    const std::string foreign = "; kept as it is\r\n[MRU]\r\nCount=2\r\nDefault=1\r\nFile1=C:\\a.zpp\r\n"
                                "[Mine]\r\nAnything = at all\r\n";
    test::WriteFile(first.userFile(), foreign);
    ReadSettingsValues(first.options, profileOf(everyKeySeven(true)));
    first.options.option.Display_HalflifeThresholdUnbound = 2.5e-7;
    first.options.scheme.decayLabel[18] = 123456;
    first.options.paths.userDBFFile = "mine.dbf";
    ASSERT_TRUE(WriteSettingsFile(first.options));
    const std::string once = test::ReadFile(first.userFile());
    EXPECT_EQ(once.rfind(foreign, 0), 0u) << "the foreign lines come first, unchanged";

    SettingsFolders second;
    ReadSettingsValues(second.options, profileOf(once));
    test::WriteFile(second.userFile(), foreign);
    ASSERT_TRUE(WriteSettingsFile(second.options));
    EXPECT_EQ(test::ReadFile(second.userFile()), once);
}

TEST(SettingsFile, WhereTheFileIsWritten)
{
    struct Row { const char* what; bool writable; int workInRoot; bool toProgram; const char* programWorkInRoot; } rows[] = {
        {"work in the program folder", true, 1, true, "1"},
        {"documents folder, program folder writable", true, 0, false, "0"},
        {"read-only program folder", false, 0, false, "(none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SettingsFolders folders;
        test::WriteFile(folders.programFile(), "[MRU]\r\nCount=0\r\n");
        folders.options.paths.programFolderWritable = row.writable;
        folders.options.paths.WorkInROOT = row.workInRoot;
        const Result<std::filesystem::path> written = WriteSettingsFile(folders.options);
        ASSERT_TRUE(written) << written.error.message;
        EXPECT_EQ(*written.value, row.toProgram ? folders.programFile() : folders.userFile());
        EXPECT_EQ(std::filesystem::exists(folders.userFile()), !row.toProgram);
        ProfileFile program;
        program.load(folders.programFile());
        EXPECT_EQ(program.getString("Version", "WorkInROOT", "(none)"), row.programWorkInRoot);
        EXPECT_EQ(program.getString("MRU", "Count", ""), "0");
        EXPECT_EQ(program.hasSection("Decay_Font"), row.toProgram);
    }
}

// A save that fails (the settings file's name is taken by a folder: fails for root as well) reports why and
// leaves every file as it was.
TEST(SettingsFile, FailedWriteIsReportedAndChangesNothing)
{
    SettingsFolders folders;
    std::filesystem::create_directories(folders.userFile());
    test::WriteFile(folders.userFile() / "inside.txt", "inside");
    test::WriteFile(folders.programFile(), "[Version]\r\nWorkInROOT=1\r\n");
    folders.options.paths.programFolderWritable = true;
    folders.options.paths.WorkInROOT = 0;
    const Result<std::filesystem::path> written = WriteSettingsFile(folders.options);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error.message.find(kSettingsFileName), std::string::npos) << written.error.message;
    EXPECT_EQ(test::ReadFile(folders.userFile() / "inside.txt"), "inside");
    EXPECT_EQ(test::ReadFile(folders.programFile()), "[Version]\r\nWorkInROOT=1\r\n");
}

// A settings file saved by an editor as "Unicode" (UTF-16): nothing was read and nothing said, and the
// write at exit split each two-byte line end, breaking the file. The write is refused with the reason and
// the file stays byte for byte; the start says that the file is UTF-16 and gives the defaults.
TEST(SettingsFile, Utf16FileIsNamedAndNeverWrittenOver)
{
    SettingsFolders folders;
    const std::string bytes = test::Utf16Text("[ClusterEmission]\r\nZ_cluster=8\r\n", false, true);
    test::WriteFile(folders.userFile(), bytes);
    const Result<std::filesystem::path> written = WriteSettingsFile(folders.options);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error.message.find(folders.userFile().string()), std::string::npos) << written.error.message;
    EXPECT_NE(written.error.message.find("The file is UTF-16 (Unicode) text"), std::string::npos)
        << written.error.message;
    EXPECT_EQ(test::ReadFile(folders.userFile()), bytes);

    ScopedSession state;
    Options& options = state.state().options;
    InitPathRecord(options.paths, folders.program.string(), folders.user.string());
    const std::string problem = ReadSettingsFile(options, state.state().nuclear);
    EXPECT_NE(problem.find("The file is UTF-16 (Unicode) text; settings and option files are 8-bit text. Save "
                           "it again as ANSI (Latin-1) or UTF-8 text."),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find(folders.userFile().string()), std::string::npos) << problem;
    EXPECT_EQ(options.option.ClusterEmission_Z_cluster, Options().option.ClusterEmission_Z_cluster);
    EXPECT_EQ(test::ReadFile(folders.userFile()), bytes);
    // A missing file is no problem: the first start has none.
    std::filesystem::remove(folders.userFile());
    EXPECT_EQ(ReadSettingsFile(options, state.state().nuclear), "");
}

// Start-up: stage 5, then the tables that depend on the settings.
TEST(SettingsFile, ReadingAtStartBuildsTheTablesThatDependOnIt)
{
    ScopedSession state;
    test::TempDir dir;
    Options& options = state.state().options;
    NuclearData& nuclear = state.state().nuclear;
    InitPathRecord(options.paths, (dir / "program").string(), (dir / "user").string());
    test::WriteFile(dir / "program" / "bin" / "fis-barrier-etfsi.dat", "92 238 6.2 5.5\n");
    test::WriteFile(dir / "user" / kSettingsFileName, "[ClusterEmission]\r\nZ_cluster=8\r\n");
    nuclear.SetupStage = 2;

    ReadSettingsFile(options, nuclear);
    EXPECT_EQ(nuclear.SetupStage, 5);
    EXPECT_EQ(options.option.ClusterEmission_Z_cluster, 8);
    ASSERT_TRUE(nuclear.mass);
    EXPECT_TRUE(nuclear.mass->IsCode(0, 0, 2));
    for (const auto* table : {nuclear.betaHalfLives.get(), nuclear.alphaHalfLives.get(), nuclear.branchingRatios.get()}) {
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->extrapolatesOnDemand());
        EXPECT_EQ(table->count(), 0);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(options.paths.fissionBarrierFiles[i].rfind(options.paths.programFolder + "bin", 0), 0u);
        ASSERT_TRUE(nuclear.fissionBarrierTables[i]);
    }
    EXPECT_EQ(nuclear.fissionBarrierTables[1]->count(), 1);
    EXPECT_EQ(FissionBarrierTableOfModel(nuclear, options.paths, 3), nuclear.fissionBarrierTables[1].get());

    nuclear.SetupStage = 9;   // the stage only rises
    ReadSettingsFile(options, nuclear);
    EXPECT_EQ(nuclear.SetupStage, 9);
}
