#include "dialogs/beamline/calibration_file.h"

#include "base/number_text.h"
#include "base/text_lines.h"

#include <cstdio>
#include <memory>

namespace zefo {

namespace {
constexpr int kCalibrationLineLength = 199;
constexpr int kCalibrationMinimumCount = 2;
} // namespace

CalibrationHeader ReadCalibrationHeader(const std::filesystem::path& path)
{
    CalibrationHeader header;
    // A regular file only: a folder holds no calibration, and a FIFO would hold the open until written to.
    const FileHandle file = OpenTextFile(path);
    if (!file)
        return header;
    header.status = CalibrationHeader::Status::BadFormat;
    char line[kCalibrationLineLength + 1] = {};
    // Byte-order marks in front are no part of the line (a file saved as "UTF-8 with BOM" was "Bad format!").
    if (!SkipByteOrderMarks(file.get()) || !std::fgets(line, sizeof line, file.get()))
        return header;
    const char* pos = ReadIntToken(header.columns, line);
    // The line must go on after the column count, with a second number.
    if (!pos || header.columns < kCalibrationMinimumCount || !SkipSeparators(pos))
        return header;
    int rows = 0;
    ReadIntToken(rows, pos);
    header.rows = rows;
    if (rows >= kCalibrationMinimumCount)
        header.status = CalibrationHeader::Status::Good;
    return header;
}

} // namespace zefo
