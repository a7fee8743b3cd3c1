// The FORTRAN-to-C assistant's rules without the translator: the run it prepares (the copy in the work
// folder, the argument list) and what it tells the user of each way a run can end.
#include "utilities/fortran_to_c.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace fs = std::filesystem;

TEST(FortranToC, TheRunTranslatesACopyInTheWorkFolderWithTheChosenFlags)
{
    TempDir user, work;
    const fs::path source = user / "-odd name.FOR";   // an extension f2c refuses, a name like an option
    WriteFile(source, "      END\n");
    struct Row {
        const char* what;
        FortranToCOptions options;
        std::vector<std::string> flags;
    };
    const Row rows[] = {
        {"none", {}, {}},
        {"source as comments", {true, false, false}, {"-c"}},
        {"subscript checks", {false, true, false}, {"-C"}},
        {"all three", {true, true, true}, {"-c", "-C", "-a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto run = PrepareFortranToC(source, work.path(), row.options);
        ASSERT_TRUE(run) << run.error.message;
        EXPECT_EQ(run.value->program, "f2c");
        EXPECT_EQ(run.value->input, work / "-odd name.f");
        EXPECT_EQ(run.value->output, work / "-odd name.c");
        EXPECT_EQ(ReadFile(run.value->input), "      END\n");
        std::vector<std::string> expected = {"-d", work.path().string()};
        expected.insert(expected.end(), row.flags.begin(), row.flags.end());
        expected.push_back("-I" + user.path().string());   // INCLUDE files beside the source
        expected.push_back(run.value->input.string());     // absolute: never read as an option
        EXPECT_EQ(run.value->arguments, expected);
    }
    // The user's folder holds only the source.
    EXPECT_EQ(std::distance(fs::directory_iterator(user.path()), fs::directory_iterator()), 1);
}

TEST(FortranToC, AMissingSourceIsSaidAndNothingIsCopied)
{
    TempDir work;
    for (const fs::path& source : {fs::path(), work / "nothing.f", work.path()}) {
        SCOPED_TRACE(source.string());
        const auto run = PrepareFortranToC(source, work.path(), {});
        ASSERT_FALSE(run);
        EXPECT_NE(run.error.message.find("was not found"), std::string::npos) << run.error.message;
    }
    EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST(FortranToC, EveryWayARunEndsIsToldAndOnlyAFinishedRunGivesC)
{
    TempDir user, work;
    const fs::path source = user / "scale.for";
    WriteFile(source, "      END\n");
    const auto prepared = PrepareFortranToC(source, work.path(), {});
    ASSERT_TRUE(prepared);
    const FortranToCRun& run = *prepared.value;
    const std::string errorOfCopy = "Error on line 2 of " + run.input.string() + ": unbalanced parentheses\n";
    const std::string errorOfSource = "Error on line 2 of " + source.string() + ": unbalanced parentheses\n";
    const std::string warning = "Warning on line 3 of x: local variable y never used\n";
    struct Row {
        const char* what;
        bool writeC;
        RunEnd end;
        int exitCode;
        std::string printed;
        bool converted;
        std::string message;
        std::string diagnostics;
    };
    const Row rows[] = {
        {"translated", true, RunEnd::Finished, 0, "scale.f:\n   scale:\n", true,
         "Translated scale.for into 4 lines of C.", "scale.f:\n   scale:\n"},
        {"with a warning", true, RunEnd::Finished, 0, warning, true,
         "Translated scale.for into 4 lines of C, with warnings.", warning},
        {"an error, in the source's name", false, RunEnd::Finished, 1, errorOfCopy, false,
         "f2c could not translate scale.for (exit code 1): see its messages.", errorOfSource},
        {"exit code 0 but no C file", false, RunEnd::Finished, 0, "", false, "f2c wrote no C file for scale.for.", ""},
        // A C file of an earlier, unfinished run is never taken.
        {"stopped", true, RunEnd::Stopped, 9, "", false, "The translation of scale.for was stopped.", ""},
        {"timed out", true, RunEnd::TimedOut, 9, "", false,
         "f2c did not finish scale.for within 30 s and was stopped.", ""},
        {"crashed", true, RunEnd::Crashed, 11, errorOfCopy, false,
         "f2c ended abnormally while translating scale.for.", errorOfSource},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(run.output);
        if (row.writeC)   // the translator's first comment names the file it was given
            WriteFile(run.output, "/* " + run.input.string() + " -- translated */\nint scale_(void)\n{\n}\n");
        const FortranToCOutcome outcome = FortranToCResult(run, source, row.end, row.exitCode, row.printed);
        EXPECT_EQ(outcome.converted, row.converted);
        EXPECT_EQ(outcome.cText,
                  row.converted ? "/* " + source.string() + " -- translated */\nint scale_(void)\n{\n}\n" : "");
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(outcome.diagnostics, row.diagnostics);
    }
}

TEST(FortranToC, SavingTheCKeepsAnOldFileWhenTheWriteFails)
{
    TempDir user;
    EXPECT_EQ(SuggestedCFile(user / "scale.for"), user / "scale.c");
    EXPECT_EQ(SuggestedCFile(user / "prog"), user / "prog.c");

    const fs::path target = user / "scale.c";
    ASSERT_TRUE(SaveCText(target, "int a;\n"));
    EXPECT_EQ(ReadFile(target), "int a;\n");
    ASSERT_TRUE(SaveCText(target, "int b;\n"));   // an existing file is replaced
    EXPECT_EQ(ReadFile(target), "int b;\n");

    const auto failed = SaveCText(user / "no-such-folder" / "scale.c", "int c;\n");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error.message.find("no-such-folder"), std::string::npos) << failed.error.message;
    EXPECT_EQ(ReadFile(target), "int b;\n");
}
