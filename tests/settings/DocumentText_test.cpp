#include "settings/DocumentText.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>

using namespace zefo;

TEST(DocumentText, ReadsLinesAsATextModeStreamWithTheLineLimit)
{
    const std::string longLine(5000, 'x');
    DocumentText text("t", "[a]\r\nk = 1\r\n" + longLine + "\r\nlone\rcr\nlast");
    ASSERT_EQ(text.LineCount(), 6);
    EXPECT_EQ(text.Line(0), "[a]\n");
    EXPECT_EQ(text.Line(1), "k = 1\n");
    // A line longer than the reader takes at a time is read as two, both of line 3.
    EXPECT_EQ(text.Line(2).size(), DocumentText::kMaxLineLength);
    EXPECT_EQ(text.Line(3), std::string(5000 - DocumentText::kMaxLineLength, 'x') + "\n");
    EXPECT_EQ(text.LineNumber(2), 3);
    EXPECT_EQ(text.LineNumber(3), 3);
    EXPECT_EQ(text.Line(4), "lone\rcr\n");   // a carriage return without line feed stays
    EXPECT_EQ(text.LineNumber(5), 5);
    EXPECT_EQ(text.Line(5), "last");
}

TEST(DocumentText, SeeksTheFirstSectionOfANameFromTheStart)
{
    DocumentText text("t", "Version 10.1.71\n[one]\na=1\n[two]\nb=2\n[one]\na=3\n[bro\n[three]\n");
    std::string_view line;
    ASSERT_EQ(text.SeekSection("two"), seeksection::kFound);
    ASSERT_TRUE(text.NextLine(line));
    EXPECT_EQ(line, "b=2\n");
    ASSERT_EQ(text.SeekSection("one"), seeksection::kFound);
    ASSERT_TRUE(text.NextLine(line));
    EXPECT_EQ(line, "a=1\n");
    // Sections are compared whole and with case.
    EXPECT_EQ(text.SeekSection("One"), seeksection::kNoBracket);
    EXPECT_EQ(text.SeekSection("tw"), seeksection::kNoBracket);
    // The header without "]" stops every search that has not found its section before it.
    EXPECT_EQ(text.SeekSection("three"), seeksection::kNoBracket);
    EXPECT_EQ(text.FirstBrokenHeader(), 7);

    DocumentText whole("t", "[one]\na=1\n");
    EXPECT_EQ(whole.SeekSection("two"), seeksection::kNotFound);
    EXPECT_EQ(whole.SeekSection("one"), seeksection::kFound);
}

TEST(DocumentText, TakesTheVersionOfTheFirstLine)
{
    EXPECT_EQ(DocumentText("t", "Version 10.1.71\r\n\r\n").VersionNumber(), 1001071);
    EXPECT_EQ(DocumentText("t", "Version 9.8.9\n").VersionNumber(), 908009);
    EXPECT_EQ(DocumentText("t", "[Version]\nZEFO=10.1.71\n").VersionNumber(), std::nullopt);
    EXPECT_EQ(DocumentText("t", "").VersionNumber(), std::nullopt);
}

// Texts saved by other editors: CR-only line ends and UTF-8 byte-order marks in front of any line are read
// as the document they hold (both were refused as "not ZEFO's file" without a word); UTF-16 text, an empty
// file and another first line are refused with the reason.
TEST(DocumentText, ReadsOtherEditorsLineEndsAndSaysWhyAFirstLineIsNoVersion)
{
    const std::string document = "Version 10.1.71\r\n\r\n[general]\r\n   Title = run\r\n";
    struct Row {
        const char* what;
        std::string bytes;
        std::optional<int> version;
        const char* problem;   // in VersionLineProblem; null: none
    };
    std::string utf16 = "\xFF\xFE";
    for (const char c : document)
        utf16 += std::string(1, c) + '\0';
    const Row rows[] = {
        {"CR LF", document, 1001071, nullptr},
        {"CR alone", "Version 10.1.71\r\r[general]\r   Title = run\r", 1001071, nullptr},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + document, 1001071, nullptr},
        {"UTF-8 with two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + document, 1001071, nullptr},
        // The mark before "[general]" hid the section, and the file was called no document.
        {"two files joined, each saved with a mark",
         "\xEF\xBB\xBFVersion 10.1.71\r\n\r\n\xEF\xBB\xBF[general]\r\n   Title = run\r\n", 1001071, nullptr},
        {"the same with CR alone", "\xEF\xBB\xBFVersion 10.1.71\r\r\xEF\xBB\xBF[general]\r   Title = run\r", 1001071,
         nullptr},
        {"UTF-16 with its mark", utf16, std::nullopt, "UTF-16"},
        {"UTF-16 without a mark", utf16.substr(2), std::nullopt, "UTF-16"},
        {"empty", "", std::nullopt, "The file is empty."},
        {"another first line", "[Distribution]\r\nNPsimple=64\r\n", std::nullopt,
         "The first line is \"[Distribution]\"; a document or configuration begins with \"Version \""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DocumentText text("t", row.bytes);
        EXPECT_EQ(text.VersionNumber(), row.version);
        if (!row.problem) {
            EXPECT_EQ(text.VersionLineProblem(), "");
            EXPECT_EQ(text.SectionStart("general"), 3);
            EXPECT_EQ(text.Line(0), "Version 10.1.71\n");
            continue;
        }
        EXPECT_NE(text.VersionLineProblem().find(row.problem), std::string::npos) << text.VersionLineProblem();
    }
    // A lone CR inside a file of CR LF lines stays part of its line, and so does a mark behind it.
    EXPECT_EQ(DocumentText("t", "a\rb\r\nc\r\n").Line(0), "a\rb\n");
    EXPECT_EQ(DocumentText("t", "a\r\xEF\xBB\xBF" "b\r\nc\r\n").Line(0), "a\r\xEF\xBB\xBF" "b\n");
}

TEST(DocumentText, OpensAStreamAtTheReadingPosition)
{
    DocumentText text("t", "[p]\r\n; profile\r\n1 2\r\n");
    ASSERT_EQ(text.SeekSection("p"), seeksection::kFound);
    std::FILE* stream = text.OpenStreamAtPosition();
    ASSERT_NE(stream, nullptr);
    char buffer[64] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, stream), nullptr);
    EXPECT_STREQ(buffer, "; profile\n");
    std::fclose(stream);
    text.SetPosition(text.LineCount());
    EXPECT_EQ(text.OpenStreamAtPosition(), nullptr);
}

TEST(DocumentText, LoadsAFileOrSaysWhyNot)
{
    test::TempDir dir;
    test::WriteFile(dir / "a.zpp", "Version 10.1.71\r\n");
    const Result<DocumentText> loaded = DocumentText::Load(dir / "a.zpp");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.value->bytes(), "Version 10.1.71\n");
    const Result<DocumentText> missing = DocumentText::Load(dir / "none.zpp");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error.message.find("none.zpp"), std::string::npos);
    // Only a regular file: a folder is no empty document, a FIFO is refused instead of waited on.
    std::filesystem::create_directory(dir / "folder.zpp");
    ASSERT_EQ(::mkfifo((dir / "pipe.zpp").c_str(), 0600), 0);
    for (const char* name : {"folder.zpp", "pipe.zpp"}) {
        SCOPED_TRACE(name);
        const Result<DocumentText> refused = DocumentText::Load(dir / name);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error.message.find(name), std::string::npos);
        EXPECT_NE(refused.error.message.find(name == std::string("folder.zpp") ? "folder" : "not a regular file"),
                  std::string::npos)
            << refused.error.message;
    }
}
