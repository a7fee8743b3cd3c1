/*
 * Reads a text of points into Measurement rows, computes their weighted mean and spread, and turns
 * the outcome into cell texts, a result file's text and a plot. ReadText drives the work: it
 * parses the text, presets the results to the missing value, then lets the statistics and after
 * them the Monte Carlo fill the same result array. The formatting functions below read only the
 * rows and results an ErrorOfMeanFile holds, so a read has to come first. The missing value is
 * what tells them that an entry was not computed.
 */
#include "calculators/error_of_mean.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "numerics/numerics_in_force.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Sizes the number buffer and also bounds the read loop, so numbers after the fourth on a line are
// not looked at.
constexpr int kNumbersPerLine = 4;

// The fields of a row in the order of the format's columns.
void StoreRow(Measurement& row, const double (&numbers)[kNumbersPerLine], int format)
{
    // Shows how the format shifts the columns: "1 2 3" gives x=1, w=2, dw=3 in format 0, but x=1,
    // dx=2, w=3, dw=0 in format 1.
    row.x = numbers[0];
    // Any format value other than kFormatXdXYdY is taken as X, Y, dY. A fourth number is then not
    // stored, though it still counts towards N_column.
    if (format == kFormatXdXYdY) {
        row.dx = numbers[1];
        row.w = numbers[2];
        row.dw = numbers[3];
    } else {
        row.w = numbers[1];
        row.dw = numbers[2];
    }
}

} // namespace

// Walks the text line by line and keeps the rows that parse. The row limit is tested against kept
// rows, so comments and skipped lines do not use it up. An empty text gives no rows and N_column
// 0.
ErrorOfMeanData ReadErrorOfMeanText(std::string_view text, int format)
{
    ErrorOfMeanData data;
    std::size_t start = 0;
    while (start < text.size() && data.N_row() < kErrorOfMeanRows) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline. It then ends at the text's end, and start moves past
        // text.size(), which stops the outer loop.
        if (end == std::string_view::npos)
            end = text.size();
        // The copy supplies the terminating null that the number reader needs; a slice of the view
        // would run on into the next line.
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        // Just a '!' in the first column marks a comment; one after a blank is not caught here.
        if (!line.empty() && line[0] == '!')
            continue;
        double numbers[kNumbersPerLine] = {0.0, 0.0, 0.0, 0.0};
        int count = 0;
        bool finite = true;
        const char* pos = line.c_str();
        while (pos && count < kNumbersPerLine) {
            double value = kMissingValue;
            pos = ReadDoubleToken(value, pos);
            if (IsMissing(value))   // the line's end, or a word
                break;
            // A number beyond a double reads as infinite: the means of every row would follow it.
            finite = finite && std::isfinite(value);
            // The numbers are packed from the left, so count is both the next free place and the
            // number of values read. Places not reached keep 0.
            numbers[count++] = value;
        }
        // One number that is not finite drops the whole row: "1 2 1e400" is skipped, while "5 2"
        // is kept with a dw of 0.
        if (count < 2 || !finite)
            continue;
        Measurement row;
        StoreRow(row, numbers, format);
        data.rows.push_back(row);
        // Only kept rows raise the column count, so rows of 2, 4 and 3 numbers give N_column 4.
        data.N_column = std::max(data.N_column, count);
    }
    return data;
}

// The starting state of every result, used by the member's initializer and before each read.
WeightedMeanResult ErrorOfMeanFile::MissingResults()
{
    WeightedMeanResult missing;
    missing.fill(kMissingValue);
    return missing;
}

// Fetches the text and hands it to ReadText. An absent file returns before the generator is used,
// so its sequence does not move.
ErrorOfMeanRead ErrorOfMeanFile::Read(const std::filesystem::path& path, int format, RandomGenerator& gen)
{
    std::string text;
    if (!ReadTextFile(path, text)) {   // a regular file only: no folder, no FIFO wait
        m_data = {};
        m_results = MissingResults();
        return ErrorOfMeanRead::Absent;
    }
    return ReadText(text, format, gen);
}

// Replaces the rows and results together, so the two always belong to the same text.
ErrorOfMeanRead ErrorOfMeanFile::ReadText(std::string_view text, int format, RandomGenerator& gen)
{
    m_data = ReadErrorOfMeanText(text, format);
    // Reset before the computation, so that an entry the two calls below leave alone reads as
    // missing and not as a value of the previous text.
    m_results = MissingResults();
    // The two tests agree: a kept row has raised N_column to at least 2, and without one it is
    // still 0.
    if (m_data.N_row() < 1 || m_data.N_column < 2) {
        m_data = {};
        return ErrorOfMeanRead::BadFormat;
    }
    // The computation takes pointers to the rows. They point into m_data.rows and hold only while
    // that vector is not resized, so the list is built anew for each call.
    std::vector<Measurement*> rows;
    for (Measurement& row : m_data.rows)
        rows.push_back(&row);
    WeightedMeanStatistics(rows.data(), m_data.N_row(), m_results);
    WeightedMeanMonteCarlo(gen, rows.data(), m_data.N_row(), m_results);
    return ErrorOfMeanRead::Ok;
}

// Works on the rows of the last read, without parsing again or calling WeightedMeanStatistics.
void ErrorOfMeanFile::RefreshMonteCarlo(RandomGenerator& gen)
{
    std::vector<Measurement*> rows;
    for (Measurement& row : m_data.rows)
        rows.push_back(&row);
    WeightedMeanMonteCarlo(gen, rows.data(), m_data.N_row(), m_results);
}

// Rows alone are not enough, since their mean may have been impossible to compute. The Monte Carlo
// entries are not tested and may be missing even when this returns true.
bool ErrorOfMeanHasResults(const ErrorOfMeanFile& file)
{
    const WeightedMeanResult& r = file.results();
    return file.data().N_row() > 0 && !IsMissing(r[kMean]) && !IsMissing(r[kSpread]);
}

ErrorOfMeanCells ErrorOfMeanCellTexts(bool loaded, const std::string& shownName, const ErrorOfMeanFile& file)
{
    ErrorOfMeanCells cells;
    // Without a file both enabled flags keep their default of false, and the file object is not
    // consulted.
    if (!loaded) {
        cells.fileName = "absent";
        cells.columns = cells.rows = " ";
        cells.mean.fill("--");
        cells.spread.fill("--");
        return cells;
    }
    const WeightedMeanResult& r = file.results();
    const auto shown = [](double value) { return IsMissing(value) ? std::string("--") : StringPrintf("%.3e", value); };
    cells.fileName = shownName;
    cells.columns = StringPrintf("%d", file.data().N_column);
    cells.rows = StringPrintf("%d", file.data().N_row());
    // Relies on the result indices: the statistical, instrumental and Monte Carlo errors must
    // follow kMean directly in that order, and likewise kSpread.
    for (int i = 0; i < 4; ++i) {
        cells.mean[i] = shown(r[kMean + i]);
        cells.spread[i] = shown(r[kSpread + i]);
    }
    cells.viewEnabled = true;
    cells.resultsEnabled = ErrorOfMeanHasResults(file);
    return cells;
}

// For example, "run.dat" gives "run.dat_err".
std::string ErrorOfMeanResultName(const std::string& dataFile) { return dataFile + "_err"; }

// Entries are not tested here: a missing one is written as the number -7.7700e+02, where the cells
// would show "--".
std::string ErrorOfMeanResultText(const std::string& dataFile, const ErrorOfMeanFile& file)
{
    const WeightedMeanResult& r = file.results();
    std::string text = "Original file:\n";
    text += dataFile + "\n";
    text += StringPrintf("N_row=%d  N_column=%d\n\n", file.data().N_row(), file.data().N_column);
    // Pairs each printed name with its index, so the order of the lines in the file does not
    // depend on the order of the result array.
    const std::pair<const char*, int> lines[] = {
        {"<X>", kMean},
        {"Sig(X)", kSpread},
        {"d[<X>]stat", kMeanStatistical},
        {"d[<X>]instr", kMeanInstrumental},
        {"d[<X>]ins_MC", kMeanInstrumentalMC},
        {"d[Sig(X)]stat", kSpreadStatistical},
        {"d[Sig(X)]instr", kSpreadInstrumental},
        {"d[Sig(X)]ins_MC", kSpreadInstrumentalMC},
        {"<X>_MC", kMonteCarloMean},
        {"Sig_MC", kMonteCarloSpread},
    };
    for (const auto& [name, entry] : lines)
        text += StringPrintf("%s\t%.4e\n", name, r[entry]);
    return text;
}

// Draws each row at its index on a grid of unit steps. Five rows need 4 bins, since bins 0 to 4
// hold five points.
ErrorOfMeanPlot BuildErrorOfMeanPlot(const std::string& shownName, const ErrorOfMeanFile& file)
{
    const std::vector<Measurement>& rows = file.data().rows;
    const int n = file.data().N_row();
    // One point still needs a grid of one bin: it is drawn twice at the same place.
    const int bins = std::max(n - 1, 1);
    ErrorOfMeanPlot plot{StringPrintf("Error of mean : file \"%s\"", shownName.c_str()),
                         distribution2(0.0, bins, bins, "d2", "err"), distribution(0.0, bins, bins, "d2", "err"),
                         distribution(0.0, bins, bins, "d2", "err"), {}};
    double xLow = 1000.0, xHigh = -1000.0, yLow = 1e45, yHigh = -1e45;
    for (int i = 0; i <= bins; ++i) {
        // With one row, i runs over 0 and 1 and both take row 0. Without any row the index would
        // be -1, hence the need for at least one.
        const Measurement& row = rows[static_cast<std::size_t>(std::min(i, n - 1))];
        plot.points.SetPoint(i, row.x, row.w);
        plot.xErrors.SetBinNonNegative(i, row.dx);
        plot.yErrors.SetBinNonNegative(i, row.dw);
        xLow = std::min(xLow, row.x - row.dx);
        xHigh = std::max(xHigh, row.x + row.dx);
        yLow = std::min(yLow, row.w - row.dw);
        yHigh = std::max(yHigh, row.w + row.dw);
    }
    // Both margins come from the widths before widening: a range of 10 to 20 becomes 9.99 to
    // 20.01.
    const double xMargin = 0.001 * (xHigh - xLow), yMargin = 0.001 * (yHigh - yLow);
    plot.xMin = xLow - xMargin;
    plot.xMax = xHigh + xMargin;
    plot.yMin = yLow - yMargin;
    plot.yMax = yHigh + yMargin;
    const WeightedMeanResult& r = file.results();
    // The results go into the band and labels untested, so ErrorOfMeanHasResults should hold
    // before the plot is built.
    plot.bandCentre = r[kMean];
    plot.bandHalfWidth = r[kSpread];
    plot.labels[0] = StringPrintf("<X>=%.4e;  Sig(X)=%.4e;     N_row=%d;   N_column=%d\n\n", r[kMean], r[kSpread], n,
                                  file.data().N_column);
    plot.labels[1] = StringPrintf("d[<X>] ==>   stat=%.4e;   instr=%.4e;   instr_MC=%.4e", r[kMeanStatistical],
                                  r[kMeanInstrumental], r[kMeanInstrumentalMC]);
    plot.labels[2] = StringPrintf("d[Sig(X)] ==>   stat=%.4e;   instr=%.4e;   instr_MC=%.4e", r[kSpreadStatistical],
                                  r[kSpreadInstrumental], r[kSpreadInstrumentalMC]);
    return plot;
}

} // namespace zefo
