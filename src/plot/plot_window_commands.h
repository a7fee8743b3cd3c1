#pragma once
// What the plot window's commands compute, apart from their dialogs and windows: the text sizes, the
// legend cycle, the statistics report of a plot, and the range of a projection.
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class PlotWindowModel;
class TMyPlot;

// Text sizes of new windows: 5 larger, but 70 once 65 is reached; 5 smaller, at least 10.
int LargerTextSize(int size);
int SmallerTextSize(int size);
// The legend modes in turn: 0, 1, 2, 0 (any other mode goes to 0).
int NextLegendMode(int mode);

// The statistics report of plot index of window (caption: the window's caption): caption, the labels that
// are set, "Plot %d", the column header between two lines of 136 '-', then one row per data set whose
// integral is not 0 and whose weight is not -777 (mean, x of the maximum, maximum, deviation, FWHM,
// integral, sum of the bins, left and right one-sided widths; maximum, integral and sum times the weight).
std::vector<std::string> DistributionStatisticsLines(const std::string& caption, const PlotWindowModel& window,
                                                     int index);

// The projection of a window's first plot onto one axis: the range, and the number of channels n (the
// projection has n - 1 bins).
struct ProjectionRange {
    double low = 0.0, high = 0.0;
    int channels = 0;
};
// Cell plots (kinds 25, 35): the scale's limits along the axis widened by the largest cell half-size w
// there, n = (high - low) / (2 w) truncated. None without cells, with w = 0 or an empty range, or for
// other kinds.
std::optional<ProjectionRange> CellProjectionRange(const TMyPlot& plot, bool ontoY);
// Grid plots (kinds 4, 20, 26-30) with cells: the channel count along the axis, over the spectrum's own
// limits (kind 4) or the scale's limits (the simulation grids, which lie over the axes). None without
// cells, channels or an empty range, or for other kinds.
std::optional<ProjectionRange> GridProjectionRange(const TMyPlot& plot, bool ontoY);
// The range of the plot's projection by its kind: a grid's or the cells'; none for plots of curves.
std::optional<ProjectionRange> PlotProjectionRange(const TMyPlot& plot, bool ontoY);

} // namespace zefo
