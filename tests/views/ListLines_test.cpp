/*
 * Pins down how text is cut into lines, read from disk and written back. Most cases are tables of
 * input and expected lines, run in a loop with a trace naming the failing row. The file cases work
 * in a temporary folder: the test puts raw bytes there, ReadListFile turns them into a ListLines,
 * and the result is compared line by line. WriteListFile is checked both by the bytes it leaves
 * and by reading them back, so a change to how the reader treats newlines or CRs can break the
 * writer's cases too.
 */
#include "views/ListLines.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zefo;

using Lines = std::vector<std::string>;

TEST(ListLines, AddLineCutsOneNewlineAndSkipsEmptyText)
{
    struct Row { const char* text; int result; Lines after; };
    // The result equals the number of lines added: empty text adds none, while a bare newline adds
    // one empty line. Only the last newline is cut, so "two\n\n" keeps its first.
    const Row rows[] = {
        {"", 0, {}},
        {"\n", 1, {""}},
        {"Z = 50\n", 1, {"Z = 50"}},
        {"no newline", 1, {"no newline"}},
        {"two\n\n", 1, {"two\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ListLines list;
        EXPECT_EQ(list.AddLine(row.text), row.result);
        EXPECT_EQ(list.lines(), row.after);
        EXPECT_EQ(list.count(), static_cast<int>(row.after.size()));
    }
    ListLines list;
    // The newline doesn't count towards the length: "12345\n" gives 5, and the shorter line after
    // it must not lower that maximum.
    list.AddLine("12345\n");
    list.AddLine("12\n");
    EXPECT_EQ(list.longest(), 5);
    list.clear();
    EXPECT_EQ(list.longest(), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST(ExpandListTabs, PutsTabStopsEveryTenColumns)
{
    struct Row { const char* line; std::string expanded; };
    // A tab advances to the next multiple of ten and takes at least one column. In "abc\t\td" the
    // first tab fills columns 3 to 9 with 7 spaces and the second adds 10, so d lands in column
    // 20. A tab already at column 10 adds a full 10.
    const Row rows[] = {
        {"a\tb", "a" + std::string(9, ' ') + "b"},
        {"\tx", std::string(10, ' ') + "x"},
        {"0123456789\t|", "0123456789" + std::string(10, ' ') + "|"},
        {"abc\t\td", "abc" + std::string(7 + 10, ' ') + "d"},
        {"no tabs", "no tabs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(ExpandListTabs(row.line), row.expanded);
    }
}

TEST(ReadListFile, ReadsInPiecesUpToTheLineLimit)
{
    test::TempDir dir;
    struct Row { const char* what; std::string bytes; Lines lines; };
    const std::string a1023(1023, 'a');
    // A piece holds at most 1023 characters, so 3000 split into 1023 + 1023 + 954. A line end
    // directly after a full piece belongs to that piece; otherwise an extra empty line would
    // follow it. Only one is absorbed, so a second newline still yields an empty line.
    const Row rows[] = {
        {"a line of 3000 characters", std::string(3000, 'x') + "\nend\n",
         {std::string(1023, 'x'), std::string(1023, 'x'), std::string(954, 'x'), "end"}},
        {"a line of exactly one piece keeps its newline", a1023 + "\nz\n", {a1023, "z"}},
        {"... and its CR LF", a1023 + "\r\nz\n", {a1023, "z"}},
        {"... but an empty line after it stays one", a1023 + "\n\nz\n", {a1023, "", "z"}},
        {"a lone CR after a full piece begins the next", a1023 + "\rz\n", {a1023, "\rz"}},
        {"tabs expanded", "a\tb\n", {"a" + std::string(9, ' ') + "b"}},
        {"empty lines are kept", "one\n\nthree\n", {"one", "", "three"}},
        {"a last line without newline", "one\ntwo", {"one", "two"}},
        {"carriage returns before newlines", "one\r\ntwo\r\n", {"one", "two"}},
        {"a lone carriage return stays", "a\rb\n", {"a\rb"}},
        {"an empty file", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "list.txt", row.bytes);
        const auto list = ReadListFile(dir / "list.txt");
        // An empty file must still give a value, with no lines in it; no value means the read
        // failed. The assertion also guards the dereference below.
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->lines(), row.lines);
    }

    std::string many;
    for (int i = 0; i < 40000; ++i)
        many += "line " + std::to_string(i) + "\n";
    test::WriteFile(dir / "many.txt", many);
    const auto list = ReadListFile(dir / "many.txt");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->count(), kMaxListLines);
    EXPECT_EQ(list->lines().back(), "line 31999");

    EXPECT_FALSE(ReadListFile(dir / "absent.txt").has_value());
    // Only a regular file: a folder is no empty text, a FIFO is refused instead of waited on.
    std::filesystem::create_directory(dir / "folder.txt");
    EXPECT_FALSE(ReadListFile(dir / "folder.txt").has_value());
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    EXPECT_FALSE(ReadListFile(dir / "pipe.txt").has_value());
}

// What a text window loads and saves comes back the same at every further load and save.
TEST(WriteListFile, LoadAndSaveKeepTheText)
{
    test::TempDir dir;
    struct Row { const char* what; std::string bytes; Lines lines; };
    const std::string a1023(1023, 'a');
    const std::string a1022(1022, 'a');
    // Loading drops one CR before a newline, so "abc\r\r\n" becomes "abc\r". Saving that as plain
    // "abc\r\n" would lose the remaining CR at the next load, which the second read below would
    // catch.
    const Row rows[] = {
        {"a line ending in a lone CR", "abc\r\r\nz\n", {"abc\r", "z"}},
        {"a CR of its own at the end of the file", "abc\r", {"abc\r"}},
        {"a line of exactly one piece", a1023 + "\nz\n", {a1023, "z"}},
        {"one piece whose last character is a CR", a1022 + "\r\r\n", {a1022 + "\r"}},
        {"CRs inside lines", "a\rb\r\n\rc\n", {"a\rb", "\rc"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "text.txt", row.bytes);
        const auto first = ReadListFile(dir / "text.txt");
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->lines(), row.lines);
        ASSERT_TRUE(WriteListFile(dir / "saved.txt", first->lines()));
        const auto second = ReadListFile(dir / "saved.txt");
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->lines(), row.lines);
        // The bytes are compared with the first save, not with the original file, since loading
        // already drops CR LF endings. From the first save on, the bytes must stay fixed.
        const std::string saved = test::ReadFile(dir / "saved.txt");
        ASSERT_TRUE(WriteListFile(dir / "saved.txt", second->lines()));
        EXPECT_EQ(test::ReadFile(dir / "saved.txt"), saved);
    }
}

TEST(ReadListFile, LongestCountsTheExpandedLine)
{
    test::TempDir dir;
    test::WriteFile(dir / "tabs.txt", "a\t\t\tb\nabcdef\n");   // 31 columns once expanded
    const auto list = ReadListFile(dir / "tabs.txt");
    ASSERT_TRUE(list.has_value());
    // The length is taken after expansion: a, then tabs to columns 10, 20 and 30, then b as the
    // 31st character. The raw line has only 5.
    EXPECT_EQ(list->longest(), 31);
}

TEST(WriteListFile, WritesEveryLineAndKeepsTheOldFileOnFailure)
{
    test::TempDir dir;
    const Lines lines{"Z  N  rate", "", "50 82 1.2e+03"};
    ASSERT_TRUE(WriteListFile(dir / "rates.txt", lines));
    EXPECT_EQ(test::ReadFile(dir / "rates.txt"), "Z  N  rate\n\n50 82 1.2e+03\n");
    const auto back = ReadListFile(dir / "rates.txt");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->lines(), lines);

    std::filesystem::create_directory(dir / "folder");
    const Result<bool> intoFolder = WriteListFile(dir / "folder", lines);
    ASSERT_FALSE(intoFolder);
    EXPECT_EQ(intoFolder.error.message, "Could not write " + (dir / "folder").string() + ": Is a directory");
    // A failed write must leave nothing behind inside the folder it was pointed at.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));

    const Result<bool> noFolder = WriteListFile(dir / "absent" / "rates.txt", lines);
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error.message,
              "Could not write " + (dir / "absent" / "rates.txt").string() + ": No such file or directory");
    EXPECT_EQ(test::ReadFile(dir / "rates.txt"), "Z  N  rate\n\n50 82 1.2e+03\n");
}
