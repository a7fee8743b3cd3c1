#include "dialogs/beamline/matrix_file.h"

#include "base/number_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

using namespace zefo;
using namespace zefo::test;

namespace {

MATRIX unitOfOrder(int n)
{
    MATRIX M(n, n);
    M.SetUnit();
    return M;
}

} // namespace

TEST(MatrixFile, WritesTheUnitMatrixLineByLine)
{
    TempDir dir;
    ASSERT_FALSE(WriteMatrixFile(dir / "u.mat", unitOfOrder(2)));
    EXPECT_EQ(ReadFile(dir / "u.mat"), "2 0 \n1.000000 0.000000  \n0.000000 1.000000  \n");
}

TEST(MatrixFile, SwitchesToExponentsAtOneHundred)
{
    MATRIX M(2, 2);
    M(0, 0) = 100.0;
    M(0, 1) = 99.9999994;   // prints below 100 as fixed
    M(1, 0) = -250.5;
    M(1, 1) = 1e-12;
    M.SetUnits(1);
    EXPECT_EQ(MatrixFileText(M), "2 1 \n1.00000e+02 99.999999  \n-2.50500e+02 0.000000  \n");
}

TEST(MatrixFile, WriteThenReadGivesTheElementsWithinThePrintedPrecision)
{
    TempDir dir;
    MATRIX M(6, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            M(i, j) = (i - 2.5) * (j + 0.37) * (i == j ? 1234.5678 : 0.0123456);
    M.SetUnits(1);
    ASSERT_FALSE(WriteMatrixFile(dir / "m.mat", M));
    const MatrixFileRead read = ReadMatrixFile(dir / "m.mat", true);
    ASSERT_TRUE(read.matrix) << read.error.text;
    EXPECT_EQ(read.matrix->GetUnits(), 1);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const double v = M(i, j);
            // six decimals below 100, six significant digits from 100
            EXPECT_NEAR((*read.matrix)(i, j), v, std::abs(v) < 100 ? 5e-7 : std::abs(v) * 5e-6) << i << j;
        }
}

TEST(MatrixFile, FailedWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    WriteFile(dir / "old.mat", "2 0 \n1 2 \n3 4 \n");
    std::filesystem::create_directory(dir / "folder.mat");
    const auto error = WriteMatrixFile(dir / "folder.mat", unitOfOrder(2));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "Can't open the matrix file to write!");
    EXPECT_EQ(error->caption, (dir / "folder.mat").string());
    EXPECT_FALSE(WriteMatrixFile(dir / "missing-folder" / "x.mat", unitOfOrder(2)) == std::nullopt);
    EXPECT_EQ(ReadFile(dir / "old.mat"), "2 0 \n1 2 \n3 4 \n");
}

TEST(MatrixFile, ReadsWhatOtherProgramsWrite)
{
    struct Row {
        const char* what;
        const char* text;
        double m01, m10, m11;
        int units;
    };
    const Row rows[] = {
        {"CRLF line ends", "2 1\r\n1 2\r\n3 4\r\n", 2, 3, 4, 1},
        {"commas and tabs", "2\t0\n1,2\n3\t, 4\n", 2, 3, 4, 0},
        {"brackets and bars", "2 0 \n[1 | 2]\n(3) {4}\n", 2, 3, 4, 0},
        {"no trailing blank and no last line end", "2 0\n1 2\n3 4", 2, 3, 4, 0},
        {"values after the n-th ignored", "2 0\n1 2 99 98\n3 4 comment\n", 2, 3, 4, 0},
        {"a word reads as -777", "2 0\n1 x\n3 4\n", -777, 3, 4, 0},
        {"no units flag reads as mm", "2\n1 2\n3 4\n", 2, 3, 4, 0},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(dir / "m.mat", row.text);
        const MatrixFileRead read = ReadMatrixFile(dir / "m.mat", false);
        ASSERT_TRUE(read.matrix) << read.error.text;
        EXPECT_EQ(read.matrix->GetRows(), 2);
        EXPECT_EQ((*read.matrix)(0, 0), 1.0);
        EXPECT_EQ((*read.matrix)(0, 1), row.m01);
        EXPECT_EQ((*read.matrix)(1, 0), row.m10);
        EXPECT_EQ((*read.matrix)(1, 1), row.m11);
        EXPECT_EQ(read.matrix->GetUnits(), row.units);
    }
}

TEST(MatrixFile, RefusesBadFilesWithTheirMessages)
{
    constexpr const char* kNotOptical =
        "This is not an Optical matrix! \nDimension of matrix is \nnot equal to 6.";
    struct Row {
        const char* what;
        const char* text;
        bool optical;
        const char* message;
    };
    const Row rows[] = {
        {"size 7", "7 0\n", false, "Wrong size of matrix!"},
        {"size 0", "0 0\n1\n", false, "Wrong size of matrix!"},
        {"a word for the size", "matrix 3\n", false, "Wrong size of matrix!"},
        {"an empty file", "", false, "Wrong size of matrix!"},
        {"3 x 3 in an optical dialog", "3 0\n1 0 0\n0 1 0\n0 0 1\n", true, kNotOptical},
        {"a short row without trailing blank", "3 0\n1 0 0\n0 1\n0 0 1\n", false, "Bad format of matrix!"},
        {"a short row with trailing blanks", "2 0 \n1.000000  \n0.000000 1.000000  \n", false,
         "Bad format of matrix!"},
        {"an empty row", "2 0\n\n0 1\n", false, "Bad format of matrix!"},
        {"a missing row line", "3 0\n1 0 0\n0 1 0\n", false, "Bad format of matrix!"},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(dir / "m.mat", row.text);
        const MatrixFileRead read = ReadMatrixFile(dir / "m.mat", row.optical);
        EXPECT_FALSE(read.matrix);
        EXPECT_EQ(read.error.text, row.message);
        EXPECT_EQ(read.error.caption, "Error");
    }
}

// A file saved as "UTF-8 with BOM", or two such files joined, holds a mark in front of a line: in front of
// the file it made the size 0 ("Wrong size of matrix!" for a good file), in front of a row its first value
// (R11 = 0) without a word.
TEST(MatrixFile, ByteOrderMarksInFrontOfAnyLineAreSkipped)
{
    constexpr const char* kMark = "\xEF\xBB\xBF";
    struct Row {
        const char* what;
        std::string text;
    };
    const Row rows[] = {
        {"in front of the file", std::string(kMark) + "2 1\n1.5 2\n3 4\n"},
        {"two in front of the file", std::string(kMark) + kMark + "2 1\n1.5 2\n3 4\n"},
        {"in front of each row", "2 1\n" + std::string(kMark) + "1.5 2\r\n" + kMark + "3 4\r\n"},
        // 199 characters behind the mark are one line, as they are without it.
        {"in front of a row of the longest length",
         "2 1\n" + std::string(kMark) + "1.5" + std::string(195, ' ') + "2\n3 4\n"},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(dir / "m.mat", row.text);
        const MatrixFileRead read = ReadMatrixFile(dir / "m.mat", false);
        ASSERT_TRUE(read.matrix) << read.error.text;
        MATRIX expected(2, 2);
        expected(0, 0) = 1.5;
        expected(0, 1) = 2.0;
        expected(1, 0) = 3.0;
        expected(1, 1) = 4.0;
        expected.SetUnits(1);
        EXPECT_EQ(*read.matrix, expected);
    }
    // Behind the first piece of a longer line the bytes are no line start: a mark there is a value's text.
    WriteFile(dir / "m.mat", "2 0\n1" + std::string(198, ' ') + kMark + "2\n3 4\n");
    EXPECT_FALSE(ReadMatrixFile(dir / "m.mat", false).matrix);
}

// A row value whose token holds no number read as 0 (a mark inside a row, '#', a lone sign) and one beyond
// a double as "inf": the row is refused with the file's line, the row, the value and its token, which shows
// a mark by name and another control character as '?'. A word stays the missing value -777.
TEST(MatrixFile, RowValueWithoutANumberIsRefusedWithItsRowAndToken)
{
    struct Row {
        const char* what;
        const char* text;
        const char* where;   // the second line of the message
    };
    const Row rows[] = {
        {"a mark inside a row", "2 0\n1 \xEF\xBB\xBF" "2\n3 4\n",
         "Line 2 of \"%s\" (row 1, value 2): \"<byte-order mark>2\" is no number."},
        {"a number sign", "2 0\n1 2\n#3 4\n", "Line 3 of \"%s\" (row 2, value 1): \"#3\" is no number."},
        {"a lone minus", "2 0\n1 2\n3 -\n", "Line 3 of \"%s\" (row 2, value 2): \"-\" is no number."},
        {"a control character", "2 0\n\x01 2\n3 4\n", "Line 2 of \"%s\" (row 1, value 1): \"?\" is no number."},
        {"a value beyond a double", "2 0\n1 1e999\n0 1\n",
         "Line 2 of \"%s\" (row 1, value 2): \"1e999\" is beyond the range of a number."},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(dir / "m.mat", row.text);
        const MatrixFileRead read = ReadMatrixFile(dir / "m.mat", false);
        EXPECT_FALSE(read.matrix);
        EXPECT_EQ(read.error.text, "Bad format of matrix!\n" + StringPrintf(row.where, (dir / "m.mat").c_str()));
        EXPECT_EQ(read.error.caption, "Error");
    }
}

// Only a regular file is read: a folder is no empty matrix file, and a FIFO is refused at once instead of
// holding the dialog until some program writes to it.
TEST(MatrixFile, OpensOnlyARegularFileAndSaysWhy)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.mat");
    ASSERT_EQ(::mkfifo((dir / "pipe.mat").c_str(), 0600), 0);
    struct Row { const char* name; const char* reason; };
    const Row rows[] = {{"absent.mat", "no such file"}, {"folder.mat", "folder"}, {"pipe.mat", "not a regular file"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MatrixFileRead read = ReadMatrixFile(dir / row.name, false);
        EXPECT_FALSE(read.matrix);
        EXPECT_TRUE(read.error.text.starts_with("Can't open the matrix file to read!\n")) << read.error.text;
        EXPECT_NE(read.error.text.find(row.reason), std::string::npos) << read.error.text;
        EXPECT_EQ(read.error.caption, (dir / row.name).string());
    }
}

TEST(MatrixFile, OneByOneFileShowsAsTwoByTwo)
{
    TempDir dir;
    WriteFile(dir / "one.mat", "1 0\n2.5\n");
    const MatrixFileRead read = ReadMatrixFile(dir / "one.mat", false);
    ASSERT_TRUE(read.matrix) << read.error.text;
    EXPECT_EQ(read.fileSize, 1);
    MATRIX expected = unitOfOrder(2);
    expected(0, 0) = 2.5;
    EXPECT_EQ(*read.matrix, expected);
}

TEST(MatrixFile, LongLinesGoOnAsTheNextLine)
{
    // 199 characters per line at most: the rest of a longer row is read as the next row.
    TempDir dir;
    const std::string first = "1" + std::string(197, ' ') + "2";   // 199 characters: one line
    WriteFile(dir / "long.mat", "2 0\n" + first + "\n3 4\n");
    const MatrixFileRead fits = ReadMatrixFile(dir / "long.mat", false);
    ASSERT_TRUE(fits.matrix) << fits.error.text;
    EXPECT_EQ((*fits.matrix)(0, 1), 2.0);
    WriteFile(dir / "long.mat", "2 0\n1" + std::string(198, ' ') + "2\n3 4\n");
    const MatrixFileRead split = ReadMatrixFile(dir / "long.mat", false);
    ASSERT_FALSE(split.matrix);
    EXPECT_EQ(split.error.text, "Bad format of matrix!");
}

TEST(MatrixCellText, FormatsByMagnitudeAndPrecision)
{
    struct Row {
        double v;
        int precision;
        const char* text;
    };
    const Row rows[] = {
        {1000.0, 1, "1000"},         {1000.5, 1, "1e+3"},   {-1000.5, 0, "-1e+3"},
        {0.01, 1, "0.01"},           {0.0099, 1, "9.9e-3"},     {1e-8, 1, "0"},
        {2e-8, 1, "2e-8"},           {0.123456, 1, "0.12346"},  {0.123456, 0, "0.1235"},
        {1.5, 1, "1.5"},             {-12345.678, 1, "-1.235e+4"}, {-0.0, 1, "0"},
        {-1e-9, 0, "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MatrixCellText(row.v, row.precision), row.text) << row.v << " precision " << row.precision;
}

TEST(MatrixCellText, DeterminantSwitchesToExponentsAtOneHundred)
{
    EXPECT_EQ(DeterminantText(99.999), "99.99900");
    EXPECT_EQ(DeterminantText(100.0), "1.0000e+02");
    EXPECT_EQ(DeterminantText(-1.0), "-1.00000");
}
