#include "settings/DocumentText.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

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
}
