#pragma once
// The "no value" marker of the files and tables: -777 stands for a number that is unknown, not computed or
// not applicable. New functions return std::optional or Result instead and convert to the marker only where
// a file or a caller needs the number.
namespace zefo {

inline constexpr int kMissingValue = -777;

constexpr bool IsMissing(double value) { return value == kMissingValue; }

} // namespace zefo
