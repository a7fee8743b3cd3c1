#include "plot/TMyPlot.h"
#include "plot/McLiveRun.h"
#include "plot/plot_window_commands.h"

#include "beamline/Calibration.h"
#include "montecarlo/MC_TransPlot.h"
#include "numerics/Contour.h"
#include "numerics/distribution2P.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zefo {

int YTitleEscapement(const s_option& option, bool printing)
{
    const bool upward = printing ? option.Plots_Turn_Y_title == 0 : option.Plots_Turn_SCREEN_Y_title != 0;
    return upward ? 900 : 2700;
}

TMyPlot::TMyPlot(const Options& options)
    : mcSampleByCrossSection(options.option.MC_options_CS_use), identOptions(options.identOptions),
      nameWidthMode(options.option.Display_ChargeState)
{
}

TMyPlot::TMyPlot(const Options& options, const LineSetup& setup) : TMyPlot(options)
{
    m_options = &options;
    m_setup = &setup;
}

TMyPlot::~TMyPlot() = default;

int TMyPlot::count() const
{
    switch (kind) {
    case kPlotPeakSearch:
    case kPlotIdentification:
        return static_cast<int>(peaks.size());
    case kPlotChart:
    case kPlotCategoryChart:
        return static_cast<int>(cells.size());
    default:
        return static_cast<int>(dataSets.size());
    }
}

void TMyPlot::ClearData()
{
    switch (kind) {
    case kPlotPeakSearch:
    case kPlotIdentification:
        peaks.clear();
        break;
    case kPlotChart:
    case kPlotCategoryChart:
        cells.clear();
        chartCells.clear();
        chartCellsBuilt = false;
        break;
    default:
        dataSets.clear();
        break;
    }
    levelColors.reset();
    pixelMapImage.valid = false;
    kind = kPlotNone;
}

void TMyPlot::SetFrame(double left, double top, double right, double bottom, int yRangeMode, double xMin,
                       double xMax, double yMin, double yMax, bool yLogFlag, bool autoRange, bool xLogFlag)
{
    // The frame is in window units (0..1000); the limits of the replacement are ten times that extent.
    left = std::fabs(left);
    top = std::fabs(top);
    right = std::fabs(right);
    bottom = std::fabs(bottom);
    if (left >= 10000.0)
        left = 0.0;
    if (bottom >= 10000.0)
        bottom = 0.0;
    if (top > 10000.0 || top == 0.0)
        top = 10000.0;
    if (right > 10000.0 || right == 0.0)
        right = 10000.0;
    frame = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};

    this->yRangeMode = yRangeMode;
    if (autoRange) {
        if (yRangeMode == 0) {
            if (yMax > 0.0)
                yMax *= 1.15;
            else
                yMax += 0.01 * std::fabs(yMax - yMin);
            yMin = std::min(yMin, 0.01 * yMax);
        } else if (yRangeMode == 1) {
            if (yMax != 0.0)
                yMax *= 1.05;
            else
                yMax += 0.01 * std::fabs(yMax - yMin);
        }
    }
    if (!rangeFrozen) {
        this->xMin = xMin;
        this->xMax = xMax;
        this->yMin = yMin;
        this->yMax = yMax;
    }
    xLog = xLogFlag;
    yLog = yLogFlag;
    scale.SetRanges(xMin, xMax, yMin, yMax, xLog, yLog);
}

void TMyPlot::SetAxisTitles(const char* x, const char* y)
{
    if (x)
        xTitle = x;
    if (y)
        yTitle = y;
}

void TMyPlot::SetXBand(double halfWidth, double centre)
{
    xBandHalfWidth = halfWidth;
    xBandCentre = centre;
}

void TMyPlot::SetYBand(double halfWidth, double centre)
{
    yBandHalfWidth = halfWidth;
    yBandCentre = centre;
}

int TMyPlot::SetKind(int newKind, double plotThreshold)
{
    ClearData();
    kind = newKind;
    zMinimumLog = zMinimumLin = std::max(plotThreshold, 1.0);
    levelColors.emplace();
    BuildColorScale();
    colored = true;
    return 1;
}

void TMyPlot::CycleLegendMode() { legendMode = NextLegendMode(legendMode); }

void TMyPlot::SetChainKinds(int xKind, int yKind)
{
    chainKindX = xKind;
    chainKindY = yKind;
}

void TMyPlot::SetBlockPositions(std::span<const BlockPlotPosition> list)
{
    if (!list.empty())
        blockPositions.assign(list.begin(), list.end());
}

void TMyPlot::TitleFromLegend() { title = legend29 ? legend29->BuildTitle() : std::string(); }

void TMyPlot::SwapAxes()
{
    if (kind == kPlotIdentification) {
        for (PlotPeak& p : peaks) {
            std::swap(p.xMean, p.yMean);
            std::swap(p.xSigma, p.ySigma);
        }
    }
    const auto swapCells = [](std::vector<PlotCell>& list) {
        for (PlotCell& c : list) {
            std::swap(c.xCentre, c.yCentre);
            std::swap(c.xHalfSize, c.yHalfSize);
        }
    };
    if (kind == kPlotChart || kind == kPlotCategoryChart)
        swapCells(cells);
    swapCells(chartCells);   // also while hidden (chartCellsBuilt clear), to show right when shown again

    // The stored ranges are swapped here rather than through SetFrame, which keeps them while the plot is
    // zoomed: otherwise a second swap of a zoomed plot would not bring the ranges back.
    std::swap(xMin, yMin);
    std::swap(xMax, yMax);
    SetFrame(frame.left, frame.top, frame.right, frame.bottom, yRangeMode, xMin, xMax, yMin, yMax, yLog, false,
             xLog);
    rangesChanged = true;
    if (displayMode >= 0)
        mcAxesSwapped = !mcAxesSwapped;

    std::swap(xTitle, yTitle);
    std::swap(xCalibration, yCalibration);
    std::swap(xBandCentre, yBandCentre);
    std::swap(xBandHalfWidth, yBandHalfWidth);
    std::swap(chainKindX, chainKindY);
}

} // namespace zefo
