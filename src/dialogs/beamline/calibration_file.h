#pragma once
// The header of a magnet's calibration file (.cal): the first line gives the number of columns (2: the
// current and the field read by the NMR probe; 3: also the field set) and the number of rows, the
// calibrated points that follow one per line.
#include <filesystem>
#include <optional>

namespace zefo {

struct CalibrationHeader {
    enum class Status { Good, Absent, BadFormat };
    Status status = Status::Absent;
    // What was read before an error: the columns whenever the file opened, the rows once they were read.
    int columns = 0;
    std::optional<int> rows;
};

// Reads the first line (at most 199 characters; byte-order marks in front are no part of it): Absent when
// the file cannot be opened, BadFormat when it does not hold two integers of at least 2.
CalibrationHeader ReadCalibrationHeader(const std::filesystem::path& path);

} // namespace zefo
