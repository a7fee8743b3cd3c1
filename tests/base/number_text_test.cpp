#include "base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using namespace zefo;

TEST(FormatNumberText, TidiesPrintedNumbers)
{
    struct Row { const char* printed; const char* tidied; } rows[] = {
        {"1.500", "1.5"},       {"2.000", "2"},         {"0.000", "0"},       {"-0.250", "-0.25"},
        {"1000.0", "1000"},     {"100", "100"},         {"25", "25"},         {"1.2500E+05", "1.25E+5"},
        {"3.000e-07", "3e-7"},  {"5.0E+105", "5E+105"}, {"12.50%", "12.5%"},  {"1.500E+05%", "1.5E+5%"},
        {".000E+05", ".E+5"},   {"7.", "7"},            {"0.0", "0"},         {"", ""},
        {"6.2415e+09", "6.2415e+9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.printed);
        char buffer[32];
        std::strcpy(buffer, row.printed);
        FormatNumberText(buffer, '\0');
        EXPECT_STREQ(buffer, row.tidied);
    }
}

TEST(FormatNumberText, BlankFillKeepsTheWidth)
{
    struct Row { const char* printed; const char* tidied; } rows[] = {
        {"1.500", "1.5  "}, {"1.500E+05%", "1.5E+5%   "}, {"2.000", "2    "}, {"100", "100"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.printed);
        char buffer[32];
        std::strcpy(buffer, row.printed);
        FormatNumberText(buffer, ' ');
        EXPECT_STREQ(buffer, row.tidied);
    }
    EXPECT_EQ(FormatNumber("%.4g", 1.0), "1");
    EXPECT_EQ(FormatNumber("%.2f", 140.0), "140");
}

TEST(TokenReaders, NumbersWordsAndMissingValues)
{
    int i = 99;
    EXPECT_EQ(ReadIntToken(i, "Absent"), nullptr);   // 'A' converts: no digits, 0
    EXPECT_EQ(i, 0);
    ReadIntToken(i, "B12");
    EXPECT_EQ(i, -777);
    ReadIntToken(i, "n/a");
    EXPECT_EQ(i, -777);
    ReadIntToken(i, "zero");
    EXPECT_EQ(i, 0);
    ReadIntToken(i, "   ");
    EXPECT_EQ(i, 0);   // no token: 0 for the integer readers

    double d = 1.0;
    EXPECT_EQ(ReadDoubleToken(d, ""), nullptr);
    EXPECT_EQ(d, -777.0);
    EXPECT_EQ(ReadDoubleToken(d, "  3.5\n"), nullptr);
    EXPECT_EQ(d, 3.5);
    const char* text = "3.5 ";
    const char* next = ReadDoubleToken(d, text);
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(ReadDoubleToken(d, next), nullptr);
    EXPECT_EQ(d, -777.0);
    d = 5.0;
    EXPECT_EQ(ReadDoubleToken(d, nullptr), nullptr);   // null in: output untouched
    EXPECT_EQ(d, 5.0);

    short s = 0;
    ReadShortToken(s, "70000");   // kept to 16 bits
    EXPECT_EQ(s, static_cast<short>(70000));
    float f = 0.0f;
    ReadFloatToken(f, "-1.25e2");
    EXPECT_EQ(f, -125.0f);
}

TEST(TokenReaders, SeparatorsChainAcrossALine)
{
    const char* line = "1001, 2.5 (0.1)|-7[8]{9}\tlast";
    int code = 0;
    double a = 0, b = 0;
    const char* p = ReadIntToken(code, line);
    p = ReadDoubleToken(a, p);
    p = ReadDoubleToken(b, p);
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 0.1);
    int c = 0, d = 0, e = 0;
    p = ReadIntToken(c, p);
    p = ReadIntToken(d, p);
    p = ReadIntToken(e, p);
    EXPECT_EQ(c, -7);
    EXPECT_EQ(d, 8);
    EXPECT_EQ(e, 9);
    std::string word;
    EXPECT_EQ(*ReadWordToken(word, p, 30), '\0');
    EXPECT_EQ(word, "last");
    // The token readers never look past a line end.
    int next = 5;
    EXPECT_EQ(ReadIntToken(next, "\n12"), nullptr);
    EXPECT_EQ(next, 0);
}

TEST(TokenReaders, NumbersIgnoreTheCLocale)
{
    // A GUI may switch the C locale to one with a decimal comma; data files always use the point.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    double d = 0.0;
    ReadDoubleToken(d, "2.75");
    EXPECT_EQ(d, 2.75);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no German locale installed; checked in the C locale only";
}

TEST(TokenReaders, WordsAndQuotedTexts)
{
    std::string word;
    const char* text = "abcdefgh rest";
    const char* p = ReadWordToken(word, text, 3);   // stops after 4 characters at the 4th
    EXPECT_EQ(word, "abcd");
    EXPECT_EQ(p, text + 3);
    EXPECT_EQ(ReadWordToken(word, "   ", 10), nullptr);

    std::string quoted = "unchanged";
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "..." + std::string in some inlinings.
    const std::string q98 = std::string(1, '"').append(98, 'x').append("\" tail");
    const std::string q99 = std::string(1, '"').append(99, 'y').append("\" tail");
    EXPECT_EQ(ReadQuotedText(quoted, q98.c_str(), 1), q98.c_str() + 100);
    EXPECT_EQ(quoted, std::string(98, 'x'));
    EXPECT_EQ(ReadQuotedText(quoted, q99.c_str(), 1), q99.c_str() + 101);
    EXPECT_EQ(quoted, std::string(98, 'x'));   // too long: not copied
    const char* open = "a \"b";
    EXPECT_EQ(ReadQuotedText(quoted, open, 0), open + 3);   // take 0: just after the opening quote
    EXPECT_EQ(ReadQuotedText(quoted, open, 1), nullptr);    // no closing quote
    EXPECT_EQ(ReadQuotedText(quoted, "no quotes", 1), nullptr);
}

TEST(TextRoutines, TrimCaseAppendCompare)
{
    char all[] = "a b c\n d";
    EXPECT_EQ(TrimSpaces(all, 1), 3);
    EXPECT_STREQ(all, "abc");
    char trailing[] = "keep\ttabs   ";
    EXPECT_EQ(TrimSpaces(trailing, 0), 9);
    EXPECT_STREQ(trailing, "keep\ttabs");
    char blanks[] = "    ";
    EXPECT_EQ(TrimSpaces(blanks, 0), 0);

    char line[] = "ABC def\nXYZ";
    LowerCaseLine(line);
    EXPECT_STREQ(line, "abc def\nXYZ");

    std::string buffer = "Rate: ";
    EXPECT_EQ(AppendFormatted(100, buffer, "%.2e pps", 1234.5), 12);
    EXPECT_EQ(buffer, "Rate: 1.23e+03 pps");
    EXPECT_EQ(AppendFormatted(10, buffer, "%d", 1), -1);   // already at capacity: refused
    EXPECT_EQ(buffer, "Rate: 1.23e+03 pps");

    EXPECT_LT(CompareStrings("apple", "Banana"), 0);
    EXPECT_GT(CompareStrings("banana", "Apple"), 0);
    EXPECT_LT(CompareStrings("a", "A"), 0);
    EXPECT_EQ(CompareStrings("same", "same"), 0);
    EXPECT_LT(CompareStrings("-x", "1x"), 0);
    EXPECT_LT(CompareStrings("9", "a"), 0);

    const char* value = "value ; comment";
    EXPECT_EQ(FindValueEnd(value), value + 6);
    const char* key = "Key: value";
    EXPECT_EQ(FindKeyEnd(key), key + 3);
    const char* inLine = "ab\ncd";
    EXPECT_EQ(FindCharInLine(inLine, 'c'), nullptr);
    EXPECT_EQ(FindCharInLine(inLine, 'b'), inLine + 1);

    EXPECT_EQ(ConcatToNewText("first", "second"), "firstsecond");
    EXPECT_EQ(ConcatToNewText("first", nullptr), "first");
    std::string old = "old";
    EXPECT_FALSE(ReplaceHeapText(old, nullptr));
    EXPECT_EQ(old, "old");
    EXPECT_TRUE(ReplaceHeapText(old, "new"));
    EXPECT_EQ(old, "new");
}

// A text cut to its field's characters never ends in part of a UTF-8 character; bytes that form none are
// characters of their own, as in the Latin-1 texts of older files.
TEST(TextRoutines, FirstCharactersNeverSplitACharacter)
{
    struct Row {
        const char* what;
        std::string text;
        std::size_t count;
        std::string expected;
    };
    const Row rows[] = {
        {"ASCII", "abcdef", 4, "abcd"},
        {"shorter than the count", "ab", 5, "ab"},
        {"nothing", "abc", 0, ""},
        {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80x", 2, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"Latin-1 bytes", "\xE9t\xE9", 2, "\xE9t"},
        {"a lead byte without its continuation", "\xC3x\xC3", 2, "\xC3x"},
        {"a sequence cut by the text's end", "a\xE2\x82", 2, "a\xE2"},
        {"an overlong form", "\xC0\xAFz", 2, "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80z", 1, "\xED"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FirstCharacters(row.text, row.count), row.expected);
    }
    // 50 letters of two bytes fit a field of 99 characters whole; cut to 99 bytes, one was split.
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "\xC3\xA9";
    EXPECT_EQ(FirstCharacters(fifty, 99), fifty);
    EXPECT_EQ(FirstCharacters(fifty, 49).size(), 98u);
}

TEST(ParseLeadingDouble, AgreesWithTheCConversionAtItsEdges)
{
    // strtod in the C locale (the tests run in it) is the reference: value and first unread character.
    std::string longInteger(401, '0');   // 1e400 written out
    longInteger[0] = '1';
    std::string longFraction(403, '0');  // 1e-401 written out
    longFraction[1] = '.';
    longFraction[402] = '1';
    std::string shiftedBack = longFraction;   // 1e-401 times 1e400: in range again
    shiftedBack += "e400";
    const std::string negativeLong = std::string(1, '-').append(longInteger).append("5x");
    const char* rows[] = {
        "  -2.5e3xyz", "+.5", "7.", "abc", "-", "1e400", "-1e400", "1e-400", "4e-320", "1e5e3",
        longInteger.c_str(), longFraction.c_str(), shiftedBack.c_str(), negativeLong.c_str(),
        // Exponents beyond every integer type: no overflow, and one that wraps to a small number in 64
        // bits still overflows (or underflows) the double.
        "1e9223372036854775807", "1e9223372036854775808", "1e18446744073709551615", "-1e18446744073709551617",
        "0.01e18446744073709551615", "1e-18446744073709551615", "1e-9223372036854775809",
        "1e99999999999999999999999999", "1e-99999999999999999999999999",
        // A second sign is no number.
        "+-400", "--5", "-+1e3", " - 5",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(std::string_view(text).substr(0, 40));
        char* expectedEnd = nullptr;
        const double expected = std::strtod(text, &expectedEnd);
        const char* end = nullptr;
        EXPECT_EQ(ParseLeadingDouble(text, &end), expected);
        EXPECT_EQ(end, expectedEnd);
    }
}

TEST(ExactNumberFormat, GivesFloatingConversionsSeventeenDigitsAndLeavesTheRest)
{
    struct Row { const char* format; const char* expected; } rows[] = {
        {"%.3f", "%.17g"},
        {"%d,%.4f", "%d,%.17g"},
        {" %+-11.4e", " %+-11.17g"},
        {"%-7g %-7g\n", "%-7.17g %-7.17g\n"},
        {"%5.2Lf", "%5.17Lg"},                   // the length modifier stays with its argument
        {"100%% of %.1f", "100%% of %.17g"},     // a literal percent is no conversion
        {"%s,%d,%5.3d,%x", "%s,%d,%5.3d,%x"},   // integers and texts keep their precision
        {"no conversion", "no conversion"},
        {"%", "%"},                              // a cut format is copied as it is
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(ExactNumberFormat(row.format), row.expected);
    }
    // What it is for: a double printed so reads back bit for bit.
    for (const double v : {0.1, 1.0 / 3.0, -2.718281828459045e-300, 6.02214076e23, 4.9406564584124654e-324}) {
        const std::string text = StringPrintf(ExactNumberFormat("%.3f").c_str(), v);
        EXPECT_EQ(ParseLeadingDouble(text.c_str()), v) << text;
    }
}
