// Painting of one plot: its own 10000 x 10000 space over the frame, line width and text heights from the
// window's units, the axes, the content of its kind and the frame of the axis box; and the painter of
// one-dimensional data sets with their legend and the fit-quality box.
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "numerics/distribution2.h"
#include "platform/drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

namespace zefo {

namespace {

constexpr int kPlotUnits = 10000;
using palette::kBlack;
using palette::kWhite;
using palette::kLightRed;
using palette::kLightBlue;
constexpr Color kUncolouredPen{0, 0, 113};

// Curve colours by data-set index modulo 10.
constexpr std::array<Color, 10> kSetColors{{
    {255, 0, 0}, {0, 0, 255}, {0, 0, 0}, {32, 136, 32}, {128, 128, 128},
    {255, 167, 0}, {255, 0, 255}, {193, 7, 119}, {32, 168, 0}, {0, 0, 8},
}};
// Pen styles by data-set index modulo 5.
constexpr std::array<PenStyle, 5> kSetStyles{PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot,
                                             PenStyle::DashDotDot};

// Values below this do not exist on a logarithmic axis.
constexpr double kLogFloor = 1e-90;

int truncated(double v) { return static_cast<int>(v); }

// Plot units are far from the int limits; a coordinate computed from an unbounded fraction is kept inside
// them before it is truncated.
int toUnits(double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); }

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The pen and text colour of set i.
struct SetLook {
    Pen pen;
    Color text;
};

SetLook lookOf(const PlotDataSet& set, int i, bool colored, int w, Color savedText)
{
    if (set.reference)
        return {{kLightRed, 2 * w, PenStyle::Solid}, kLightRed};
    if (colored) {
        const Color c = kSetColors[static_cast<std::size_t>(i % 10)];
        return {{c, truncated(1.2 * w), kSetStyles[static_cast<std::size_t>(i % 5)]}, c};
    }
    return {{kUncolouredPen, w, PenStyle::Solid}, savedText};
}

bool drawn(const PlotDataSet& set)
{
    return set.shown && set.data && set.weight != kMissingValue && set.weight != 0.0;
}

} // namespace

// A data point in plot units, clamped to the axis box.
struct TMyPlot::MappedPoint {
    Point p;
    bool cut = false;       // below the floor of a logarithmic axis, or not a number
    bool clamped = false;   // lay outside the box and was moved onto its edge
    bool onEdge = false;    // lies on an edge of the box (after clamping)
    bool inside() const { return !cut && !clamped && !onEdge; }
};

TMyPlot::MappedPoint TMyPlot::mapPoint(double x, double y) const
{
    MappedPoint m;
    m.cut = (scale.xLog && !(x >= kLogFloor)) || (scale.yLog && !(y >= kLogFloor)) || std::isnan(x) ||
            std::isnan(y);
    const double fx = scale.XFractionUnclamped(x);
    const double fy = scale.YFractionUnclamped(y);
    const int xLow = std::min(axisBox.left, axisBox.right), xHigh = std::max(axisBox.left, axisBox.right);
    const int yLow = std::min(axisBox.bottom, axisBox.top), yHigh = std::max(axisBox.bottom, axisBox.top);
    const double rx = axisBox.left + (axisBox.right - axisBox.left) * fx;
    const double ry = axisBox.bottom + std::abs(axisBox.top - axisBox.bottom) * fy;
    int lx = std::isnan(fx) ? xLow : toUnits(rx);
    int ly = std::isnan(fy) ? yLow : toUnits(ry);
    if (lx < xLow || lx > xHigh || ly < yLow || ly > yHigh)
        m.clamped = true;
    lx = std::clamp(lx, xLow, xHigh);
    ly = std::clamp(ly, yLow, yHigh);
    // On an edge is where the value itself lies: a value a fraction of a unit inside the box that the
    // truncation puts on the edge (the lowest rate of a plot whose range starts at 0.99 of it) is a point
    // of the curve and is drawn.
    m.onEdge = (lx == xLow && !(rx > xLow)) || (lx == xHigh && !(rx < xHigh)) || (ly == yLow && !(ry > yLow)) ||
               (ly == yHigh && !(ry < yHigh));
    m.p = {lx, ly};
    return m;
}

void TMyPlot::Paint(Canvas& dc, int heightUnit, int lineUnit, bool skipBody, bool smallText,
                    const PlotPaintSettings& settings)
{
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.top - frame.bottom;
    if (!visible || frameWidth <= 0 || frameHeight <= 0)
        return;
    if (settings.printing)
        skipBody = false;

    // The frame's space (window units) becomes 10000 x 10000 plot units, origin at the frame's bottom left.
    dc.save();
    const Mapping window = dc.mapping();
    Mapping plotSpace;
    plotSpace.windowExt = {kPlotUnits * window.windowExt.cx, kPlotUnits * window.windowExt.cy};
    plotSpace.viewportExt = {frameWidth * window.viewportExt.cx, frameHeight * window.viewportExt.cy};
    plotSpace.viewportOrg = window.toDevice({frame.left, frame.bottom});
    dc.setMapping(plotSpace);
    m_plotMapping = plotSpace;

    const int sx = kPlotUnits / frameWidth;
    const int sy = kPlotUnits / frameHeight;
    lineWidth = truncated(lineUnit * sx * (smallText ? 6 : 10) * 0.1);
    fontUnit = truncated(static_cast<double>(heightUnit) * sy);
    // Axis titles, tick labels, labels, legend: tenths of the font unit.
    const std::array<int, 4> tenths = smallText ? std::array<int, 4>{6, 5, 5, 4} : std::array<int, 4>{9, 8, 7, 6};
    for (std::size_t i = 0; i < textStyles.size(); ++i)
        textStyles[i].height = tenths[i] * fontUnit / 10;
    dc.setFont(textStyles[1]);
    const int acw = dc.textMetrics().averageCharWidth;
    const int h0 = textStyles[0].height, h1 = textStyles[1].height;
    axisBox = {truncated(3 * lineWidth + h0 + 5.0 * acw * sx / sy), kPlotUnits - 4 * lineWidth,
               kPlotUnits - 3 * lineWidth, 6 * lineWidth + h0 + h1};
    // Room for five characters of y tick labels; wider ones ("1.000e+05", "-0.0024") would run under the
    // turned y title, so the box moves right for them (never beyond the middle).
    axisBox.left = std::max(axisBox.left, std::min(leftClearOfYTitle(dc), kPlotUnits / 2));

    if (displayMode != 0 && displayMode != 2 && zoomPending)
        ZoomToRubber(dc);
    if (settings.cursorReadOut)
        PaintCursorBox(dc);

    if (!skipBody) {
        const Point a = plotSpace.toDevice({axisBox.left, axisBox.top});
        const Point b = plotSpace.toDevice({axisBox.right, axisBox.bottom});
        boxOnDevice = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        m_dateLine = settings.dateLineOnDevice;
        PaintAxes(dc, settings.yTitleEscapement);
        // Peaks, spectra, charts and the live Monte Carlo cells have painters of their own;
        // every other kind holds data sets.
        switch (kind) {
        case kPlotPeakSearch:
        case kPlotIdentification:
        case 26:
        case 27:
        case 28:
            if (displayMode >= 0)
                PaintMonteCarloCells(dc);
            else if (kind == kPlotPeakSearch || kind == kPlotIdentification)
                PaintPeaks2D(dc, settings);
            else {   // a Monte Carlo window before its first run: its scale and what to do
                PaintPeaks2D(dc, settings);
                PaintRunHint(dc);
            }
            break;
        case kPlotSpectrum2D:
            PaintSpectrum2D(dc);
            PaintPeakOutlines(dc, settings);
            break;
        case kPlotChart:
        case kPlotCategoryChart:
            PaintChart(dc, settings);
            break;
        case kPlotMcLegend:
        case 30:
            if (displayMode >= 0)
                PaintMonteCarloCells(dc);
            else
                PaintRunHint(dc);
            break;
        default:
            PaintDataSets(dc, settings.printing);
            break;
        }
        PaintContour(dc);
        dc.setPen({kBlack, lineWidth, PenStyle::Solid});
        const Point corners[] = {{axisBox.left, axisBox.bottom}, {axisBox.right, axisBox.bottom},
                                 {axisBox.right, axisBox.top}, {axisBox.left, axisBox.top},
                                 {axisBox.left, axisBox.bottom}};
        dc.drawPolyline(corners);
    }
    dc.restore();
}

void TMyPlot::flushPolyline(Canvas& dc)
{
    if (m_polyline.size() >= 2) {
        dc.drawPolyline(m_polyline);
        for (std::size_t i = 1; i < m_polyline.size(); ++i)
            m_curveInk.emplace_back(m_polyline[i - 1], m_polyline[i]);
    }
    if (!m_polyline.empty())
        m_polyline.erase(m_polyline.begin(), m_polyline.end() - 1);   // the last point starts the next run
}

void TMyPlot::PaintDataSets(Canvas& dc, bool printing)
{
    dc.save();
    const Color savedText = dc.state().textColor;
    int w = lineWidth / 4 + 1;
    if (printing)
        w = truncated(1.2 * w);
    w *= lineWidthFactor;
    dc.setFont(textStyles[3]);
    const int e = std::max(1, dc.textExtent("XXXXXXXXXX").cx / 10);
    const int f = std::abs(textStyles[3].height);

    m_curveInk.clear();
    int widest = 0;
    for (std::size_t k = 0; k < dataSets.size(); ++k) {
        PlotDataSet& set = dataSets[k];
        if (!drawn(set))
            continue;
        const int i = static_cast<int>(k);
        // Measured as the label is laid out, so that the widest one fits the legend it sizes.
        widest = std::max(widest, LabelWidth(dc, set.name, textStyles[3]) / e - EstimateLabelWidth(set.name));
        const SetLook look = lookOf(set, i, colored, w, savedText);
        dc.setPen(look.pen);
        dc.setTextColor(look.text);
        const bool verticalErrors = set.yError && errorBars;
        const bool horizontalErrors = set.xError && errorBars;

        if (curveMode >= 1 && curveMode <= 3)
            paintInterpolatedCurve(dc, set);
        if (markers || curveMode == 0 || verticalErrors || horizontalErrors)
            paintPoints(dc, set, i, verticalErrors, horizontalErrors);
        if (curveMode == 4)
            paintHorizontalHistogram(dc, set);
        else if (curveMode == 5)
            paintVerticalHistogram(dc, set);
    }
    paintLegend(dc, widest, e, f, w, printing);
    if (chi2.nearBestPoints != 0)
        paintChi2Box(dc, e, f);
    dc.restore();
}

void TMyPlot::paintInterpolatedCurve(Canvas& dc, PlotDataSet& set)
{
    distribution2& data = *set.data;
    const double start = std::max(scale.XLow(), data.Low());
    const double end = std::min(scale.XHigh(), data.High());
    const int steps = std::max(100, 2 * data.GetNumberOfBins());
    double step = (end - start) / steps;
    if (step == 0.0)
        step = 0.1;
    const int order = curveMode + 1;
    const bool logFlag = yLog && curveMode != 3;
    const auto valueAt = [&](double x) {
        return kind == kPlotDistributions2 ? data.InterpolateAt(x, order, logFlag, false)
                                           : data.Interpolate(x, order, logFlag);
    };

    m_polyline.clear();
    for (int k = 0; k <= steps; ++k) {
        const double x = start + k * step;
        if (x > end)
            break;
        const MappedPoint m = mapPoint(x, valueAt(x) * set.weight);
        if (k > 0 && m.inside()) {
            m_polyline.push_back(m.p);
        } else {
            flushPolyline(dc);
            m_polyline.assign(1, m.p);
        }
    }
    flushPolyline(dc);
    m_polyline.clear();
}

void TMyPlot::paintPoints(Canvas& dc, PlotDataSet& set, int index, bool verticalErrors, bool horizontalErrors)
{
    const distribution2& data = *set.data;
    const int n = data.GetNumberOfBins();
    const Pen pen = dc.pen();
    const Brush fill{verticalErrors ? kWhite : kSetColors[static_cast<std::size_t>(index % 10)], BrushStyle::Solid};
    const int half = (verticalErrors ? 3 : 2) * lineWidth;
    const auto errorAt = [](const std::unique_ptr<distribution>& errors, int j) {
        return errors && j <= errors->GetNumberOfBins() ? errors->GetBin(j) : 0.0;
    };

    m_polyline.clear();
    bool previousInside = false;
    for (int j = 0; j <= n; ++j) {
        const double y = data.GetBin(j);
        if (y == kMissingValue) {
            flushPolyline(dc);
            m_polyline.clear();
            previousInside = false;
            continue;
        }
        const double x = data.GetGridX(j);
        const double value = y * set.weight;
        const MappedPoint m = mapPoint(x, value);
        const bool inside = m.inside();
        if (curveMode == 0) {
            if (previousInside && !m.cut && (inside || m.onEdge)) {
                m_polyline.push_back(m.p);
            } else {
                flushPolyline(dc);
                m_polyline.assign(1, m.p);
            }
        }
        previousInside = inside;
        if (!inside || !(markers || verticalErrors || horizontalErrors))
            continue;

        flushPolyline(dc);   // keeps the order of the drawing: the line to this point, then its marks
        if (markers || verticalErrors) {
            dc.setBrush(fill);
            dc.drawRectangle({m.p.x - half, m.p.y + half, m.p.x + half, m.p.y - half});
            m_curveInk.emplace_back(Point{m.p.x - half, m.p.y - half}, Point{m.p.x + half, m.p.y + half});
            m_curveInk.emplace_back(Point{m.p.x - half, m.p.y + half}, Point{m.p.x + half, m.p.y - half});
        }
        if (const double ex = errorAt(set.xError, j); horizontalErrors && ex > 0.0) {
            const int left = mapPoint(x - ex, value).p.x, right = mapPoint(x + ex, value).p.x;
            dc.setPen(pen);
            dc.drawLine({left, m.p.y}, {right, m.p.y});
            dc.drawLine({left, m.p.y - 3}, {left, m.p.y + 3});
            dc.drawLine({right, m.p.y - 3}, {right, m.p.y + 3});
        }
        if (const double ey = errorAt(set.yError, j); verticalErrors && ey > 0.0) {
            const int top = mapPoint(x, value + ey).p.y, bottom = mapPoint(x, value - ey).p.y;
            dc.setPen(pen);
            dc.drawLine({m.p.x, top}, {m.p.x, bottom});
            dc.drawLine({m.p.x - 3, top}, {m.p.x + 3, top});
            dc.drawLine({m.p.x - 3, bottom}, {m.p.x + 3, bottom});
        }
    }
    flushPolyline(dc);
    m_polyline.clear();
}

namespace {

// The unclamped plot-unit coordinate of a fraction of the axis from origin over extent; a value without a
// place (log of 0) lies far below the axis.
double unitsOf(double fraction, int origin, int extent)
{
    if (std::isnan(fraction) || fraction < -1e4)
        return origin - 1e8 * (extent < 0 ? -1 : 1);
    return origin + extent * std::min(fraction, 1e4);
}

// Draws the part of a segment inside [low, high] along its running coordinate, and notes it in ink;
// nothing when that part has no length.
template <class MakePoint>
void clippedSegment(Canvas& dc, double from, double to, int low, int high, MakePoint point,
                    std::vector<std::pair<Point, Point>>& ink)
{
    const int a = toUnits(std::clamp(from, double(low), double(high)));
    const int b = toUnits(std::clamp(to, double(low), double(high)));
    if (a != b) {
        dc.drawLine(point(a), point(b));
        ink.emplace_back(point(a), point(b));
    }
}

// Whether the segment from a to b meets the rectangle r (corners in either order): an end inside it, or a
// crossing of one of its edges.
bool segmentMeets(Point a, Point b, const Rect& r)
{
    const double left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const double bottom = std::min(r.top, r.bottom), top = std::max(r.top, r.bottom);
    // Liang-Barsky: the part of the segment's parameter range inside each pair of edges.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const auto clip = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return clip(-dx, a.x - left) && clip(dx, right - a.x) && clip(-dy, a.y - bottom) && clip(dy, top - a.y);
}

} // namespace

void TMyPlot::paintHorizontalHistogram(Canvas& dc, const PlotDataSet& set)
{
    const distribution2& data = *set.data;
    const int n = data.GetNumberOfBins();
    const int left = std::min(axisBox.left, axisBox.right), right = std::max(axisBox.left, axisBox.right);
    const int bottom = std::min(axisBox.bottom, axisBox.top), top = std::max(axisBox.bottom, axisBox.top);
    const auto xUnits = [&](double x) {
        return unitsOf(scale.XFractionUnclamped(x), axisBox.left, axisBox.right - axisBox.left);
    };
    const auto yUnits = [&](double y) { return unitsOf(scale.YFractionUnclamped(y), bottom, top - bottom); };
    // A missing value stands one plot unit above the box's bottom edge.
    double missing = LogicalToYUnclamped(bottom + 1);
    if (scale.yLog)
        missing = std::pow(10.0, missing);
    missing /= set.weight;
    const auto valueOf = [&](int j) {
        const double v = data.GetBin(j);
        return v == kMissingValue ? missing : v;
    };

    for (int j = 0; j <= n; ++j) {
        const double x = data.GetGridX(j);
        const double v = valueOf(j);
        double leftHalf = j > 0 ? (x - data.GetGridX(j - 1)) / 2 : 0.0;
        double rightHalf = j < n ? (data.GetGridX(j + 1) - x) / 2 : 0.0;
        if (j == 0)
            leftHalf = rightHalf;
        if (j == n)
            rightHalf = leftHalf;
        const double previous = j > 0 ? valueOf(j - 1) : v;

        const double edge = xUnits(x - leftHalf);
        if (edge >= left && edge <= right) {
            const int lx = toUnits(edge);
            clippedSegment(dc, yUnits(previous * set.weight), yUnits(v * set.weight), bottom, top,
                           [lx](int ly) { return Point{lx, ly}; }, m_curveInk);
        }
        const double height = yUnits(v * set.weight);
        if (height >= bottom && height <= top) {
            const int ly = toUnits(height);
            clippedSegment(dc, xUnits(x - leftHalf), xUnits(x + rightHalf), left, right,
                           [ly](int lx) { return Point{lx, ly}; }, m_curveInk);
        }
    }
}

void TMyPlot::paintVerticalHistogram(Canvas& dc, const PlotDataSet& set)
{
    const distribution2& data = *set.data;
    const int n = data.GetNumberOfBins();
    const int left = std::min(axisBox.left, axisBox.right), right = std::max(axisBox.left, axisBox.right);
    const int bottom = std::min(axisBox.bottom, axisBox.top), top = std::max(axisBox.bottom, axisBox.top);
    const auto xUnits = [&](double x) {
        return unitsOf(scale.XFractionUnclamped(x), axisBox.left, axisBox.right - axisBox.left);
    };
    const auto yUnits = [&](double y) { return unitsOf(scale.YFractionUnclamped(y), bottom, top - bottom); };
    // A missing x stands one plot unit right of the box's left edge.
    double missing = LogicalToXUnclamped(left + 1);
    if (scale.xLog)
        missing = std::pow(10.0, missing);
    const auto xOf = [&](int j) {
        const double x = data.GetGridX(j);
        return x == kMissingValue ? missing : x;
    };

    for (int j = 0; j <= n; ++j) {
        const double x = xOf(j);
        const double v = data.GetBin(j);
        double lowerHalf = j > 0 ? (v - data.GetBin(j - 1)) / 2 : 0.0;
        double upperHalf = j < n ? (data.GetBin(j + 1) - v) / 2 : 0.0;
        if (j == 0)
            lowerHalf = upperHalf;
        if (j == n)
            upperHalf = lowerHalf;
        const double bandLow = (v - lowerHalf) * set.weight, bandHigh = (v + upperHalf) * set.weight;
        const double previousX = j > 0 ? xOf(j - 1) : x;

        const double low = yUnits(bandLow);
        if (low >= bottom && low <= top) {
            const int ly = toUnits(low);
            clippedSegment(dc, xUnits(previousX), xUnits(x), left, right, [ly](int lx) { return Point{lx, ly}; },
                           m_curveInk);
        }
        const double position = xUnits(x);
        if (position >= left && position <= right) {
            const int lx = toUnits(position);
            clippedSegment(dc, low, yUnits(bandHigh), bottom, top, [lx](int ly) { return Point{lx, ly}; },
                           m_curveInk);
        }
    }
}

void TMyPlot::paintLegend(Canvas& dc, int widestLabel, int e, int f, int penWidth, bool printing)
{
    if (legendMode != 0 && legendMode != 1)
        return;
    const Rect& box = axisBox;
    const int boxWidth = std::abs(box.right - box.left);
    int shown = 0;
    for (const PlotDataSet& set : dataSets)
        shown += set.shown ? 1 : 0;

    // One column of the classic width while the entries fit the box. Entries that do not fit its height
    // wrap into more columns side by side (leftwards), each as wide as its texts; when even those do not
    // fit its width (thirty fragments in a quarter of a window) the legend's text gets smaller, down to
    // half its size, so that no entry is cut off at the box's edge or left out.
    Font font = textStyles[3];
    int columns = 1, rows = shown, step = 0, W = 0;
    const auto layOut = [&](int top) {
        for (const double shrink : {1.0, 0.85, 0.7, 0.6, 0.5}) {
            if (legendMode != 1)
                break;   // labels above the curves: no box to lay out
            font = textStyles[3];
            font.height = static_cast<int>(font.height * shrink);
            font.width = static_cast<int>(font.width * shrink);
            dc.setFont(font);
            e = std::max(1, dc.textExtent("XXXXXXXXXX").cx / 10);
            f = std::max(1, std::abs(font.height));
            int widestText = 0;
            for (const PlotDataSet& set : dataSets)
                if (set.shown)
                    widestText = std::max(widestText, LabelWidth(dc, set.name, font));
            const int rowsThatFit = std::max(1, (top - box.bottom - 45) / f);   // the last entry ends above the box
            columns = std::max(1, (shown + rowsThatFit - 1) / rowsThatFit);
            rows = std::max(1, (shown + columns - 1) / columns);
            const int classic = shrink == 1.0 && columns == 1 ? truncated((widestLabel + 3 + 5.2) * e) : 0;
            step = std::max(classic, widestText + 5 * e);
            W = step * columns;
            if (W <= boxWidth - 14)   // the box less the legend's margin and border
                break;
        }
    };
    // The legend hangs from the box's top, below the window's select button in the top right corner, and
    // below the plot's title where the title's lines reach over to it.
    int top = box.top - 15;
    if (selectButtonSide > 0 && dc.mapping().scaleY() != 0.0)
        top = std::min(top, box.top - static_cast<int>((selectButtonSide + 4) / std::fabs(dc.mapping().scaleY())));
    layOut(top);
    // The legend ends its margin inside the box's right edge and holds its texts whole: each entry's text
    // ends one character width before its column's right end (4 e of line before it, 1 e after).
    constexpr int kMargin = 10;
    if (legendMode == 1 && m_titleReach.right > box.right - kMargin - std::min(W, boxWidth - kMargin - 4) &&
        m_titleReach.bottom - 15 < top) {
        top = m_titleReach.bottom - 15;
        layOut(top);
    }
    W = std::min(W, boxWidth - kMargin - 4);
    step = W / columns;
    const Rect legend{box.right - kMargin - W, top, box.right - kMargin, top - rows * f - 25};
    const Color savedText = dc.state().textColor;
    if (legendMode == 1) {
        dc.setPen({kLightBlue, 1, PenStyle::Solid});
        dc.setBrush({kWhite, BrushStyle::Solid});
        dc.drawRectangle(legend);
    }

    int entry = 0;
    // The labels written at curves so far (plot units), after what they keep clear of: the plot's title in
    // the box's top left corner and the window's select button in its top right one.
    std::vector<Rect> labelCells;
    if (legendMode == 0) {
        if (m_titleReach.right > m_titleReach.left)
            labelCells.push_back(m_titleReach);
        const Mapping& mapping = dc.mapping();
        if (selectButtonSide > 0 && mapping.scaleX() != 0.0 && mapping.scaleY() != 0.0) {
            const int side = selectButtonSide + 4;
            labelCells.push_back({box.right - static_cast<int>(side / std::fabs(mapping.scaleX())), box.top,
                                  box.right, box.top - static_cast<int>(side / std::fabs(mapping.scaleY()))});
        }
    }
    for (std::size_t k = 0; k < dataSets.size(); ++k) {
        PlotDataSet& set = dataSets[k];
        if (!set.shown || !set.data || set.weight == kMissingValue)
            continue;
        const SetLook look = lookOf(set, static_cast<int>(k), colored, penWidth, savedText);
        dc.setPen(look.pen);
        dc.setTextColor(printing ? kBlack : look.text);
        if (legendMode == 1) {
            const int left = legend.left + (entry / rows) * step;
            const int y = legend.top - (entry % rows) * f - 30;
            const int lineY = y - f / 2;
            dc.drawLine({left + e / 2, lineY}, {left + e / 2 + 3 * e, lineY});
            DrawLabelledBox(dc, left + 4 * e, y, set.name, font, kLabelLeft, kClipWholeLabel, &box);
            ++entry;
            continue;
        }
        // A label centred above the curve's maximum. Curves that peak at one place (the methods of one
        // chain) would have their labels written over one another and over the curves there: a label takes
        // the place nearest its maximum (rows above it first, then beside and below it) where it meets
        // neither a label already written nor a line of the curves drawn; where none lies near, the nearest
        // place that is only free of labels.
        distribution2& data = *set.data;
        const int peak = data.ArgMax();
        const double maximum = data.GetBin(peak) * set.weight;
        const MappedPoint m = mapPoint(data.GetGridX(peak), maximum);
        const int height = std::abs(textStyles[3].height);
        const int boxBottom = std::min(box.bottom, box.top), boxTop = std::max(box.bottom, box.top);
        const int boxLeft = std::min(box.left, box.right), boxRight = std::max(box.left, box.right);
        if (m.cut || m.p.y <= boxBottom + 2)
            continue;
        const int width = LabelWidth(dc, set.name, textStyles[3]);
        if (const std::optional<Rect> cell =
                labelPlace(m.p, width, height, {boxLeft, boxTop, boxRight, boxBottom}, labelCells)) {
            labelCells.push_back(*cell);
            DrawLabelledBox(dc, cell->left + width / 2, cell->top, set.name, textStyles[3], kLabelCentre,
                            kClipWholeLabel, &box);
        }
    }
}

std::optional<Rect> TMyPlot::labelPlace(Point peak, int width, int height, const Rect& box,
                                        const std::vector<Rect>& written) const
{
    // The places tried: rows of the label's height (and a gap) from just above the maximum up and from
    // just below it down, the label centred on the maximum or moved aside by steps of a quarter of its
    // width; the nearest first, a row above before one below at the same distance.
    const int rowStep = height + 2, columnStep = std::max(width / 4, height);
    constexpr int kRows = 8, kColumns = 8;
    struct Place {
        Rect cell;
        long long distance;
        int below, aside;
    };
    std::vector<Place> places;
    for (int row = -kRows; row <= kRows; ++row)
        for (int column = -kColumns; column <= kColumns; ++column) {
            const int top = row >= 0 ? peak.y + height + 2 + row * rowStep : peak.y - 2 + (row + 1) * rowStep;
            const int centre = peak.x + column * columnStep;
            const Rect cell{centre - width / 2, top, centre + width - width / 2, top - height};
            if (cell.left < box.left || cell.right > box.right || cell.top > box.top || cell.bottom < box.bottom)
                continue;
            const long long dx = std::max({0, cell.left - peak.x, peak.x - cell.right});
            const long long dy = std::max({0, cell.bottom - peak.y, peak.y - cell.top});
            places.push_back({cell, dx * dx + dy * dy, row < 0 ? 1 : 0, std::abs(column)});
        }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.distance, a.below, a.aside) < std::tie(b.distance, b.below, b.aside);
    });
    const auto meetsLabel = [&](const Rect& c) {
        return std::any_of(written.begin(), written.end(), [&](const Rect& o) {
            return c.left < o.right && o.left < c.right && c.bottom < o.top && o.bottom < c.top;
        });
    };
    // Only the lines near the maximum can meet a place.
    const Rect reach{peak.x - kColumns * columnStep - width, peak.y + (kRows + 2) * rowStep,
                     peak.x + kColumns * columnStep + width, peak.y - (kRows + 2) * rowStep};
    std::vector<std::pair<Point, Point>> near;
    for (const auto& [a, b] : m_curveInk)
        if (segmentMeets(a, b, reach))
            near.emplace_back(a, b);
    // A line's pen has a width, and a label that only touches it is hard to read.
    const int gap = std::max(lineWidth, height / 8);
    const auto meetsCurve = [&](const Rect& c) {
        const Rect margin{c.left - gap, c.top + gap, c.right + gap, c.bottom - gap};
        return std::any_of(near.begin(), near.end(),
                           [&](const auto& s) { return segmentMeets(s.first, s.second, margin); });
    };
    for (const Place& p : places)
        if (!meetsLabel(p.cell) && !meetsCurve(p.cell))
            return p.cell;
    for (const Place& p : places)
        if (!meetsLabel(p.cell))
            return p.cell;
    return std::nullopt;
}

void TMyPlot::paintChi2Box(Canvas& dc, int e, int f)
{
    const int right = axisBox.right, top = axisBox.top;
    const int t = 30 * e + 8;
    const int u = (2 * right - t - 1) / 2;
    dc.setPen({kBlack, 1, PenStyle::Solid});
    dc.setBrush({kWhite, BrushStyle::Null});
    dc.drawRectangle({right - t, top + 5 * f + 2, right - 1, top + 2});
    dc.drawRectangle({right - t, top + 4 * f + 2, right - 1, top + 3 * f + 2});
    dc.drawLine({u, top + 2}, {u, top + 4 * f + 2});

    const Font& font = textStyles[3];
    const auto text = [&](int x, int y, const std::string& s, int alignment) {
        DrawLabelledBox(dc, x, y, s, font, alignment, kClipNone, nullptr);
    };
    dc.setTextColor(kBlack);
    text(u, top + 5 * f + 2, chi2.title.empty() ? " " : chi2.title, kLabelCentre);

    dc.setTextColor(kLightBlue);
    text((right - t + u) / 2, top + 4 * f + 2, "this plot", kLabelCentre);
    text(right - t + 3, top + 3 * f + 2, formatted("N = %d", chi2.points), kLabelLeft);
    text(right - t + 3, top + 2 * f + 1, formatted("Chi2 = %7.2e", chi2.chi2), kLabelLeft);
    text(right - t + 3, top + f + 4, formatted("LoD = %8.3e", chi2.detectionLimit), kLabelLeft);

    dc.setTextColor(kLightRed);
    text((u + right - 1) / 2, top + 4 * f + 2, "almost", kLabelCentre);
    text(u + 3, top + 3 * f + 3, formatted("N = %d", chi2.nearBestPoints), kLabelLeft);
    text(u + 3, top + 2 * f + 2, formatted("Chi2 = %7.2e", chi2.nearBestChi2), kLabelLeft);
    text(u + 3, top + f + 4, formatted("LoD = %8.3e", chi2.nearBestDetectionLimit), kLabelLeft);
}

} // namespace zefo
