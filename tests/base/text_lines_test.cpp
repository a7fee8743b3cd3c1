#include "base/text_lines.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zefo;

namespace {

struct ReadLines {
    std::vector<std::string> lines;
    std::vector<bool> lineEnds;
};

ReadLines readAll(const std::filesystem::path& file, std::size_t maxLength = TextLineReader::kNoLimit)
{
    ReadLines out;
    FileHandle in = OpenTextFile(file);
    EXPECT_TRUE(in);
    if (!in)
        return out;
    TextLineReader reader(in.get(), maxLength);
    for (std::string line; reader.next(line);) {
        out.lines.push_back(line);
        out.lineEnds.push_back(reader.endedByLineEnd());
    }
    EXPECT_FALSE(reader.failed());
    return out;
}

// The lines of text held in memory, as the in-memory splitter gives them.
std::vector<std::string> viewLines(std::string_view text, std::size_t maxLength = TextLineReader::kNoLimit)
{
    std::vector<std::string> out;
    TextViewLines lines(text, maxLength);
    for (std::string_view line; lines.next(line);)
        out.emplace_back(line);
    return out;
}

} // namespace

TEST(TextLineReader, EveryLineEndEndsALine)
{
    struct Row { const char* what; std::string bytes; std::vector<std::string> lines; };
    const Row rows[] = {
        {"LF (Unix)", "1 2\n3 4\n", {"1 2", "3 4"}},
        {"CR LF (Windows)", "1 2\r\n3 4\r\n", {"1 2", "3 4"}},
        {"CR alone (old Mac OS)", "1 2\r3 4\r", {"1 2", "3 4"}},
        {"mixed in one file", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"last line without a line end", "a\nb", {"a", "b"}},
        {"empty lines are lines", "\n\r\r\n\n", {"", "", "", ""}},
        {"CR CR is two line ends", "a\r\rb", {"a", "", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty file", "", {}},
        {"Latin-1 and UTF-8 bytes are kept", "\xe9t\xe9\n\xc3\xa9t\xc3\xa9", {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"}},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "lines.txt", row.bytes);
        EXPECT_EQ(readAll(dir / "lines.txt").lines, row.lines);
        // The file read whole and split in memory gives the same lines.
        FileHandle in = OpenTextFile(dir / "lines.txt");
        std::string whole;
        ASSERT_TRUE(ReadWholeFile(in.get(), whole));
        EXPECT_EQ(whole, row.bytes);
        EXPECT_EQ(viewLines(whole), row.lines);
    }
}

// UTF-8 byte-order marks in front of any line are no part of it, as in front of the file: two files joined,
// each saved with a mark, hold one at the start of a later line, where it hid a section header and made a
// number a word. Both readers read the same lines.
TEST(TextLineReader, SkipsByteOrderMarksInFrontOfEveryLine)
{
    const std::string mark = "\xEF\xBB\xBF";
    struct Row { const char* what; std::string bytes; std::vector<std::string> lines; };
    const Row rows[] = {
        {"in front of the file", mark + "a\nb", {"a", "b"}},
        {"in front of a later line, after every line end", "a\n" + mark + "b\r\n" + mark + mark + "c\r" + mark + "d",
         {"a", "b", "c", "d"}},
        {"a line of marks alone is empty", "a\n" + mark + "\nb", {"a", "", "b"}},
        {"a last line of marks alone is none", "a\n" + mark + mark, {"a"}},
        {"inside a line a mark is text", "a " + mark + "b\n", {"a " + mark + "b"}},
        {"a mark begun but not finished is text", "\xEF\xBBx\n\xEF" + mark + "y\n\xEF\xBB", {"\xEF\xBBx", "\xEF" + mark + "y", "\xEF\xBB"}},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "lines.txt", row.bytes);
        EXPECT_EQ(readAll(dir / "lines.txt").lines, row.lines);
        EXPECT_EQ(viewLines(row.bytes), row.lines);
    }
    // A mark is no character of the line: the kept length and the cut count without it.
    test::WriteFile(dir / "lines.txt", "x\n" + mark + "abcd\n");
    FileHandle in = OpenTextFile(dir / "lines.txt");
    ASSERT_TRUE(in);
    TextLineReader reader(in.get(), 3);
    std::string line;
    ASSERT_TRUE(reader.next(line) && reader.next(line));
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(reader.length(), 4u);
    EXPECT_EQ(viewLines("x\n" + mark + "abcd\n", 3), (std::vector<std::string>{"x", "abc"}));
}

TEST(TextViewLines, CutsLongLinesResumesWhereToldAndKeepsNulBytes)
{
    const std::string text = std::string("abcdef\r\nxy\0z\nlast", 18);
    EXPECT_EQ(viewLines(text, 3), (std::vector<std::string>{"abc", std::string("xy\0", 3), "las"}));
    EXPECT_EQ(viewLines(text).at(1), std::string("xy\0z", 4));
    // An offset taken before a line brings the walk back to it: records found once, parsed later.
    TextViewLines lines(text);
    std::string_view line;
    lines.next(line);
    const std::size_t second = lines.offset();
    lines.next(line);
    lines.next(line);
    lines.seek(second);
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line, std::string_view("xy\0z", 4));
}

TEST(TextLineReader, TellsTheLastLineWithoutALineEnd)
{
    test::TempDir dir;
    test::WriteFile(dir / "lines.txt", "a\r\nb\rc");
    EXPECT_EQ(readAll(dir / "lines.txt").lineEnds, (std::vector<bool>{true, true, false}));
}

TEST(TextLineReader, CutsLongLinesAndSaysSo)
{
    test::TempDir dir;
    test::WriteFile(dir / "lines.txt", "abcdef\nabc\r\nabcd");
    FileHandle in = OpenTextFile(dir / "lines.txt");
    ASSERT_TRUE(in);
    TextLineReader reader(in.get(), 3);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "abc");
    EXPECT_TRUE(reader.cut());
    EXPECT_EQ(reader.length(), 6u);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "abc");
    EXPECT_FALSE(reader.cut());
    ASSERT_TRUE(reader.next(line));
    EXPECT_TRUE(reader.cut());
    EXPECT_EQ(reader.lineNumber(), 3);
    EXPECT_FALSE(reader.next(line));
}

TEST(TextLineReader, NoticesANulByte)
{
    test::TempDir dir;
    test::WriteFile(dir / "lines.txt", std::string("1 2\n3\0 4\n5 6", 11));
    FileHandle in = OpenTextFile(dir / "lines.txt");
    ASSERT_TRUE(in);
    TextLineReader reader(in.get());
    std::string line;
    std::vector<bool> nul;
    while (reader.next(line))
        nul.push_back(reader.hasNul());
    EXPECT_EQ(nul, (std::vector<bool>{false, true, false}));
}

TEST(TextLineReader, LeavesTheRestOfTheFileToTheNextReader)
{
    test::TempDir dir;
    test::WriteFile(dir / "lines.txt", "head\rbody\r\ntail");
    FileHandle in = OpenTextFile(dir / "lines.txt");
    ASSERT_TRUE(in);
    std::string line;
    {
        TextLineReader first(in.get());
        ASSERT_TRUE(first.next(line));
        EXPECT_EQ(line, "head");
    }
    TextLineReader second(in.get());
    ASSERT_TRUE(second.next(line));
    EXPECT_EQ(line, "body");
    ASSERT_TRUE(second.next(line));
    EXPECT_EQ(line, "tail");
}

TEST(OpenTextFile, RefusesWhatIsNoRegularFile)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.txt");
    test::WriteFile(dir / "file.txt", "x");
    // A FIFO without a writer: a blocking open would wait here for ever (the test's timeout fails it).
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    struct Row { const char* what; std::filesystem::path path; const char* reason; };
    const Row rows[] = {
        {"missing file", dir / "missing.txt", "no such file"},
        {"missing folder on the way", dir / "file.txt" / "x.txt", "no such file"},
        {"folder", dir / "folder.txt", "folder"},
        {"device", "/dev/null", "not a regular file"},
        {"FIFO", dir / "pipe.txt", "not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string error;
        EXPECT_FALSE(OpenTextFile(row.path, &error));
        EXPECT_NE(error.find(row.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        std::string text = "old";
        error.clear();
        EXPECT_FALSE(ReadTextFile(row.path, text, &error));
        EXPECT_TRUE(text.empty());
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(OpenTextFile(dir / "file.txt"));
}

TEST(ReadTextFile, TakesTheFileByteForByte)
{
    test::TempDir dir;
    const std::string bytes("a\r\nb\rc\0d\n\xff", 11);
    test::WriteFile(dir / "file.txt", bytes);
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(dir / "file.txt", text, &error)) << error;
    EXPECT_EQ(text, bytes);
    test::WriteFile(dir / "empty.txt", "");
    ASSERT_TRUE(ReadTextFile(dir / "empty.txt", text));
    EXPECT_EQ(text, "");
}
