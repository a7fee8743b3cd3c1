#include "dialogs/beamline/calibration_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zefo;
using namespace zefo::test;

TEST(CalibrationHeader, ReadsTheCountsOrSaysWhatIsWrong)
{
    using Status = CalibrationHeader::Status;
    struct Row {
        const char* what;
        const char* text;
        Status status;
        int columns;
        std::optional<int> rows;
    };
    const Row rows[] = {
        {"three columns", "3 25\n10 0.1 0.1\n", Status::Good, 3, 25},
        {"commas, CRLF and a comment", "2,12 currents\r\n", Status::Good, 2, 12},
        {"columns alone", "3\n", Status::BadFormat, 3, std::nullopt},
        {"columns and a blank", "3 \n", Status::BadFormat, 3, std::nullopt},
        {"one column", "1 25\n", Status::BadFormat, 1, std::nullopt},
        {"one row", "2 1\n", Status::BadFormat, 2, 1},
        {"a word for the rows", "2 rows\n", Status::BadFormat, 2, -777},
        {"an empty file", "", Status::BadFormat, 0, std::nullopt},
        // Saved as "UTF-8 with BOM" (once or twice): the mark made the columns 0 and a good file "Bad format!".
        {"a byte-order mark in front", "\xEF\xBB\xBF" "3 25\n10 0.1 0.1\n", Status::Good, 3, 25},
        {"two marks in front", "\xEF\xBB\xBF\xEF\xBB\xBF" "2 12\n", Status::Good, 2, 12},
        {"a file of a mark alone", "\xEF\xBB\xBF", Status::BadFormat, 0, std::nullopt},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(dir / "c.cal", row.text);
        const CalibrationHeader header = ReadCalibrationHeader(dir / "c.cal");
        EXPECT_EQ(header.status, row.status);
        EXPECT_EQ(header.columns, row.columns);
        EXPECT_EQ(header.rows, row.rows);
    }
    EXPECT_EQ(ReadCalibrationHeader(dir / "absent.cal").status, Status::Absent);
    EXPECT_EQ(ReadCalibrationHeader(dir.path()).status, Status::Absent);
    // A FIFO is no calibration file: refused at once, not waited on until some program writes to it.
    ASSERT_EQ(::mkfifo((dir / "pipe.cal").c_str(), 0600), 0);
    EXPECT_EQ(ReadCalibrationHeader(dir / "pipe.cal").status, Status::Absent);
}
