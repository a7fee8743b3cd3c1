#include "session/program_start.h"

#include "nucdata/NuclearData.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;
namespace fs = std::filesystem;

TEST(ProgramStart, StartModeFollowsTheExtension)
{
    const std::string ext29(29, 'z'), ext30(30, 'z');
    struct Row { std::string argument; int mode; } rows[] = {
        {"run.zpp", 1},
        {"run.ZPP", 1},                  // compared after lower-casing
        {"zcn", 2},                      // no '.': the whole argument
        {"/data/beam.motsec", 3},
        {"C:\\runs\\trace.MoTrace", 4},
        {"a.zpp.bak", 5},                // a further extension after the document's
        {"a." + ext29, 5},
        {"a." + ext30, 5},               // too long to compare
        {"a.zpp" + ext30, 5},
        {"noextension", 5},
        {"a.", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(StartModeOf(row.argument), row.mode);
    }
}

TEST(ProgramStart, TheCommandLineIsRecordedAsGiven)
{
    s_paths paths;
    const char* withFile[] = {"zefo", "/Home/Runs/Beam.ZPP"};
    RecordCommandLine(paths, "/Opt/ZEFO/", 2, withFile);
    EXPECT_EQ(paths.programFolder, "/Opt/ZEFO/");            // letter case kept
    EXPECT_EQ(paths.commandLineFile, "/Home/Runs/Beam.ZPP");
    EXPECT_EQ(paths.startMode, 1);

    const char* alone[] = {"zefo"};
    RecordCommandLine(paths, "/opt/zefo/", 1, alone);
    EXPECT_EQ(paths.startMode, 0);
    EXPECT_TRUE(paths.commandLineFile.empty());
}

TEST(ProgramStart, TableRecordsNameTheInstalledTablesAndCloseAtTheEnd)
{
    test::TempDir dir;
    s_paths paths;
    paths.programFolder = dir.path().string() + "/";
    fs::create_directories(dir / "bin");
    fs::copy_file(test::SourceDataDir() / "zefo2016.dbf", dir / "bin" / "zefo2016.dbf");

    NuclearData data;
    PrepareTableRecords(data, paths);
    ASSERT_TRUE(data.isotopeTable && data.isomerTable);
    EXPECT_EQ(data.isotopeTable->path, paths.programFolder + "bin/zefo2016.dbf");
    EXPECT_EQ(data.isomerTable->path, paths.programFolder + "bin/isomer.dbf");
    EXPECT_EQ(data.isotopeTable->open, 0);

    ASSERT_EQ(d_open(*data.isotopeTable), kDbfOk);
    EXPECT_NE(data.isotopeTable->open, 0);
    CloseTableRecords(data);   // the isomer table never opened: left alone
    EXPECT_EQ(data.isotopeTable->open, 0);
    EXPECT_EQ(data.isomerTable->open, 0);
}

TEST(ProgramStart, TheExitFunctionCanBeReplaced)
{
    std::vector<int> codes;
    auto previous = SetExitFunction([&codes](int code) { codes.push_back(code); });
    ExitProgram(-101);
    ExitProgram(-3);
    SetExitFunction(std::move(previous));
    EXPECT_EQ(codes, (std::vector<int>{-101, -3}));
}

TEST(ProgramStartDeathTest, TheProgramEndsAtOnceWithoutDestructors)
{
    test::TempDir dir;
    const fs::path witness = dir / "written-by-a-destructor";
    EXPECT_EXIT(
        {
            struct Witness {
                fs::path path;
                ~Witness() { test::WriteFile(path, "destroyed"); }
            } w{witness};
            ExitProgram(-101);
        },
        ::testing::ExitedWithCode(-101 & 0xFF), "");
    EXPECT_FALSE(fs::exists(witness));
}
