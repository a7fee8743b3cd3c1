#pragma once
// The calibration table of an optical block: a text file that ties the quantities by which the block can
// be set (for a magnetic dipole the current, the field read by the probe and the field as set) row by row,
// so that any one of them converts into the others.
//
// File: line 1 holds the column count and the row count (both at least 2); then one line per row with one
// number per column, separated by blanks. A token starting with a letter from 'B' to 'y' reads as -777;
// a token that holds no number (TokenHoldsValue: it read as 0) or overflows ("1e999") is a format error
// named with its row and column; a row line that stops before its last value gives -777 there; a row line
// that stops earlier, or a missing row line, is a format error. Byte-order marks at the start of a line are
// no part of it. Lines are read up to 249 characters, so a row holds at most 125
// values (kMaxColumns); a table has at most kMaxRows rows, and no more than lines follow the first one. A
// first line that asks for more is refused before anything is made, with the limit in the message.
//
// A relative name is taken in the user's calibrations folder; an absolute one ("/home/...", "C:\...",
// "\\server\...") is used as it is.
#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

class CalibrationTable {
public:
    // Read results.
    static constexpr int kRead = 1, kAbsent = -1, kBadFormat = -2, kNothingToRead = -5;
    // States: no table, a bad file, exactly two columns, three or more columns.
    static constexpr int kStateNone = 0, kStateBadFormat = 1, kStateTwoColumns = 2, kStateColumns = 3;
    // What a file can ask for: a value and its separator in each two of the 249 characters of a row line,
    // and rows far beyond any magnet's calibration.
    static constexpr int kMaxColumns = 125;
    static constexpr int kMaxRows = 10000;

    // The file the stored name (cut at its first newline) stands for.
    static std::filesystem::path PathOf(const std::string& storedName,
                                        const std::filesystem::path& calibrations);

    // Drops the table, then reads the file of the stored name when there is one (an empty name: state 0,
    // kRead). The user is told through the message-box hook: "Calibration file is absent!" (caption: the
    // full path) or "Bad format!" (caption: the stored name), both with the stop icon; and once, as a
    // warning, when a column does not increase from row to row, since a look-up in it then picks the wrong
    // rows. A first line beyond the limits above gives "Bad format!" with the limit below it; a path that is
    // a folder or a FIFO gives "Calibration file is absent!" with the reason below it. With tellUser false nothing is said (a dialog that only shows a converted value reads quietly).
    int Read(const std::string& storedName, const std::filesystem::path& calibrations, bool tellUser = true);
    void Clear();

    // The value of column y where column x has the given value: the straight line through the first two
    // rows below the second row, through the last two rows from the last row on, else the parabola through
    // the three rows around it; beyond the table's ends the lines extrapolate. 0 without a table or for a
    // column the table does not have.
    double Convert(int xColumn, int yColumn, double value) const;

    int State() const { return m_state; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    double At(int column, int row) const
    {
        return m_values[static_cast<std::size_t>(column) * static_cast<std::size_t>(m_rows) +
                        static_cast<std::size_t>(row)];
    }

private:
    void warnIfNotIncreasing(const std::string& path) const;

    int m_state = kStateNone;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<double> m_values;   // column after column, m_rows values each
};

} // namespace zefo
