#include "plot/plot_window_commands.h"

#include "base/missing_value.h"
#include "numerics/distribution2.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zefo {

int LargerTextSize(int size) { return size >= 65 ? 70 : size + 5; }

int SmallerTextSize(int size) { return std::max(10, size - 5); }

int NextLegendMode(int mode)
{
    switch (mode) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
    }
}

namespace {

constexpr std::size_t kReportWidth = 136;
constexpr std::size_t kNameColumn = 22;

std::string Format(const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// A row of the report: blanks with the text written from column at, cut at the row's end.
void WriteAt(std::string& row, std::size_t at, const std::string& text)
{
    if (at >= row.size())
        return;
    row.replace(at, std::min(text.size(), row.size() - at), text.substr(0, row.size() - at));
}

} // namespace

std::vector<std::string> DistributionStatisticsLines(const std::string& caption, const PlotWindowModel& window,
                                                     int index)
{
    std::vector<std::string> lines{caption};
    for (int i = 0; i < 3; ++i)
        if (const std::string* label = window.GetLabel(i))
            lines.push_back(*label);
    lines.push_back(Format("Plot %d", index + 1));
    const std::string rule(kReportWidth, '-');
    lines.push_back(rule);
    lines.push_back("N |   distribution    |   x-mean    |    x-max    |   y-max   | deviation |   FWHM    |     area   "
                    "|SumOfCounts| LeftPsigma|RightPsigma|");
    lines.push_back(rule);
    if (index < 0 || index >= window.plotCount())
        return lines;
    const TMyPlot& plot = *window.plots[static_cast<std::size_t>(index)];
    for (std::size_t k = 0; k < plot.dataSets.size(); ++k) {
        const PlotDataSet& set = plot.dataSets[k];
        if (!set.data || IsMissing(set.weight))
            continue;
        distribution2& d = *set.data;
        d.ResetStatistics();
        const double integral = d.Integral();
        if (integral == 0.0)
            continue;
        std::string name = set.name;
        name.erase(std::remove(name.begin(), name.end(), '$'), name.end());
        std::string row(kReportWidth, ' ');
        const std::string number = Format("%02d| ", static_cast<int>(k + 1));
        WriteAt(row, 0, number);
        const std::size_t nameAt = number.size() + 1;
        if (nameAt < kNameColumn)
            WriteAt(row, nameAt, name.substr(0, kNameColumn - nameAt));
        const double mean = d.Mean();
        const double peakX = d.PeakX();
        const double maximum = d.MaxValue();
        const double sigma = d.Sigma();
        const double fwhm = d.FWHM(nullptr);
        const double left = d.LeftSigmaFromHalfWidth();
        const double right = d.RightSigmaFromHalfWidth();
        WriteAt(row, kNameColumn,
                Format("| %+9.4e | %+9.4e | %9.3e | %9.3e | %9.3e | %10.4e | %9.3e | %9.3e | %9.3e |", mean, peakX,
                       maximum * set.weight, sigma, fwhm, integral * set.weight, d.Sum() * set.weight, left,
                       right));
        lines.push_back(row);
    }
    return lines;
}

namespace {

// The scale's limits along the projection axis, as values (not logarithms), low first.
std::pair<double, double> ScaleLimits(const PlotScale& s, bool ontoY)
{
    if (!ontoY)
        return {s.XLow(), s.XHigh()};
    return s.yLog ? std::pair{std::pow(10.0, s.y0), std::pow(10.0, s.y1)} : std::pair{s.y0, s.y1};
}

} // namespace

std::optional<ProjectionRange> CellProjectionRange(const TMyPlot& plot, bool ontoY)
{
    if (plot.kind != kPlotChart && plot.kind != kPlotCategoryChart)
        return std::nullopt;
    if (plot.cells.empty())
        return std::nullopt;
    double w = 0.0;
    for (const PlotCell& cell : plot.cells)
        w = std::max(w, ontoY ? cell.yHalfSize : cell.xHalfSize);
    if (w <= 0.0)
        return std::nullopt;
    auto [low, high] = ScaleLimits(plot.scale, ontoY);
    low -= w;
    high += w;
    if (!(high > low))
        return std::nullopt;
    return ProjectionRange{low, high, static_cast<int>((high - low) / (2.0 * w))};
}

std::optional<ProjectionRange> GridProjectionRange(const TMyPlot& plot, bool ontoY)
{
    if (!HoldsCellGrid(plot.kind) || plot.spectrumBuffers.count() == 0)
        return std::nullopt;
    const SpectrumBlock& s = plot.spectrumBlock;
    const int channels = ontoY ? s.ny : s.nx;
    // A spectrum spans its own channels; a simulation grid lies over the plot's axes.
    const auto [low, high] = plot.kind == kPlotSpectrum2D
                                 ? (ontoY ? std::pair{s.yMin, s.yMax} : std::pair{s.xMin, s.xMax})
                                 : ScaleLimits(plot.scale, ontoY);
    if (channels < 1 || !(high > low))
        return std::nullopt;
    return ProjectionRange{low, high, channels};
}

std::optional<ProjectionRange> PlotProjectionRange(const TMyPlot& plot, bool ontoY)
{
    if (HoldsCellGrid(plot.kind))
        return GridProjectionRange(plot, ontoY);
    return CellProjectionRange(plot, ontoY);
}

} // namespace zefo
