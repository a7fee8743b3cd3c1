// The calibration table of the optical blocks: reading the file (the user told through the message-box
// hook), where a name is looked for, and the conversion between columns inside and beyond the table.
#include "dialogs/optics/calibration_table.h"

#include "platform/user_hooks.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

using namespace zefo;

namespace {

struct CalibrationTableTest : ::testing::Test {
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir user;
    std::filesystem::path calibrations = user / "calibrations";

    int read(const std::string& text, const std::string& name = "magnet.cal")
    {
        test::WriteFile(calibrations / name, text);
        return table.Read(name, calibrations);
    }
    CalibrationTable table;
};

} // namespace

TEST_F(CalibrationTableTest, ReadsColumnsAndTellsTheStateByTheirCount)
{
    struct Row {
        const char* what;
        const char* text;
        int result, state, columns;
        double lastOfRow1;
    };
    const Row rows[] = {
        {"three columns", "3 2\n10 0.1 0.11\n20 0.2 0.21\n", CalibrationTable::kRead, 3, 3, 0.21},
        {"two columns", "2 2\n10 0.1\n20 0.2\n", CalibrationTable::kRead, 2, 2, 0.2},
        {"last value left out reads as missing", "3 2\n10 0.1 0.11\n20 0.2\n", CalibrationTable::kRead, 3, 3,
         -777.0},
        {"a word reads as missing", "3 2\n10 0.1 0.11\n20 0.2 n/a\n", CalibrationTable::kRead, 3, 3, -777.0},
        {"separators of the token readers", "3 2\n10,0.1,0.11\n20\t0.2 (0.21)\n", CalibrationTable::kRead, 3,
         3, 0.21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        EXPECT_EQ(read(row.text), row.result);
        EXPECT_EQ(table.State(), row.state);
        ASSERT_EQ(table.Columns(), row.columns);
        ASSERT_EQ(table.Rows(), 2);
        EXPECT_DOUBLE_EQ(table.At(0, 1), 20.0);
        EXPECT_DOUBLE_EQ(table.At(row.columns - 1, 1), row.lastOfRow1);
        // A missing value breaks the increase of its column: that is the one warning.
        EXPECT_EQ(hooks.messages.size(), row.lastOfRow1 < 0 ? 1u : 0u);
    }
}

// A bad file drops the table; a first line asking for more than the file can hold is refused before
// anything is made (it asked for gigabytes, or threw length_error and ended the program), with the limit.
TEST_F(CalibrationTableTest, BadFormatIsReportedAndDropsTheTable)
{
    struct Row {
        const char* what;
        std::string text;
        const char* message;
    };
    const Row rows[] = {
        {"one column", "1 5\n1\n2\n3\n4\n5\n", "Bad format!"},
        {"one row", "3 1\n1 2 3\n", "Bad format!"},
        {"empty file", "", "Bad format!"},
        {"a row line with two values missing", "3 2\n10 0.1 0.11\n20\n", "Bad format!"},
        {"an empty row line", "2 2\n10 0.1\n\n", "Bad format!"},
        {"a missing row line", "2 3\n10 0.1\n20 0.2\n",
         "Bad format!\nThe first line asks for 3 rows, but only 2 lines follow it."},
        {"30000 by 30000 (7.2 GB)", "30000 30000\n1 2\n3 4\n",
         "Bad format!\nThe first line asks for 30000 columns; a row line holds at most 125 values."},
        {"the largest ints", "2147483647 2147483647\n1 2\n",
         "Bad format!\nThe first line asks for 2147483647 columns; a row line holds at most 125 values."},
        {"rows beyond the limit", "2 10001\n1 2\n",
         "Bad format!\nThe first line asks for 10001 rows; a calibration table has at most 10000 rows."},
        {"rows beyond the file", "2 5000\n1 2\n3 4",
         "Bad format!\nThe first line asks for 5000 rows, but only 2 lines follow it."},
        {"a header line alone", "2 2", "Bad format!\nThe first line asks for 2 rows, but only 0 lines follow it."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        read("3 2\n1 2 3\n4 5 6\n", "good.cal");   // a table that the bad read must drop
        hooks.messages.clear();
        EXPECT_EQ(read(row.text), CalibrationTable::kBadFormat);
        EXPECT_EQ(table.State(), CalibrationTable::kStateBadFormat);
        EXPECT_EQ(table.Columns(), 0);
        EXPECT_DOUBLE_EQ(table.Convert(0, 1, 1.0), 0.0);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, row.message);
        EXPECT_EQ(hooks.messages[0].caption, "magnet.cal");
        EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
    }
    // The most a file may ask for, filled, is read.
    std::string widest = "125 2\n";
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 125; ++column)
            widest += std::to_string(row) + (column + 1 < 125 ? " " : "\n");
    }
    EXPECT_EQ(read(widest), CalibrationTable::kRead);
    EXPECT_EQ(table.Columns(), 125);
}

// Byte-order marks in front of the file or of a row (a file saved as "UTF-8 with BOM", or two joined) are
// no part of the line: in front of the file they gave "Bad format!", in front of a row its first value 0.
TEST_F(CalibrationTableTest, ByteOrderMarksInFrontOfAnyLineAreSkipped)
{
    const std::string mark = "\xEF\xBB\xBF";
    for (const std::string& text : {mark + "3 2\n10 0.1 0.11\n20 0.2 0.21\n",
                                    "3 2\n" + mark + "10 0.1 0.11\r\n" + mark + mark + "20 0.2 0.21\r\n"}) {
        SCOPED_TRACE(text);
        hooks.messages.clear();
        ASSERT_EQ(read(text), CalibrationTable::kRead);
        EXPECT_TRUE(hooks.messages.empty());
        ASSERT_EQ(table.Columns(), 3);
        EXPECT_DOUBLE_EQ(table.At(0, 0), 10.0);
        EXPECT_DOUBLE_EQ(table.At(0, 1), 20.0);
        EXPECT_DOUBLE_EQ(table.Convert(0, 1, 15.0), 0.15);
    }
}

// A row value whose token holds no number read as 0, one beyond a double as infinite: the file is refused
// with the row, its line, the column and the token (a mark inside a row named, a control character '?').
TEST_F(CalibrationTableTest, RowValueWithoutANumberIsRefusedWithItsRow)
{
    struct Row {
        const char* what;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"a mark inside a row", "2 2\n10 \xEF\xBB\xBF" "0.1\n20 0.2\n",
         "Bad format!\nRow 1 (line 2), column 2: \"<byte-order mark>0.1\" is no number."},
        {"a number sign", "2 2\n10 0.1\n#20 0.2\n", "Bad format!\nRow 2 (line 3), column 1: \"#20\" is no number."},
        {"a lone point", "3 2\n10 0.1 0.11\n20 . 0.21\n",
         "Bad format!\nRow 2 (line 3), column 2: \".\" is no number."},
        {"a control character", "2 2\n10 0.1\n20 \x7F\n", "Bad format!\nRow 2 (line 3), column 2: \"?\" is no number."},
        {"a value beyond a double", "2 2\n10 0.1\n1e999 0.2\n",
         "Bad format!\nRow 2 (line 3), column 1: \"1e999\" is beyond the range of a number."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        EXPECT_EQ(read(row.text), CalibrationTable::kBadFormat);
        EXPECT_EQ(table.Columns(), 0);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, row.message);
        EXPECT_EQ(hooks.messages[0].caption, "magnet.cal");
    }
}

// Only a regular file is read: a folder or a FIFO is said to be no calibration file, with why (a FIFO
// would have held the dialog until some program wrote to it).
TEST_F(CalibrationTableTest, OpensOnlyARegularFile)
{
    std::filesystem::create_directories(calibrations / "folder.cal");
    ASSERT_EQ(::mkfifo((calibrations / "pipe.cal").c_str(), 0600), 0);
    struct Row { const char* name; const char* reason; };
    for (const Row& row : {Row{"folder.cal", "folder"}, Row{"pipe.cal", "not a regular file"}}) {
        SCOPED_TRACE(row.name);
        hooks.messages.clear();
        EXPECT_EQ(table.Read(row.name, calibrations), CalibrationTable::kAbsent);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_TRUE(hooks.messages[0].text.starts_with("Calibration file is absent!\n")) << hooks.messages[0].text;
        EXPECT_NE(hooks.messages[0].text.find(row.reason), std::string::npos) << hooks.messages[0].text;
    }
}

TEST_F(CalibrationTableTest, FileIsLookedForInTheCalibrationsFolderUnlessAbsolute)
{
    // A missing file names its full path, in the user's calibrations folder.
    EXPECT_EQ(table.Read("nothere.cal\n", calibrations), CalibrationTable::kAbsent);
    EXPECT_EQ(table.State(), CalibrationTable::kStateNone);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Calibration file is absent!");
    EXPECT_EQ(hooks.messages[0].caption, (calibrations / "nothere.cal").string());

    // An absolute path (a Linux one starts with "/") is used as it is, not put under the folder.
    const std::filesystem::path elsewhere = user / "elsewhere" / "dipole.cal";
    test::WriteFile(elsewhere, "2 2\n0 0\n100 1.5\n");
    hooks.messages.clear();
    EXPECT_EQ(table.Read(elsewhere.string(), calibrations), CalibrationTable::kRead);
    EXPECT_EQ(table.State(), CalibrationTable::kStateTwoColumns);
    EXPECT_TRUE(hooks.messages.empty());

    // No name: nothing to read and nothing said.
    EXPECT_EQ(table.Read("", calibrations), CalibrationTable::kRead);
    EXPECT_EQ(table.State(), CalibrationTable::kStateNone);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(CalibrationTableTest, ColumnThatDoesNotIncreaseWarnsOnceWithFileColumnAndRow)
{
    // Column 2 falls at row 3 and again at row 4: one warning, for the first place.
    EXPECT_EQ(read("3 4\n0 0.0 0.0\n10 0.5 0.4\n20 1.0 0.3\n30 1.5 0.2\n", "falling.cal"),
              CalibrationTable::kRead);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, (calibrations / "falling.cal").string());
    EXPECT_NE(hooks.messages[0].text.find("Column 3"), std::string::npos) << hooks.messages[0].text;
    EXPECT_NE(hooks.messages[0].text.find("row 3"), std::string::npos) << hooks.messages[0].text;
    EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONWARNING);
    // The table is kept and converts as it always did.
    EXPECT_EQ(table.State(), CalibrationTable::kStateColumns);
    EXPECT_DOUBLE_EQ(table.Convert(0, 1, 5.0), 0.25);
}

TEST_F(CalibrationTableTest, ConvertsByLinesAtTheEndsAndParabolasInside)
{
    // Current (A), field (T): y = 0.01 x + 0.0001 x^2 sampled at 0, 10, 20, 30, 40.
    ASSERT_EQ(read("2 5\n0 0\n10 0.11\n20 0.24\n30 0.39\n40 0.56\n"), CalibrationTable::kRead);
    struct Row {
        const char* what;
        double x, expected;
    };
    const Row rows[] = {
        {"below row 0: line through rows 0 and 1", -10.0, -0.11},
        {"between rows 0 and 1: the same line", 5.0, 0.055},
        {"on row 0", 0.0, 0.0},
        {"inside: parabola through rows 1, 2 and 3 (exact)", 25.0, 0.3125},
        {"between rows 3 and 4: parabola through rows 2, 3, 4", 35.0, 0.4725},
        {"on the last row: line through the last two", 40.0, 0.56},
        {"beyond the last row: that line extrapolates", 50.0, 0.73},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(table.Convert(0, 1, row.x), row.expected, 1e-12);
    }
    // Back from the field to the current; a column the table has not gives 0.
    EXPECT_NEAR(table.Convert(1, 0, 0.3125), 25.0, 0.05);   // the inverse is only near a parabola
    EXPECT_DOUBLE_EQ(table.Convert(0, 2, 10.0), 0.0);
}

TEST_F(CalibrationTableTest, TwoRowsAreOneStraightLineEverywhere)
{
    ASSERT_EQ(read("2 2\n100 1\n200 3\n"), CalibrationTable::kRead);
    for (double x : {0.0, 100.0, 150.0, 200.0, 400.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(table.Convert(0, 1, x), 1.0 + (x - 100.0) * 0.02, 1e-12);
    }
}
