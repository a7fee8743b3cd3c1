// Axis scaling of a plot: value <-> plot-unit conversions, tick spacing, painting of the frame, ticks,
// labels, titles and bands, zoom and the axis switches.
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "numerics/distribution2.h"
#include "beamline/Calibration.h"
#include "platform/drawing.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

using palette::kBlack;
using palette::kWhite;
using palette::kLightGrey;
using palette::kLightGreen;
using palette::kLightRed;
using palette::kLightMagenta;

// A plot-unit coordinate computed in reals, truncated toward zero as the drawing calls take it.
int toUnits(double v) { return static_cast<int>(v); }

// Fraction of the way from origin over a signed extent; 0 on an empty extent.
double fractionOf(int value, int origin, int extent)
{
    return extent != 0 ? double(value - origin) / extent : 0.0;
}

// A raw tick step rounded to 1, 2 or 5 times a power of ten; widen multiplies the mantissa by 2.5 first.
double roundedStep(double step, bool widen)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return step;
    const double e = std::floor(std::log10(step));
    double m = step / std::pow(10.0, e);
    if (widen)
        m *= 2.5;
    m = m >= 10.0 ? 10.0 : m >= 5.0 ? 5.0 : m >= 2.0 ? 2.0 : 1.0;
    return m * std::pow(10.0, e);
}

// The first multiple of step at or above low (within a thousandth of a step).
double firstTick(double low, double step) { return (std::floor(low / step - 0.001) + 1.0) * step; }

bool usableStep(double step) { return step > 0.0 && std::isfinite(step); }

// Linear tick values: from first while below last, computed from their index so that long axes do not
// gather rounding errors.
template <class Visit>
void forEachLinearTick(double first, double last, double step, Visit&& visit)
{
    if (!usableStep(step))
        return;
    for (int k = 0;; ++k) {
        const double v = first + k * step;
        if (!(v < last - 1e-9 * step))
            break;
        visit(v);
    }
}

// A linear tick label: "%.5g", 0 below 1e-10 in magnitude, tidied.
std::string linearLabel(double v) { return FormatNumber("%.5g", std::fabs(v) < 1e-10 ? 0.0 : v); }

// Draws a label with '$' (raised) and '~' (lowered) markup along a turned font: escapement 900 reads
// upward, anything else downward. The text's cell lies right of x, centred on yCentre.
void drawTurnedLabel(Canvas& dc, int x, int yCentre, std::string_view text, const Font& font)
{
    const bool upward = font.escapement == 900;
    const Font small = SmallLabelFont(font);
    dc.setFont(font);
    const int bigHeight = dc.textMetrics().height;
    dc.setFont(small);
    const int smallHeight = dc.textMetrics().height;
    const int width = LabelWidth(dc, text, font);

    // Reference points are the top-left corners of the turned cells; the glyphs' tops face left when the
    // text reads upward and right when it reads downward.
    const int topX = upward ? x : x + bigHeight;
    const int towardGlyphTop = upward ? -1 : 1;
    const int along = upward ? 1 : -1;
    int y = upward ? yCentre - width / 2 : yCentre + width / 2;
    dc.setTextAlign(HAlign::Left, VAlign::Top);

    enum class Mode { Normal, Raised, Lowered } mode = Mode::Normal;
    std::size_t runStart = 0;
    const auto drawRun = [&](std::size_t end) {
        const std::string_view run = text.substr(runStart, end - runStart);
        if (run.empty())
            return;
        dc.setFont(mode == Mode::Normal ? font : small);
        int rx = topX;
        if (mode == Mode::Raised)
            rx += towardGlyphTop * static_cast<int>(std::lround(0.07 * smallHeight));
        else if (mode == Mode::Lowered)
            rx -= towardGlyphTop * static_cast<int>(std::lround(0.3 * bigHeight));
        dc.drawText({rx, y}, run);
        y += along * dc.textExtent(run).cx;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' && text[i] != '~')
            continue;
        drawRun(i);
        const Mode toggled = text[i] == '$' ? Mode::Raised : Mode::Lowered;
        mode = mode == toggled ? Mode::Normal : toggled;
        runStart = i + 1;
    }
    drawRun(text.size());
}

} // namespace

int TMyPlot::XToLogical(double x) const
{
    return axisBox.left + toUnits((axisBox.right - axisBox.left) * scale.XFraction(x));
}

int TMyPlot::YToLogical(double y) const
{
    return axisBox.bottom + toUnits(std::abs(axisBox.top - axisBox.bottom) * scale.YFraction(y));
}

double TMyPlot::LogicalToXUnclamped(int lx) const
{
    return scale.XFromFractionUnclamped(fractionOf(lx, axisBox.left, axisBox.right - axisBox.left));
}

double TMyPlot::LogicalToYUnclamped(int ly) const
{
    return scale.YFromFractionUnclamped(fractionOf(ly, axisBox.bottom, std::abs(axisBox.top - axisBox.bottom)));
}

double TMyPlot::LogicalToX(int lx) const
{
    return scale.XFromFraction(fractionOf(lx, axisBox.left, axisBox.right - axisBox.left));
}

double TMyPlot::LogicalToY(int ly) const
{
    return scale.YFromFraction(fractionOf(ly, axisBox.bottom, std::abs(axisBox.top - axisBox.bottom)));
}

AxisTicks TMyPlot::TickSteps() const
{
    AxisTicks t;
    const double xl = LogicalToX(axisBox.left), xr = LogicalToX(axisBox.right);
    const double yt = LogicalToY(axisBox.top), yb = LogicalToY(axisBox.bottom);
    const bool wideX = std::fabs(xr) > 10000.0 || std::fabs(xl) > 10000.0;
    t.xStep = roundedStep(0.1 * std::fabs(xr - xl), wideX);
    t.yStep = roundedStep(0.1 * (yt - yb), false);
    // Steps below 1 are rounded to 1, 2 or 5 times a power of ten; on an axis of whole numbers the step
    // is then at least 1 (and 1, 2, 5, ... stay whole).
    if (xIntegerTicks && !scale.xLog && usableStep(t.xStep))
        t.xStep = std::max(t.xStep, 1.0);
    if (yIntegerTicks && !scale.yLog && usableStep(t.yStep))
        t.yStep = std::max(t.yStep, 1.0);
    // An axis too wide for a finite step (or without a usable one) gets no ticks; the other keeps its own.
    if (usableStep(t.xStep)) {
        t.firstX = firstTick(std::min(scale.x0, scale.x1), t.xStep);
        t.lastX = firstTick(std::max(scale.x0, scale.x1), t.xStep);
        if ((t.lastX - t.firstX) / t.xStep > 10.0)
            t.xStep *= 2.0;
    }
    if (usableStep(t.yStep)) {
        t.firstY = firstTick(scale.y0, t.yStep);
        t.lastY = firstTick(scale.y1, t.yStep);
        if (!scale.yLog && (t.lastY - t.firstY) / t.yStep >= 10.0)
            t.yStep *= 2.0;
    }
    return t;
}

void TMyPlot::PaintAxes(Canvas& dc, int yTitleEscapement)
{
    dc.save();
    const int pen = lineWidth;
    dc.setPen({kBlack, pen, PenStyle::Solid});
    dc.setBrush({kBlack, BrushStyle::Null});
    dc.setTextColor(kBlack);
    dc.setBackgroundTransparent(true);
    dc.drawRectangle(axisBox);
    paintBlockMarkers(dc);

    const AxisTicks ticks = TickSteps();
    // Charts draw their own grid and band lines when their switches ask for them.
    const bool chart = kind == kPlotChart || kind == kPlotCategoryChart;
    const bool grid = showGrid && !(chart && identOptions.Grid);
    paintXAxis(dc, ticks, grid);
    paintYAxis(dc, ticks, grid, yTitleEscapement);
    if (!(chart && identOptions.Slits != 0))
        paintBands(dc);

    if (kind == kPlotMcLegend && title.empty())
        TitleFromLegend();
    if (!title.empty()) {
        dc.setTextColor(kLightMagenta);
        DrawLabelledBox(dc, axisBox.left + 3 * pen, toUnits(axisBox.top - 1.5 * pen), title, textStyles[0],
                        kLabelLeft, kClipNone, nullptr);
    }
    dc.restore();
}

void TMyPlot::paintBlockMarkers(Canvas& dc)
{
    if (blockPositions.empty())
        return;
    dc.save();
    dc.setFont(textStyles[1]);
    const int labelHeight = std::abs(dc.textMetrics().height);
    const int bottom = std::min(axisBox.bottom, axisBox.top), top = std::max(axisBox.bottom, axisBox.top);
    // The curve a label stands on: the first data set, the second when there are several.
    distribution2* curve = nullptr;
    if (!dataSets.empty())
        curve = dataSets[dataSets.size() >= 2 ? 1 : 0].data.get();
    // The wide elements first, so that the thin ones are drawn over them.
    for (const bool widePass : {true, false}) {
        for (const BlockPlotPosition& m : blockPositions) {
            const std::optional<Color> colour = BlockMarkerColor(m.kind);
            if (!colour || IsWideMarker(m.kind) != widePass)
                continue;
            dc.setPen({*colour, 1, PenStyle::Solid});
            dc.setBrush({*colour, BrushStyle::Solid});
            int left = XToLogical(m.xLow), right = XToLogical(m.xHigh);
            if (widePass) {
                ++left;
                --right;
                if (left >= right)
                    right = left + 1;
            }
            const int low = IsMissing(m.yLow) ? bottom : YToLogical(m.yLow);
            const int high = IsMissing(m.yHigh) ? top : YToLogical(m.yHigh);
            dc.drawRectangle({left, high, right, low});
            if (m.label.empty())
                continue;
            double v = 0.0;
            if (curve)
                v = curve->InterpolateAt(0.5 * (m.xLow + m.xHigh), 2, false, false);
            const int ly = YToLogical(v);
            const int width = dc.textExtent(m.label).cx;
            if (width >= std::abs(right - left))
                continue;
            dc.setTextColor(kWhite);
            dc.setBackgroundTransparent(true);
            dc.setTextAlign(HAlign::Center, VAlign::Top);
            dc.drawText({(left + right) / 2, std::max(bottom + labelHeight + 2, (2 * ly + bottom) / 3)}, m.label);
            dc.setTextColor(kBlack);
        }
    }
    dc.restore();
}

void TMyPlot::paintXAxis(Canvas& dc, const AxisTicks& ticks, bool grid)
{
    const Rect& box = axisBox;
    const int pen = lineWidth;
    const Pen black{kBlack, pen, PenStyle::Solid};
    const Pen gridPen{kLightGrey, 1, PenStyle::Dot};
    const bool channels = !useXCalibration && xCalibration;
    const auto shown = [&](double v) { return channels ? xCalibration->ChannelOf(v) : v; };

    dc.setFont(textStyles[1]);
    dc.setTextColor(useXCalibration ? kBlack : kLightRed);
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    const auto label = [&](int lx, const std::string& text) {
        dc.drawText({lx - dc.textExtent(text).cx / 2, box.bottom - pen}, text);
    };
    const auto tickPair = [&](int lx, double bottomStart, double bottomLength, double topStart,
                              double topLength) {
        dc.setPen(black);
        dc.drawLine({lx, toUnits(bottomStart)}, {lx, toUnits(bottomStart + bottomLength)});
        dc.drawLine({lx, toUnits(topStart)}, {lx, toUnits(topStart - topLength)});
        if (grid) {
            dc.setPen(gridPen);
            dc.drawLine({lx, toUnits(bottomStart + bottomLength)}, {lx, toUnits(topStart - topLength)});
        }
    };

    if (scale.xLog) {
        const int first = static_cast<int>(std::floor(std::min(scale.x0, scale.x1)));
        const int last = static_cast<int>(std::floor(std::max(scale.x0, scale.x1)));
        for (int e = first; e <= last; ++e) {
            const double decade = std::pow(10.0, e);
            for (int i = 1; i <= 9; ++i) {
                const double v = i * decade;
                const int lx = XToLogical(v);
                if (!(box.left + 1 < lx && lx < box.right - 1))
                    continue;
                const double bottomStart = box.bottom + pen, topStart = box.top - pen / 1.9;
                if (i == 1) {
                    tickPair(lx, bottomStart, 3.0 * pen, topStart, 2.5 * pen);
                    label(lx, FormatNumber("%.3e", shown(v)));
                } else {
                    dc.setPen(black);
                    dc.drawLine({lx, toUnits(bottomStart)}, {lx, toUnits(bottomStart + 1.5 * pen)});
                    dc.drawLine({lx, toUnits(topStart)}, {lx, toUnits(topStart - 1.1 * pen)});
                }
            }
        }
    } else {
        std::string previous;
        forEachLinearTick(ticks.firstX, ticks.lastX, ticks.xStep, [&](double v) {
            const int lx = XToLogical(v);
            tickPair(lx, box.bottom + pen, pen, box.top - pen, pen);
            std::string text = linearLabel(shown(v));
            if (text != previous)
                label(lx, text);
            previous = std::move(text);
        });
    }

    const int titleY = box.bottom - 3 * pen - dc.textMetrics().height;
    dc.setTextColor(kBlack);
    DrawLabelledBox(dc, (box.left + box.right) / 2, titleY, xTitle, textStyles[0], kLabelCentre, kClipNone,
                    nullptr);
    if (!useXCalibration) {
        dc.setTextColor(kLightRed);
        DrawLabelledBox(dc, box.right - 5 * pen, titleY, "Channels", textStyles[0], kLabelRight, kClipNone,
                        nullptr);
    }
}

void TMyPlot::forEachYTick(const AxisTicks& ticks,
                           const std::function<void(int ly, int kind, const std::string& label)>& visit) const
{
    const Rect& box = axisBox;
    const bool channels = !useYCalibration && yCalibration;
    const auto shown = [&](double v) { return channels ? yCalibration->ChannelOf(v) : v; };
    if (scale.yLog) {
        const bool minorLabels = scale.YSpan() < 5.0 && useYCalibration;
        for (int e = static_cast<int>(std::floor(scale.y0)); e <= static_cast<int>(std::floor(scale.y1)); ++e) {
            const double decade = std::pow(10.0, e);
            for (int i = 1; i <= 9; ++i) {
                const double v = i * decade;
                const int ly = YToLogical(v);
                if (!(box.bottom + 1 < ly && ly < box.top - 1))
                    continue;
                std::string label;
                if (i == 1)
                    label = FormatNumber("%.3e", shown(v));
                else if (minorLabels && (i == 2 || i == 5))
                    label = i == 2 ? "2" : "5";
                visit(ly, i, label);
            }
        }
    } else {
        forEachLinearTick(ticks.firstY, ticks.lastY, ticks.yStep,
                          [&](double v) { visit(YToLogical(v), 1, linearLabel(shown(v))); });
    }
}

int TMyPlot::leftClearOfYTitle(Canvas& dc) const
{
    if (yTitle.empty() && useYCalibration)   // neither a title nor "Channels" is drawn there
        return 0;
    dc.save();
    dc.setFont(textStyles[0]);
    const int titleHeight = dc.textMetrics().height;
    dc.setFont(textStyles[1]);
    int widest = 0;
    forEachYTick(TickSteps(), [&](int, int, const std::string& label) {
        if (!label.empty())
            widest = std::max(widest, dc.textExtent(label).cx);
    });
    dc.restore();
    // The title's cell from one pen width to its height beyond, a gap of two pen widths, the widest label,
    // and the 3 pen widths between the labels and the box.
    const int pen = lineWidth;
    return pen + titleHeight + 2 * pen + widest + 3 * pen;
}

void TMyPlot::paintYAxis(Canvas& dc, const AxisTicks& ticks, bool grid, int yTitleEscapement)
{
    const Rect& box = axisBox;
    const int pen = lineWidth;
    const Pen black{kBlack, pen, PenStyle::Solid};
    const Pen gridPen{kLightGrey, 1, PenStyle::Dot};

    dc.setFont(textStyles[1]);
    dc.setTextColor(useYCalibration ? kBlack : kLightRed);
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    // Labels end 3 pen widths left of the box, centred on their tick.
    const auto label = [&](int ly, const std::string& text) {
        const Size extent = dc.textExtent(text);
        dc.drawText({box.left - 3 * pen - extent.cx, ly + extent.cy / 2}, text);
    };
    const auto tickPair = [&](int ly, double leftStart, double rightStart, double length) {
        dc.setPen(black);
        dc.drawLine({toUnits(leftStart), ly}, {toUnits(leftStart + length), ly});
        dc.drawLine({toUnits(rightStart), ly}, {toUnits(rightStart - length), ly});
        if (grid) {
            dc.setPen(gridPen);
            dc.drawLine({toUnits(leftStart + length), ly}, {toUnits(rightStart - length), ly});
        }
    };

    // Decades on a logarithmic axis have longer ticks from nearer the frame; the minor ticks are short.
    const double logLeft = box.left + pen / 1.9, logRight = box.right - pen / 1.9;
    forEachYTick(ticks, [&](int ly, int kind, const std::string& text) {
        if (!scale.yLog) {
            tickPair(ly, box.left + pen, box.right - pen, pen);
        } else if (kind == 1) {
            tickPair(ly, logLeft, logRight, 2.5 * pen);
        } else {
            dc.setPen(black);
            dc.drawLine({toUnits(logLeft), ly}, {toUnits(logLeft + 1.1 * pen), ly});
            dc.drawLine({toUnits(logRight), ly}, {toUnits(logRight - 1.1 * pen), ly});
        }
        if (!text.empty())
            label(ly, text);
    });

    Font turned = textStyles[0];
    turned.escapement = yTitleEscapement;
    dc.setTextColor(kBlack);
    drawTurnedLabel(dc, pen, (box.top + box.bottom) / 2, yTitle, turned);
    if (!useYCalibration) {
        // Near the lower end of the axis, 5 pen widths above the box's bottom.
        dc.setTextColor(kLightRed);
        const int width = LabelWidth(dc, "Channels", turned);
        const int lowEnd = box.bottom + 5 * pen;
        const int centre = yTitleEscapement == 900 ? lowEnd + width / 2 : lowEnd + width - width / 2;
        drawTurnedLabel(dc, pen, centre, "Channels", turned);
    }
}

void TMyPlot::paintBands(Canvas& dc)
{
    if (!showBands)
        return;
    const Rect& box = axisBox;
    const int pen = lineWidth;
    dc.setPen({kLightGreen, std::max(1, pen * lineWidthFactor / 3), PenStyle::Dash});
    if (xBandHalfWidth > 0.0) {
        for (const double x : {xBandCentre - xBandHalfWidth, xBandCentre + xBandHalfWidth}) {
            const int lx = XToLogical(x);
            dc.drawLine({lx, box.bottom + pen}, {lx, box.top - pen});
        }
    }
    if (yBandHalfWidth > 0.0) {
        for (const double y : {yBandCentre - yBandHalfWidth, yBandCentre + yBandHalfWidth}) {
            const int ly = YToLogical(y);
            dc.drawLine({box.left + pen, ly}, {box.right - pen, ly});
        }
    }
}

void TMyPlot::ZoomToRubber(const Canvas& dc)
{
    zoomPending = false;
    const Point first = dc.mapping().toLogical({boxOnDevice.left, boxOnDevice.top});
    const Point second = dc.mapping().toLogical({boxOnDevice.right, boxOnDevice.bottom});
    double xa = LogicalToX(first.x), xb = LogicalToX(second.x);
    double ya = LogicalToY(first.y), yb = LogicalToY(second.y);
    if (xa == xb || ya == yb)
        return;
    if (scale.xLog) {
        xa = std::pow(10.0, xa);
        xb = std::pow(10.0, xb);
    }
    if (scale.yLog) {
        ya = std::pow(10.0, ya);
        yb = std::pow(10.0, yb);
    }
    rangeFrozen = true;
    SetFrame(frame.left, frame.top, frame.right, frame.bottom, 2, xa, xb, std::min(ya, yb), std::max(ya, yb),
             yLog, false, xLog);
    rangesChanged = true;
}

void TMyPlot::Unzoom()
{
    SetFrame(frame.left, frame.top, frame.right, frame.bottom, yRangeMode, xMin, xMax, yMin, yMax, yLog, false,
             xLog);
    rangesChanged = true;
    rangeFrozen = false;
}

void TMyPlot::ScaleFullYMax(double factor)
{
    yMax *= factor;
    Unzoom();
}

void TMyPlot::InvertXAxis()
{
    scale.InvertX();
    rangesChanged = true;
}

void TMyPlot::ToggleLogScale()
{
    switch (kind) {
    case kPlotSpectrum2D:
    case kPlotChart:
    case kPlotMcLegend:
    case kPlotCategoryChart:
        zLog = !zLog;
        BuildColorScale();
        break;
    case kPlotIdentification:
        break;
    default:
        yLog = !yLog;
        scale.ToggleYLog();
        break;
    }
}

} // namespace zefo
