#pragma once
// The error-of-mean calculator's data and results. A data file lists points (X, Y) with their
// uncertainties; Y is the weight of X, as in a measured distribution. The calculator gives the weighted
// mean <X> and spread Sig(X), each with its statistical error, its instrumental error propagated from the
// uncertainties, and the instrumental error once more by a Monte Carlo.
//
// Data file: a line starting with '!' is a comment; every other line holds up to four numbers (blank, tab,
// ',', '|' and brackets separate them); a word stops the line. A line with fewer than two numbers, or with
// a number that is not finite ("1e400", "-nan"), is skipped, and at most kErrorOfMeanRows rows are kept. The columns are X, Y, dY (format 0) or X, dX, Y, dY
// (format 1); a missing number leaves its field 0.
#include "numerics/distribution2.h"
#include "numerics/weighted_mean.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class RandomGenerator;

inline constexpr int kErrorOfMeanRows = 499;

enum ErrorOfMeanFormat : int { kFormatXYdY = 0, kFormatXdXYdY = 1 };

enum class ErrorOfMeanRead {
    Ok,
    Absent,      // the file cannot be opened: "File is absent!"
    BadFormat,   // no row of two numbers: "Bad format!"
};

// The rows of a data text, their count (N_row) and the largest count of numbers on a row (N_column).
struct ErrorOfMeanData {
    std::vector<Measurement> rows;   // x = X, w = Y, dx = dX, dw = dY
    int N_column = 0;
    int N_row() const { return static_cast<int>(rows.size()); }
};

ErrorOfMeanData ReadErrorOfMeanText(std::string_view text, int format);

// One data file with its results (each -777 until computed).
class ErrorOfMeanFile {
public:
    // Reads path in the format and computes the statistics and the Monte Carlo errors (draws from gen).
    // Absent or bad: no rows and every result -777, so the results of an earlier file never stay.
    ErrorOfMeanRead Read(const std::filesystem::path& path, int format, RandomGenerator& gen);
    // The same on a text already read.
    ErrorOfMeanRead ReadText(std::string_view text, int format, RandomGenerator& gen);
    // A new Monte Carlo run with new draws: only the Monte Carlo entries change.
    void RefreshMonteCarlo(RandomGenerator& gen);

    const ErrorOfMeanData& data() const { return m_data; }
    const WeightedMeanResult& results() const { return m_results; }

private:
    ErrorOfMeanData m_data;
    WeightedMeanResult m_results = MissingResults();
    static WeightedMeanResult MissingResults();
};

// The texts of the calculator's cells and which of its commands have something to work on.
struct ErrorOfMeanCells {
    std::string fileName;                  // the shown name, or "absent"
    std::string columns, rows;             // "%d", or " "
    std::array<std::string, 4> mean;       // <X>, stat, instr, Monte Carlo: "%.3e", or "--" when missing
    std::array<std::string, 4> spread;     // Sig(X) and its three errors
    bool viewEnabled = false;              // a file is loaded (also one that could not be read as data)
    bool resultsEnabled = false;           // <X> and Sig(X) were computed: plot, Monte Carlo, save
};
// <X> and Sig(X) were computed from rows of the file: what plotting, the Monte Carlo and saving need.
bool ErrorOfMeanHasResults(const ErrorOfMeanFile& file);
// loaded: a file is loaded. A result that could not be computed (a file of bad format, no positive total
// weight, no Monte Carlo trial with one) shows as "--", never as a number.
ErrorOfMeanCells ErrorOfMeanCellTexts(bool loaded, const std::string& shownName, const ErrorOfMeanFile& file);

// The result file's name proposed for a data file: its full name with "_err" after the extension.
std::string ErrorOfMeanResultName(const std::string& dataFile);
// The result file's 13 lines.
std::string ErrorOfMeanResultText(const std::string& dataFile, const ErrorOfMeanFile& file);

// The plot of the points: one data set of the points (X_i, Y_i) over the row index's grid, with the dY_i
// as its error bars and the dX_i as its horizontal ones (negative uncertainties drawn as 0), the band
// <X> -/+ Sig(X), ranges that hold every point with its error bars (widened by 0.001 of their width on
// each side), and three labels with the results.
struct ErrorOfMeanPlot {
    std::string title;
    distribution2 points;
    distribution xErrors, yErrors;
    std::array<std::string, 3> labels;
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    double bandCentre = 0.0, bandHalfWidth = 0.0;
};
// Needs at least one row.
ErrorOfMeanPlot BuildErrorOfMeanPlot(const std::string& shownName, const ErrorOfMeanFile& file);

} // namespace zefo
