#pragma once
// A plot window of curves described without its window: the window's kind, title and labels, and per plot
// its place, ranges, axis flags, curves with names and weights, display settings, titles and marker lines.
// The builders of the model plots fill one; the Qt side makes the window from it. Also what such a builder
// reports to while it computes: the percentage done and the user's stop (ESC), polled between points.
#include "numerics/distribution.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

// The display integers of TMyPlot::AttachDistributions: legend mode, coloured, curve mode, markers.
struct CurveDisplay {
    int legendMode = 1;
    bool colored = true;
    int curveMode = 1;
    bool markers = false;
    bool operator==(const CurveDisplay&) const = default;
};

struct CurvePanel {
    // Place in thousandths of the window: left, top, right, bottom.
    std::array<double, 4> frame{0.0, 1000.0, 1000.0, 0.0};
    int yRangeMode = 1;
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    bool yLog = false, autoRange = true, xLog = false;
    // distribution2 curves (explicit x grid) when set, plain distributions otherwise.
    bool tabulated = false;
    std::vector<std::unique_ptr<distribution>> curves;
    std::vector<std::string> names;
    std::vector<double> weights;   // a curve of weight <= 0 is not drawn
    CurveDisplay display;
    std::string xTitle, yTitle, title;
    // Vertical and horizontal marker lines, drawn as the pair centre -/+ their half width.
    std::optional<double> xMarker, yMarker;
    static constexpr double kMarkerHalfWidth = 0.0001;
    double xMarkerHalfWidth = kMarkerHalfWidth, yMarkerHalfWidth = kMarkerHalfWidth;
    // The window's change of the drawing method leaves this plot's curves as they are drawn.
    bool curveModeLocked = false;

    // Appends a curve with its name and weight; returns it.
    distribution& add(std::unique_ptr<distribution> curve, std::string name, double weight = 1.0);
};

struct CurveWindow {
    std::string title;
    int kind = 1;          // graph kind
    int displayMode = 1;
    int sizeFlag = 0;      // 1: as wide as the screen
    bool maximised = false;
    std::vector<CurvePanel> panels;
    std::array<std::optional<std::string>, 3> labels;
    bool stopped = false;  // the user stopped the computation: no window is shown
};

struct CurvePlotControl {
    std::function<void(int percent)> progress;   // empty: nothing shown
    std::function<bool()> stopRequested;         // empty: never stops
    void Progress(int percent) const
    {
        if (progress)
            progress(percent);
    }
    bool Stop() const { return stopRequested && stopRequested(); }
};

// The y range of a plot from extremes that started at +1e50 and -1e50: unchanged while they make a range,
// else (no positive value was met) 1e-3 .. 1, so that a logarithmic axis is never inverted.
struct YRange {
    double low = 0.0, high = 0.0;
};
YRange ValidYRange(double low, double high);

// "<a> + <b>", with "no target" for an absent target material.
std::string ReactionLabel(const std::string& projectile, const std::optional<std::string>& target);

} // namespace zefo
