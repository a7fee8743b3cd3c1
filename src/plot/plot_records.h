#pragma once
// The records a plot holds: its data sets, peaks and cells (one kind at a time), chart marks, the levels of
// its colour scale, the fit-quality box and the categories of a category chart. Every record owns what it
// points to: a plot keeps copies, never the caller's objects.
#include "platform/Canvas.h"

#include <memory>
#include <string>

namespace zefo {

class Ccalc;
class distribution;
class distribution2;

// One curve of a one-dimensional plot.
struct PlotDataSet {
    PlotDataSet();
    PlotDataSet(PlotDataSet&&) noexcept;
    PlotDataSet& operator=(PlotDataSet&&) noexcept;
    ~PlotDataSet();

    std::unique_ptr<distribution2> data;        // copy of the caller's distribution, renamed by the attach
    std::unique_ptr<distribution> yError;       // error of each bin's value, or none
    std::unique_ptr<distribution> xError;       // horizontal error, or none
    double weight = 1.0;                        // every value is multiplied by it; 0 or -777: not drawn
    bool reference = false;                     // the setting fragment's curve, drawn thick and light red
    bool shown = true;                          // painting and export skip a set that is not shown
    std::string name = " ";                     // the caller's name, " " when it gave none
};

// A two-dimensional peak: a searched peak or an identification peak of a fragment.
struct PlotPeak {
    PlotPeak();
    PlotPeak(PlotPeak&&) noexcept;
    PlotPeak& operator=(PlotPeak&&) noexcept;
    ~PlotPeak();

    double xMean = 0.0, xSigma = 0.0, yMean = 0.0, ySigma = 0.0;
    double value = 0.0;         // drawn value: a searched peak's area or the selected rate
    double rate = 0.0, isomerRate = 0.0, totalRate = 0.0;
    std::unique_ptr<Ccalc> fragment;            // copy of the fragment of an identification peak
    std::string longName, shortName;
    bool good = false;
    int binCount = 0;
    double amplitude = 0.0;
};

// A cell of a nuclide chart or of a two-dimensional cell plot.
struct PlotCell {
    double xCentre = 0.0, xHalfSize = 0.0, yCentre = 0.0, yHalfSize = 0.0;
    double value = 0.0;
    double percentage = 0.0;    // shown in chart cells with the cell text mode
    std::string label;          // kept only when 1 to 18 characters long
    bool operator==(const PlotCell&) const = default;
};

// A mark on a chart.
struct ChartMark {
    double x = 0.0, y = 0.0, size = 0.0;
    bool operator==(const ChartMark&) const = default;
};

// One step of a colour scale: the level (a value, or its exponent on a logarithmic scale) and its colour.
struct ColorLevel {
    double level = 0.0;
    Color color;
    bool operator==(const ColorLevel&) const = default;
};

// The fit-quality box; drawn when nearBestPoints is not 0.
struct chi2_box {
    int points = 0;                     // number of points of this plot
    int nearBestPoints = 0;             // number of points of the near-best fits
    double chi2 = 0.0;                  // chi-square of this plot
    double nearBestChi2 = 0.0;
    double detectionLimit = 0.0;        // limit of detection of this plot
    double nearBestDetectionLimit = 0.0;
    std::string title;                  // empty shows " "
    bool operator==(const chi2_box&) const = default;
};

// A category of a category chart: its text and colour.
struct color35_class {
    std::string text;
    Color color{255, 255, 255};
    bool operator==(const color35_class&) const = default;
};

} // namespace zefo
