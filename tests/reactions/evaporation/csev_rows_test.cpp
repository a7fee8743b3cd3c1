// The rows of an evaporation input list as both readers take them: what is a comment, which rows are
// taken with which values, which are skipped, and how the two shape rules differ.
#include "reactions/evaporation/csev_rows.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// The number a taken row carries where a column could not be read. It is negative, so it stands
// apart from the energies in the table below.
constexpr double kMissing = -777.0;

// One input line, the rule it is read by, and what must come out. The values after kind are
// compared for taken rows alone, so the zeros in skipped and comment cases are fillers.
struct RowCase {
    const char* what;
    const char* line;
    CsevShapeRule rule;
    CsevLine::Kind kind;
    int Z, N;
    double CS;
    int shape;
    double Lower, Upper;
};

// This rule takes the digit after R or r, and also a bare integer: "R1" gives 1, "r3" gives 3 and
// "2" gives 2. Another letter, as in "G0", gives -777.
constexpr CsevShapeRule kEngine = CsevShapeRule::kAfterLetterR;
// This rule accepts a bare integer alone, so the same "R0" that is shape 0 under the other rule
// becomes -777 here. The row is still taken.
constexpr CsevShapeRule kPlain = CsevShapeRule::kPlainInteger;

// Note the pair that differs by one trailing blank: "R0 20 " is a row whose Upper is -777, while
// "R0 20" ends before that column and is skipped. An unreadable shape or Upper does not reject a
// row, but a word for CS does.
const RowCase kRowCases[] = {
    {"rectangle after R", "26 30 12.5 0 R1 20 40", kEngine, CsevLine::kRow, 26, 30, 12.5, 1, 20.0, 40.0},
    {"the written layout", "19\t27\t0.0123\t0\tR0\t18.000\t32.500", kEngine, CsevLine::kRow, 19, 27, 0.0123, 0,
     18.0, 32.5},
    {"lower-case r", "18 26 1.5 0 r3 5 8", kEngine, CsevLine::kRow, 18, 26, 1.5, 3, 5.0, 8.0},
    {"plain shape integer", "18 26 1.5 0 2 5 8", kEngine, CsevLine::kRow, 18, 26, 1.5, 2, 5.0, 8.0},
    {"no R: a word is missing", "26 30 12.5 0 G0 20 40", kEngine, CsevLine::kRow, 26, 30, 12.5, -777, 20.0, 40.0},
    {"R0 read as plain integer", "26 30 12.5 0 R0 20 40", kPlain, CsevLine::kRow, 26, 30, 12.5, -777, 20.0,
     40.0},
    {"plain rule, integer shape", "26 30 12.5 0 3 20 40", kPlain, CsevLine::kRow, 26, 30, 12.5, 3, 20.0, 40.0},
    {"other separators", "(26, 30) [12.5|0] {R1} 20, 40", kEngine, CsevLine::kRow, 26, 30, 12.5, 1, 20.0, 40.0},
    {"Upper missing after a separator", "26 30 12.5 0 R0 20 ", kEngine, CsevLine::kRow, 26, 30, 12.5, 0, 20.0,
     kMissing},
    {"Upper a word", "26 30 12.5 0 R0 20 high", kEngine, CsevLine::kRow, 26, 30, 12.5, 0, 20.0, kMissing},
    {"zero cross section taken", "26 30 0 0 R0 20 40", kEngine, CsevLine::kRow, 26, 30, 0.0, 0, 20.0, 40.0},
    {"carriage return ends the row", "26 30 12.5 0 R1 20 40\r", kEngine, CsevLine::kRow, 26, 30, 12.5, 1, 20.0,
     40.0},
    {"ends after the sixth value", "26 30 12.5 0 R0 20", kEngine, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"ends after the fifth value", "26 30 12.5 0 R0", kPlain, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"a word only", "garbage", kEngine, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"N = -1", "26 -1 12.5 0 R0 20 40", kEngine, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"negative CS", "26 30 -0.1 0 R0 20 40", kPlain, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"Z = 0", "0 4 3 0 R0 5 7", kEngine, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"word for CS", "26 30 big 0 R0 20 40", kEngine, CsevLine::kSkipped, 0, 0, 0, 0, 0, 0},
    {"comment", "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh", kEngine, CsevLine::kComment, 0, 0, 0, 0, 0, 0},
    {"empty line", "", kPlain, CsevLine::kComment, 0, 0, 0, 0, 0, 0},
    {"separators only", " \t , ", kEngine, CsevLine::kComment, 0, 0, 0, 0, 0, 0},
};

} // namespace

// Runs the whole table through the parser, checking the kind first, then the problem text, and the
// values last for taken rows.
TEST(CsevRows, LinesAreTakenSkippedOrCommentsByTheColumnRules)
{
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.what);
        const CsevLine parsed = ParseCsevLine(c.line, c.rule);
        // ASSERT, not EXPECT, because the checks below depend on the kind. A failure ends the
        // test, so later cases of the table are then not run.
        ASSERT_EQ(parsed.kind, c.kind);
        // A skipped line must come with a reason, so that the reader of the list can report it; a
        // taken row must have none.
        if (c.kind == CsevLine::kSkipped) {
            EXPECT_FALSE(parsed.problem.empty());
        }
        if (c.kind != CsevLine::kRow)
            continue;
        EXPECT_TRUE(parsed.problem.empty());
        EXPECT_EQ(parsed.row.Z, c.Z);
        EXPECT_EQ(parsed.row.N, c.N);
        EXPECT_DOUBLE_EQ(parsed.row.CS, c.CS);
        // Shape is compared as an integer, so the -777 of an unreadable shape is exact, like the
        // other codes.
        EXPECT_EQ(parsed.row.shape, c.shape);
        EXPECT_DOUBLE_EQ(parsed.row.Lower, c.Lower);
        EXPECT_DOUBLE_EQ(parsed.row.Upper, c.Upper);
    }
}

TEST(CsevRows, ProblemsNameTheMissingColumnOrTheBadValues)
{
    // The message names the first column that is absent. Here six of seven values are present, so
    // it is Upper; with two values in the next check it is the third column, CS.
    EXPECT_EQ(ParseCsevLine("26 30 12.5 0 R0 20", CsevShapeRule::kAfterLetterR).problem,
              "it ends before its Upper column");
    EXPECT_EQ(ParseCsevLine("26 30", CsevShapeRule::kPlainInteger).problem, "it ends before its CS column");
    // The message repeats the values read and then states the allowed ranges, so the bad one can
    // be found without opening the list: here N = -1.
    EXPECT_EQ(ParseCsevLine("26 -1 12.5 0 R0 20 40", CsevShapeRule::kAfterLetterR).problem,
              "Z = 26, N = -1, CS = 12.5: Z must be at least 1, N and CS at least 0");
    // Numbers that are not finite would spread through every sum of the run.
    const struct { const char* line; const char* problem; } notFinite[] = {
        {"26 30 1e400 0 R0 20 40", "CS = inf: not a finite number"},
        {"26 30 12.5 -nan R0 20 40", "dCS = -nan: not a finite number"},
        {"26 30 12.5 0 R0 -1e999 40", "Lower = -inf: not a finite number"},
        {"26 30 12.5 0 R0 20 1e309", "Upper = inf: not a finite number"},
    };
    for (const auto& row : notFinite) {
        SCOPED_TRACE(row.line);
        const CsevLine parsed = ParseCsevLine(row.line, CsevShapeRule::kAfterLetterR);
        EXPECT_EQ(parsed.kind, CsevLine::kSkipped);
        EXPECT_EQ(parsed.problem, row.problem);
    }
}

TEST(CsevRows, OnlyTheFirst999CharactersOfALineCount)
{
    // The Upper value begins at the 1000th character: it is cut away, so the row reads Upper -777 after the
    // separators that remain.
    const std::string head = "26 30 12.5 0 R1 20";
    // The head has 18 characters and the blanks fill it up to 999, so "40" takes characters 1000
    // and 1001, just past the limit.
    std::string line = head + std::string(kCsevLineLength - head.size(), ' ') + "40";
    const CsevLine parsed = ParseCsevLine(line, CsevShapeRule::kAfterLetterR);
    // The line still counts as a row: the blanks before the cut are separators after the sixth
    // value, so Upper is missing but its column has begun.
    ASSERT_EQ(parsed.kind, CsevLine::kRow);
    EXPECT_EQ(parsed.row.Upper, kMissing);
    // The two erased characters are the last blanks before the number, which moves "40" to
    // characters 998 and 999. Together the two checks pin the limit to the exact character.
    line.erase(kCsevLineLength - 2, 2);   // two blanks fewer: "40" ends at the 999th character
    EXPECT_EQ(ParseCsevLine(line, CsevShapeRule::kAfterLetterR).row.Upper, 40.0);
}
