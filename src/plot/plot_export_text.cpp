// A plot's data sets, cells and peaks written as tab-separated text for the user.
#include "base/missing_value.h"
#include "numerics/distribution2.h"
#include "plot/TMyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

template <class... Values>
void Append(std::string& out, const char* format, Values... values)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    if (n > 0)
        out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

const char* ColumnName(const std::string& name) { return name == " " ? "Y" : name.c_str(); }

void AppendComments(std::string& out, const char* title, const char* const comments[3])
{
    if (title)
        Append(out, "! %s\n", title);
    for (int i = 0; comments && i < 3; ++i)
        if (comments[i])
            Append(out, "! %s\n", comments[i]);
}

} // namespace

int TMyPlot::WriteDataSets(std::string& out, std::string* note)
{
    const auto counts = [](const PlotDataSet& s) { return s.shown && s.data && s.data->GetNumberOfBins() != 0; };
    if (curveMode == 0 || kind == kPlotSpectrum1D) {
        // Every point as it is: x, value (and error) of each set side by side.
        int rows = 0;
        for (std::size_t k = 0; k < dataSets.size(); ++k) {
            const PlotDataSet& s = dataSets[k];
            if (!counts(s))
                continue;
            out += xTitle;
            if (dataSets.size() > 1)
                Append(out, "%d", static_cast<int>(k + 1));
            out += '\t';
            Append(out, "%s\t", ColumnName(s.name));
            if (s.yError)
                Append(out, "ERR_%s\t", ColumnName(s.name));
            rows = std::max(rows, s.data->GetNumberOfBins());
        }
        out += '\n';
        for (int j = 0; j <= rows; ++j) {
            for (const PlotDataSet& s : dataSets) {
                if (!counts(s))
                    continue;
                const int n = s.data->GetNumberOfBins();
                if (n < j) {
                    out += "-\t-\t";
                } else {
                    Append(out, "%f\t", s.data->GetGridX(j));
                    const double y = s.data->GetBin(j);
                    if (IsMissing(y))
                        out += "-\t";
                    else
                        Append(out, "%-10g\t", y * s.weight);
                }
                if (s.yError) {
                    const double e = n < j || j > s.yError->GetNumberOfBins() ? 0.0 : s.yError->GetBin(j);
                    if (e > 0.0)
                        Append(out, "%-10g\t", e);
                    else
                        out += "-\t";
                }
            }
            out += '\n';
        }
        return 1;
    }

    // Resampled: the curves as drawn, at twice the first set's bin count across the axis.
    out += xTitle;
    for (const PlotDataSet& s : dataSets)
        if (counts(s))
            Append(out, "\t%s", s.name.c_str());
    out += '\n';
    const auto skipped = [note](std::string why) {
        if (note)
            *note = "The curves were not resampled: " + why;
        return 1;
    };
    if (dataSets.empty() || !dataSets.front().data)
        return skipped("the plot holds no data set.");
    const int n = dataSets.front().data->GetNumberOfBins();
    // The stored limits (decimal logarithms on a logarithmic axis) are stepped evenly; x is written as a value.
    const double low = std::min(scale.x0, scale.x1), high = std::max(scale.x0, scale.x1);
    if (n <= 0)
        return skipped("the first data set has no bins.");
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
        char limits[128];
        std::snprintf(limits, sizeof limits, "the x axis runs from %g to %g, which has no width.", scale.x0, scale.x1);
        return skipped(limits);
    }
    const double step = (high - low) / (2.0 * n);
    const int order = curveMode + 1;
    // 2n steps span the axis; counting them, not summing x, ends the rows whatever rounding does.
    for (int k = 0; k <= 2 * n; ++k) {
        const double stored = k == 2 * n ? high : low + k * step;
        if (stored > high + 1e-9 * step)
            break;
        const double x = scale.xLog ? std::pow(10.0, stored) : stored;
        Append(out, "%f", x);
        for (PlotDataSet& s : dataSets) {
            if (!counts(s))
                continue;
            const double v = kind == kPlotDistributions2 ? s.data->InterpolateAt(x, order, false, false)
                                                         : s.data->Interpolate(x, order, false);
            if (v > 0.0)
                Append(out, "\t%-10g", v * s.weight);
            else
                out += "\t-";
        }
        out += '\n';
    }
    return 1;
}

int TMyPlot::WriteCells(std::string& out, const char* windowTitle, const char* const comments[3]) const
{
    AppendComments(out, windowTitle, comments);
    Append(out, "! \t%s\t%s\tValue", xTitle.c_str(), yTitle.c_str());
    if (!units.empty())
        Append(out, " [%s]", units.c_str());
    out += '\n';
    for (const PlotCell& c : cells)
        if (!IsMissing(c.value))
            Append(out, "%.5g\t%.5g\t%.7g\n", c.xCentre, c.yCentre, c.value);
    return 1;
}

int TMyPlot::WritePeaks(std::string& out, const char* windowTitle, const char* const comments[3]) const
{
    AppendComments(out, windowTitle, comments);
    Append(out, "N\t ion\t%s\tSigma\t%s\tSigma\tValue (pps)\n", xTitle.c_str(), yTitle.c_str());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const PlotPeak& p = peaks[i];
        if (IsMissing(p.xMean) || IsMissing(p.yMean) || !p.good)
            continue;
        Append(out, "%d\t%s\t%12.5g\t%12.5g\t%12.5g\t%12.5g\t%11.4g\n", static_cast<int>(i + 1), p.shortName.c_str(),
               p.xMean, p.xSigma, p.yMean, p.ySigma, p.value);
    }
    return 1;
}

} // namespace zefo
