#pragma once
// The implanted-isotope list (".radlist"): the isotopes a material is irradiated with and their rates,
// one "Z N Rate" row a line (blanks, tabs, commas and the other token separators between the values,
// anything after the third value ignored; lines starting with '!' or ';' are comments). A row counts when
// 1 <= Z <= 200, 0 <= N <= 200 and Rate > 0 (pps). Written as "; Z\tN\tRate" and "%d\t%d\t%.4e" rows.
#include "nucdata/Radiation.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class UserHooks;

struct ImplantedRow {
    int Z = 0;
    int N = 0;
    double rate = 0.0;   // pps
};

struct ImplantedList {
    std::vector<ImplantedRow> rows;   // the valid rows in file order
    int skipped = 0;                  // lines that are neither comments, blank nor valid rows
    double totalRate = 0.0;           // pps, sum over the rows
};

// Line lengths of the readers: the calculation reads 199 characters at a time, the dialog's count 999
// (the rest of a longer line is read as a line of its own).
constexpr int kListLineCalculation = 199;
constexpr int kListLineCount = 999;

// The rows of a list text.
ImplantedList ParseImplantedIsotopes(std::string_view text, int maxLine = kListLineCalculation);
// The rows of a list file; nothing when it cannot be read.
std::optional<ImplantedList> ReadImplantedIsotopes(const std::filesystem::path& path,
                                                   int maxLine = kListLineCalculation);

// A stored list name as a path: a name without a drive letter that does not start with two backslashes
// (or a separator) lies in filesFolder, the user folder's "files".
std::string ImplantedListPath(const std::string& name, const std::string& filesFolder);

// Counts the valid rows of the file at path (full path) into state (rows, total rate, skipped) and returns
// the number of rows; -1 after the message "<path>" / "File open error!" when it cannot be read.
int CountImplantedIsotopes(UserHooks& hooks, const std::string& path, ImplantedListState& state);

// Writes the isotopes of the chart chain with a positive detector rate (one rate per chart slot), in slot
// order, to path through a temporary file: the old file is replaced only when the whole list was written.
// rows and totalRate receive what was written. False with the reason in error when it failed.
[[nodiscard]] bool WriteImplantedIsotopes(const std::filesystem::path& path, const Radiation& chart,
                                          const std::vector<double>& detectorRates, int& rows,
                                          double& totalRate, std::string* error = nullptr);

} // namespace zefo
