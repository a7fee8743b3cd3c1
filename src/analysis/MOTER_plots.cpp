#include "analysis/MOTER_plots.h"

#include "base/number_text.h"
#include "numerics/plot_limits.h"

#include <algorithm>

namespace zefo {

const std::array<MoterCoordinatePair, 6> kMoterSixPlotPairs = {{
    {0, 1, "X  vs  X '"},
    {2, 3, "Y  vs  Y '"},
    {0, 5, "X  vs  dP/P"},
    {1, 5, "X ' vs  dP/P"},
    {0, 2, "X  vs  Y"},
    {0, 4, "X  vs  L"},
}};

MoterPhaseSpacePlot MakePhaseSpacePlot(const Array_MOTER_location& locations, int location1, int location2,
                                       int coordinate1, int coordinate2)
{
    MoterPhaseSpacePlot plot;
    MOTER_struct_plot grid(MoterPhaseSpacePlot::kCells, location1, location2, coordinate1, coordinate2,
                           &locations);
    plot.filled = grid.Fill() == 1;
    const double mx = std::max(grid.hx, 0.01);
    const double my = std::max(grid.hy, 0.01);
    plot.xLow = grid.xmin - mx;
    plot.xHigh = grid.xmax + mx;
    plot.yLow = grid.ymin - my;
    plot.yHigh = grid.ymax + my;
    if (plot.filled) {
        plot.cells.reserve(static_cast<std::size_t>(grid.nSquared));
        for (int k = 0; k < grid.nSquared; ++k) {
            const auto i = static_cast<std::size_t>(k);
            plot.cells.push_back({grid.cellX[i], grid.halfWidthX[i], grid.cellY[i], grid.halfWidthY[i],
                                  grid.counts[i]});
        }
    }
    const double x0 = plot.xLow + 0.2 * grid.hx, x1 = plot.xHigh - 0.2 * grid.hx;
    const double y0 = plot.yLow + 0.2 * grid.hy, y1 = plot.yHigh - 0.2 * grid.hy;
    plot.contourX = {x0, x0, x1, x1};
    plot.contourY = {y0, y1, y1, y0};
    return plot;
}

std::string PhaseSpaceAxisTitle(int coordinate, const std::string& locationText)
{
    const int c = std::clamp(coordinate, 0, MOTER_point::kCoordinates - 1);
    return StringPrintf("%s :  ", MOTER_point::kAxisTitle[c]) + locationText;
}

std::vector<const MOTER_TraceRay*> SelectedRays(const MOTER_trace& trace, int rayChoice)
{
    std::vector<const MOTER_TraceRay*> rays;
    if (rayChoice <= 0) {
        for (const auto& ray : trace.rays)
            rays.push_back(ray.get());
    } else if (rayChoice <= static_cast<int>(trace.rays.size())) {
        rays.push_back(trace.rays[static_cast<std::size_t>(rayChoice - 1)].get());
    }
    return rays;
}

namespace {

enum class XRange { Ends, Grid };

// One plot of the given curves (null ones skipped) with its ranges widened by share of their spans.
MoterCurvePlot curvePlot(const char* title, const std::vector<const distribution*>& curves,
                         const std::vector<const MOTER_TraceRay*>& rays, XRange xRange, double share)
{
    MoterCurvePlot plot;
    plot.title = title;
    double xl = 1e50, xh = -1e50, yl = 1e50, yh = -1e50;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const distribution* d = curves[k];
        if (!d)
            continue;
        if (xRange == XRange::Grid) {
            const auto* d2 = static_cast<const distribution2*>(d);
            xl = std::min(xl, d2->MinX());
            xh = std::max(xh, d2->MaxX());
        } else {
            xl = std::min(xl, d->Low());
            xh = std::max(xh, d->High());
        }
        yl = std::min(yl, d->MinDefined());
        yh = std::max(yh, d->MaxDefined());
        plot.curves.push_back(d);
        plot.curveNames.push_back(std::to_string(rays[k]->number));
    }
    if (xl > xh) {
        xl = -1;
        xh = 1;
    }
    if (yl > yh) {   // nothing defined
        yl = -1;
        yh = 1;
    }
    // A quantity constant over the rays (Y and P in the median plane) gets a span around its value.
    WidenPlotLimits(xl, xh, share);
    WidenPlotLimits(yl, yh, share);
    plot.xLow = xl;
    plot.xHigh = xh;
    plot.yLow = yl;
    plot.yHigh = yh;
    return plot;
}

void addMarkers(MoterCurvePlot& plot, const MOTER_trace& trace, int apertureMode)
{
    plot.markers.reserve(trace.blocks.size());
    for (const MOTER_block& block : trace.blocks)
        plot.markers.push_back({&block, apertureMode});
}

} // namespace

std::vector<MoterCurvePlot> RawCurvePlots(const MOTER_trace& trace, int rayChoice)
{
    const auto rays = SelectedRays(trace, rayChoice);
    std::vector<MoterCurvePlot> plots;
    for (int k = 0; k < MOTER_TraceRay::kRaw; ++k) {
        std::vector<const distribution*> curves;
        for (const auto* ray : rays)
            curves.push_back(ray->raw[k]);
        plots.push_back(curvePlot(MOTER_TraceRay::kRawName[k], curves, rays, XRange::Ends, 0.10));
    }
    return plots;
}

std::vector<MoterCurvePlot> FieldCurvePlots(const MOTER_trace& trace, int rayChoice)
{
    const auto rays = SelectedRays(trace, rayChoice);
    std::vector<MoterCurvePlot> plots;
    for (int k = 0; k < MOTER_TraceRay::kFields; ++k) {
        std::vector<const distribution*> curves;
        for (const auto* ray : rays)
            curves.push_back(ray->field[k]);
        plots.push_back(curvePlot(MOTER_TraceRay::kFieldName[k], curves, rays, XRange::Grid, 0.01));
        addMarkers(plots.back(), trace, 0);
    }
    return plots;
}

std::vector<MoterCurvePlot> TrajectoryCurvePlots(const MOTER_trace& trace, int rayChoice)
{
    const auto rays = SelectedRays(trace, rayChoice);
    std::vector<MoterCurvePlot> plots;
    for (int k = 0; k < MOTER_TraceRay::kTrajectories; ++k) {
        std::vector<const distribution*> curves;
        for (const auto* ray : rays)
            curves.push_back(ray->trajectory[k]);
        plots.push_back(curvePlot(MOTER_TraceRay::kTrajectoryName[k], curves, rays, XRange::Grid, 0.01));
        const int mode = k == MOTER_TraceRay::TrX ? 1 : k == MOTER_TraceRay::TrY ? 2 : 0;
        addMarkers(plots.back(), trace, mode);
    }
    return plots;
}

std::string FieldSmoothingLabel(const s_moter_plot_options& options)
{
    std::string label =
        StringPrintf("B$i$ distribution modification : %s", options.smoothing ? "YES" : "NO");
    if (options.smoothing)
        label += StringPrintf("        Smoothing coefficient : %.3f",
                              s_moter_plot_options::LimitCoefficient(options.smoothingCoefficient));
    return label;
}

} // namespace zefo
