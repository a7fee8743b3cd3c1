#include "dialogs/beamline/calibration_file.h"

#include "base/number_text.h"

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
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return header;   // a folder opens as a file on some systems but holds no calibration
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
    if (!file)
        return header;
    header.status = CalibrationHeader::Status::BadFormat;
    char line[kCalibrationLineLength + 1] = {};
    if (!std::fgets(line, sizeof line, file.get()))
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
