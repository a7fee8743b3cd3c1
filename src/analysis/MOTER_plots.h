#pragma once
// What the ray-tracer result plots show, without the windows: the phase-space density of two locations of
// an intersection file, and the raw, field and trajectory curves of a trace file's rays with the line's
// elements as markers. The results window turns these into plot windows.
#include "analysis/MOTER_trace.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

// One cell of a phase-space plot: centre and half widths on both axes, and the number of ray pairs.
struct MoterCell {
    double x, halfWidthX, y, halfWidthY, count;
};

struct MoterPhaseSpacePlot {
    static constexpr int kCells = 51;   // per axis
    bool filled = false;                // false: a location without points; default frame, no cells
    double xLow = -1.01, xHigh = 1.01, yLow = -1.01, yHigh = 1.01;
    std::vector<MoterCell> cells;
    // The gate drawn inside the frame, a fifth of a cell in from each edge (corners in drawing order).
    std::array<double, 4> contourX{}, contourY{};
};

// The density of coordinate1 at location index location1 against coordinate2 at location2.
MoterPhaseSpacePlot MakePhaseSpacePlot(const Array_MOTER_location& locations, int location1, int location2,
                                       int coordinate1, int coordinate2);

// The six fixed coordinate pairs of the six-plot phase-space window.
struct MoterCoordinatePair {
    int first, second;
    const char* title;
};
extern const std::array<MoterCoordinatePair, 6> kMoterSixPlotPairs;

// An axis title of a phase-space plot: the coordinate's title followed by the location's text.
std::string PhaseSpaceAxisTitle(int coordinate, const std::string& locationText);

// One element of the line drawn on a curve plot: apertureMode 0 over the whole height, 1 and 2 limited to
// the element's horizontal and vertical half aperture (the window makes the marker from it).
struct MoterElementMarker {
    const MOTER_block* block;   // owned by the trace
    int apertureMode;
};

// One curve plot of the trace windows: the selected rays' curves of one quantity.
struct MoterCurvePlot {
    std::string title;
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;   // already widened
    std::vector<const distribution*> curves;           // one per selected ray, owned by the trace
    std::vector<std::string> curveNames;               // the ray numbers
    std::vector<MoterElementMarker> markers;
};

// The rays shown: every ray for choice 0, else only the choice-th ray (counting from 1).
std::vector<const MOTER_TraceRay*> SelectedRays(const MOTER_trace& trace, int rayChoice);

// The twelve raw columns (ranges widened by 10 % of their span), the nine field distributions and the six
// trajectories (1 %, with the line's elements: full height, on the trajectory window's "X" and "Y" plots
// limited to the horizontal and vertical apertures). The derived ones need built distributions.
std::vector<MoterCurvePlot> RawCurvePlots(const MOTER_trace& trace, int rayChoice);
std::vector<MoterCurvePlot> FieldCurvePlots(const MOTER_trace& trace, int rayChoice);
std::vector<MoterCurvePlot> TrajectoryCurvePlots(const MOTER_trace& trace, int rayChoice);

// The field window's second label: whether and how the fields were smoothed.
std::string FieldSmoothingLabel(const s_moter_plot_options& options);

} // namespace zefo
