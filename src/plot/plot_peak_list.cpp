// The peak list of a peak search read back into a plot: the comma-separated table that WritePeakTable
// writes, a head line and one line per peak (N, Area, Amp, xmean, ymean, Sigx, Sigy, nb, Name, Good).
#include "plot/TMyPlot.h"

#include "base/text_lines.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace zefo {

namespace {

// Handed to the line reader in readPeakList, which refuses the file once a line is reported as
// cut.
constexpr std::size_t kLineLimit = 200;     // characters kept of a line; a longer one is damaged
constexpr int kLargestBinCount = 100000000; // more cells than any spectrum holds

// The result is a view into the caller's text, so it lives no longer than that text. Blank input
// gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Succeeds only if the whole trimmed field is one number: " 12 " passes, while "12x" and an empty
// field fail. A failed call may still have written to value, so callers must drop it.
template <class T>
bool ParseNumber(std::string_view field, T& value)
{
    field = Trimmed(field);
    if (field.empty())
        return false;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc{} || end != field.data() + field.size())
        return false;
    // std::from_chars accepts "inf" and "nan" for floating types, so these have to be turned away
    // here.
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    return true;
}

// One line of the table, or why it cannot be one.
std::optional<PlotPeak> ParsePeakLine(std::string_view line, std::string& why)
{
    std::vector<std::string_view> fields;
    // Empty fields are kept: "a,,b" gives three fields, and an empty line gives one. There is no
    // quoting, so a comma inside a name raises the count and the line is refused below.
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 10) {
        why = "it holds " + std::to_string(fields.size()) + " fields, not the 10 of a peak (N, Area, Amp, xmean, "
              "ymean, Sigx, Sigy, nb, Name, Good)";
        return std::nullopt;
    }
    PlotPeak peak;
    peak.longName = std::string(fields[0]);
    struct Real {
        const char* name;
        double* value;
    };
    // The order must follow the columns. Entry i takes fields[i + 1], because field 0 (N) is kept
    // as text in longName.
    const Real reals[] = {{"Area", &peak.value},   {"Amp", &peak.amplitude}, {"xmean", &peak.xMean},
                          {"ymean", &peak.yMean},  {"Sigx", &peak.xSigma},   {"Sigy", &peak.ySigma}};
    for (std::size_t i = 0; i < std::size(reals); ++i) {
        if (!ParseNumber(fields[i + 1], *reals[i].value)) {
            why = std::string("its ") + reals[i].name + " \"" + std::string(Trimmed(fields[i + 1])) +
                  "\" is not a number";
            return std::nullopt;
        }
    }
    if (!ParseNumber(fields[7], peak.binCount) || peak.binCount < 0 || peak.binCount > kLargestBinCount) {
        why = "its bin count nb \"" + std::string(Trimmed(fields[7])) + "\" is not a whole number from 0 to " +
              std::to_string(kLargestBinCount);
        return std::nullopt;
    }
    std::string_view name = fields[8];
    // For an empty or all-space name the search gives npos; std::min turns that into the full
    // length, since remove_prefix must not go past the end.
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    peak.shortName = std::string(name);
    double good = 0.0;
    if (!ParseNumber(fields[9], good)) {
        why = "its Good flag \"" + std::string(Trimmed(fields[9])) + "\" is not a number";
        return std::nullopt;
    }
    // Only exactly 1 counts as good, so "1" and "1.0" do, while 0 or 2 give false.
    peak.good = good == 1.0;
    return peak;
}

} // namespace

// A negative peakCount reads to the end of the file; otherwise exactly that many peaks are
// required and later lines stay unread. Any bad line fails the whole read, so no partial list is
// returned.
std::optional<std::vector<PlotPeak>> TMyPlot::readPeakList(int peakCount, const std::string& fileName,
                                                            std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::optional<std::vector<PlotPeak>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::string openError;
    FileHandle in = OpenTextFile(fileName, &openError);
    if (!in)
        return fail(openError);
    std::vector<PlotPeak> read;
    // The reader works on the handle owned by in, which must therefore outlive it.
    TextLineReader lines(in.get(), kLineLimit);
    std::string line;
    // The head line is consumed here, but its text is not checked.
    if (!lines.next(line))
        return fail(fileName + ": the file is empty; a peak list starts with its head line.");
    // The count is tested before next(), so no line beyond the last wanted peak is fetched or
    // judged.
    while ((peakCount < 0 || static_cast<int>(read.size()) < peakCount) && lines.next(line)) {
        const std::string where = fileName + ", line " + std::to_string(lines.lineNumber()) + ": ";
        if (lines.cut() || lines.hasNul())
            return fail(where + (lines.hasNul() ? "the line holds binary data; this is not a peak list."
                                                : "the line is longer than " + std::to_string(kLineLimit) +
                                                      " characters; this is not a peak list."));
        // Blank lines are skipped only when reading to the end. With a given count, a blank line
        // goes to ParsePeakLine and is refused as having one field.
        if (peakCount < 0 && Trimmed(line).empty())
            continue;
        std::string why;
        std::optional<PlotPeak> peak = ParsePeakLine(line, why);
        if (!peak)
            return fail(where + why + ".");
        read.push_back(std::move(*peak));
    }
    // The loop also ends when reading fails, so this is tested before the count; otherwise a read
    // error would be reported as a short list.
    if (lines.failed())
        return fail(fileName + ": the file could not be read to its end.");
    if (peakCount >= 0 && static_cast<int>(read.size()) < peakCount)
        return fail(fileName + ": the list ends after " + std::to_string(read.size()) + " of its " +
                    std::to_string(peakCount) + " peaks.");
    return read;
}

bool TMyPlot::LoadPeakList(int peakCount, const std::string& fileName, std::string* error)
{
    // The peaks are read aside: a damaged list leaves the plot as it was.
    std::optional<std::vector<PlotPeak>> read = readPeakList(peakCount, fileName, error);
    if (!read)
        return false;
    // Areas of 8, 3 and 5 give a linear minimum of 3 and a logarithmic one of 1.5. Peaks not
    // marked good count too.
    double smallest = 1e50;
    for (const PlotPeak& peak : *read)
        smallest = std::min(smallest, peak.value);
    valueBlock = -1;
    ClearData();
    kind = kPlotPeakSearch;
    peaks = std::move(*read);
    peakFileName = fileName;
    peaksModified = false;
    zMinimumLog = smallest / 2.0;
    zMinimumLin = smallest;
    levelColors.emplace();
    BuildColorScale();
    colored = true;
    return true;
}

// Replaces only the peaks of a two-dimensional spectrum; kind, peakFileName and the z minima stay
// as they are. For another kind it returns false without touching error.
bool TMyPlot::LoadPeakOutlines(int peakCount, const std::string& fileName, std::string* error)
{
    if (kind != kPlotSpectrum2D)
        return false;
    std::optional<std::vector<PlotPeak>> read = readPeakList(peakCount, fileName, error);
    if (!read)
        return false;
    peaks = std::move(*read);
    return true;
}

// Returns the number of marks now held, which is unchanged if the plot is not a chart.
int TMyPlot::AddChartMark(double x, double y, double size)
{
    if (kind != kPlotChart && kind != kPlotCategoryChart)
        return markCount;
    // Five marks at most: a further one takes the place of the fifth.
    const int at = std::min(markCount, static_cast<int>(marks.size()) - 1);
    // With two marks held, at is 2 and the count becomes 3; with five held, at is 4 and the count
    // stays 5.
    marks[static_cast<std::size_t>(at)] = {x, y, size};
    markCount = at + 1;
    return markCount;
}

// The four doubles come as two pairs, value then near-best value; the compiler will not notice if
// they are swapped.
void TMyPlot::SetChi2Box(const char* text, int points, int nearBestPoints, double chi2Value, double nearBestChi2,
                         double detectionLimit, double nearBestDetectionLimit)
{
    // A null text keeps the earlier title, while the numbers below are replaced on every call.
    if (text)
        chi2.title = text;
    chi2.points = points;
    chi2.nearBestPoints = nearBestPoints;
    chi2.chi2 = chi2Value;
    chi2.nearBestChi2 = nearBestChi2;
    chi2.detectionLimit = detectionLimit;
    chi2.nearBestDetectionLimit = nearBestDetectionLimit;
}

} // namespace zefo
