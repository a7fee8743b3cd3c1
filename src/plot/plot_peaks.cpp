// Two-dimensional peaks: identification peaks of the calculated fragments, the value drawn for them, their
// painting as level-coloured sigma ellipses or as a pixel map of summed peak shapes, their labels; and the
// projection of two-dimensional content onto a distribution.
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "options/mechanism_mask.h"
#include "numerics/Contour.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/drawing.h"
#include "plot/two_dimensional.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zefo {

namespace {

using palette::kBlack;
using palette::kWhite;

// Ellipse s of a peak is coloured by its value divided by these (s = 1..4).
constexpr double kSigmaDivisor[4] = {1.0, 2.0, 10.0, 100.0};

bool isPeakKind(int kind) { return kind == kPlotPeakSearch || kind == kPlotIdentification || kind == 26 || kind == 27 || kind == 28; }

void setZMinimaFrom(TMyPlot& plot, double smallest, double threshold)
{
    plot.zMinimumLog = smallest / 1.1 > threshold ? smallest / 1.1 : threshold;
    plot.zMinimumLin = smallest > threshold ? smallest : threshold;
}

std::uint32_t argbOf(Color c) { return 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

} // namespace

int PeakReactionTag(const Ccalc& fragment, const IdentificationPeakContext& context)
{
    int tag = context.selectedMechanisms;
    if (tag == 1 && !context.abrasionFissionSelected)
        tag = -1;
    if (context.reactionMode == 0 || context.reactionMode == 2)
        tag = -2;
    const int mechanism = fragment.GetMechanism();
    if (context.reactionMode == 1 && mechanism > 8)
        tag = 2;
    if (tag > 0)
        tag = mechanism + 100;
    if (fragment.IsBeam())
        tag = 777;
    return tag;
}

int TMyPlot::AttachNuclidePeaks(int n, const double* xMeans, const double* xSigmas, const double* yMeans,
                                const double* ySigmas, const Ccalc* const* store,
                                const IdentificationPeakContext& context)
{
    valueBlock = -1;
    ClearData();
    kind = kPlotIdentification;
    pixelMapImage.valid = false;
    double smallest = 1e50;
    for (int j = 0; j < n && store; ++j) {
        const Ccalc* fragment = store[j];
        if (!fragment || (context.passes && !context.passes(*fragment)))
            continue;
        PlotPeak peak;
        peak.xMean = xMeans[j];
        peak.xSigma = xSigmas[j];
        peak.yMean = yMeans[j];
        peak.ySigma = ySigmas[j];
        peak.fragment = std::make_unique<Ccalc>(*fragment);
        peak.rate = fragment->GetValueCount() > 0 ? fragment->GetValue(0) : 0.0;
        if (!context.isomerListEmpty && peak.rate > 1e-99) {
            if (context.isomerSum)
                peak.isomerRate = peak.rate * context.isomerSum(*fragment);
            peak.totalRate = context.isomerGammaFactor * peak.rate + peak.isomerRate;
        }
        peak.value = peak.rate;
        const int tag = PeakReactionTag(*fragment, context);
        peak.longName = fragment->Name(2 * context.chargeStateDisplay + 10, 0, tag);
        peak.shortName = fragment->Name(2 * context.chargeStateDisplay, 0, tag);
        peak.good = true;
        smallest = std::min(smallest, peak.value);
        peaks.push_back(std::move(peak));
    }
    if (peaks.size() > 50)
        peakLabels = false;
    setZMinimaFrom(*this, smallest, context.plotThreshold);
    levelColors.emplace();
    BuildColorScale();
    colored = true;
    return 1;
}

IdentificationPeakContext IdentificationPeakContextOf(const Options& options, const Creglage* selectedFragment,
                                                      const CalculatedFragmentStore& store)
{
    IdentificationPeakContext context;
    const int reaction = options.option.Plots_Reaction;
    const int mechanism = options.option.Mechanism_Reaction;
    // Only the selected fragment's charge-state combination when the plot selects, and only the current
    // mechanism when reactions are not shown apart.
    context.passes = [reaction, mechanism, selectedFragment](const Ccalc& f) {
        return (reaction != 0 || f.GetMechanism() == mechanism) &&
               (!selectedFragment || f.SameChargeStateTable(*selectedFragment, 0));
    };
    context.isomerSum = [&store](const Ccalc& f) {
        const int i = FindStoredIsomer(store, f);
        return i >= 0 ? store.isomers[static_cast<std::size_t>(i)]->SumOfStateValues() : 0.0;
    };
    context.isomerListEmpty = store.isomers.empty();
    context.plotThreshold = options.plotDetectors.threshold;
    context.chargeStateDisplay = options.option.Display_ChargeState;
    context.reactionMode = reaction;
    context.selectedMechanisms = CountSelectedMechanisms(options.MechanismMask);
    context.abrasionFissionSelected = IsAbrasionFissionSelected(options.MechanismMask);
    return context;
}

void TMyPlot::SelectPeakValue(int index, double plotThreshold)
{
    peakValueIndex = index;
    double smallest = 1e50;
    for (PlotPeak& p : peaks) {
        p.value = index == 1 ? p.isomerRate : index == 2 ? p.totalRate : p.rate;
        if (p.value > 0.0)
            smallest = std::min(smallest, p.value);
    }
    setZMinimaFrom(*this, smallest, plotThreshold);
    pixelMapImage.valid = false;
    if (displayMode == 1 && mcPlotSource)
        rangesChanged = true;   // the Monte Carlo source takes the weight index when it runs
    else
        BuildColorScale();
}

bool TMyPlot::PixelMapPending() const
{
    if (!pixelMap || !isPeakKind(kind) || displayMode >= 0 || !levelColors)
        return false;
    const PeakPixelMap& m = pixelMapImage;
    return !m.valid || !(m.mapping == m_plotMapping) || !(m.deviceBox == boxOnDevice) || !(m.scale == scale);
}

int TMyPlot::ComputePixelMap(double plotThreshold, const std::function<bool()>& escape)
{
    PeakPixelMap& m = pixelMapImage;
    m.mapping = m_plotMapping;
    m.deviceBox = boxOnDevice;
    m.scale = scale;
    m.valid = true;
    m.stopped = false;
    m.rowsDone = 0;
    // The inner box: 4 plot units inside the axis box.
    const Point a = m_plotMapping.toDevice({axisBox.left + 4, axisBox.top - 4});
    const Point b = m_plotMapping.toDevice({axisBox.right - 4, axisBox.bottom + 4});
    m.origin = {std::min(a.x, b.x), std::min(a.y, b.y)};
    m.width = std::abs(b.x - a.x) + 1;
    m.height = std::abs(b.y - a.y) + 1;
    m.argb.assign(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height), 0u);
    if (!levelColors)
        return 0;

    struct Shape {
        double x, y, a, b, c, d, L;
    };
    // A peak's terms along the row being computed: b dy^2 and L - d dy^2.
    struct RowShape {
        double x, a, c, rowB, rowL;
    };
    std::vector<Shape> shapes;
    shapes.reserve(peaks.size());
    std::vector<RowShape> active;
    active.reserve(peaks.size());
    for (const PlotPeak& p : peaks) {
        if (!p.good || !(p.xSigma > 0.0) || !(p.ySigma > 0.0) || !(p.value > 0.0))
            continue;
        const double c = 1.0 / (2.2 * p.xSigma), d = 1.0 / (2.2 * p.ySigma);
        shapes.push_back({p.xMean, p.yMean, 1.0 / (p.xSigma * p.xSigma), 1.0 / (p.ySigma * p.ySigma), c * c, d * d,
                          std::log(p.value)});
    }
    const double floor = std::trunc(std::log10(plotThreshold));
    const LevelTable& levels = (*levelColors)[1];
    const LevelTable& fills = colored ? (*levelColors)[1] : (*levelColors)[3];
    std::array<std::uint32_t, kLevelCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = argbOf(fills[i].color);
    const double ln10 = std::log(10.0);
    // The data x of every column, once.
    std::vector<double> columnX(static_cast<std::size_t>(m.width));
    for (int i = 0; i < m.width; ++i) {
        const double v = LogicalToXUnclamped(m_plotMapping.toLogical({m.origin.x + i, m.origin.y}).x);
        columnX[static_cast<std::size_t>(i)] = scale.xLog ? std::pow(10.0, v) : v;
    }
    for (int row = 0; row < m.height; ++row) {
        const int deviceY = m.origin.y + m.height - 1 - row;   // bottom up
        const double v = LogicalToYUnclamped(m_plotMapping.toLogical({m.origin.x, deviceY}).y);
        const double y = scale.yLog ? std::pow(10.0, v) : v;
        std::uint32_t* out = m.argb.data() + static_cast<std::size_t>(m.height - 1 - row) * static_cast<std::size_t>(m.width);
        // Only the peaks whose ellipse reaches this row take part in it.
        active.clear();
        for (const Shape& s : shapes) {
            const double dy = y - s.y;
            if (s.b * dy * dy <= 1.0)
                active.push_back({s.x, s.a, s.c, s.b * dy * dy, s.L - s.d * dy * dy});
        }
        for (int i = 0; i < m.width && !active.empty(); ++i) {
            const double x = columnX[static_cast<std::size_t>(i)];
            double shade = floor - 1.0;
            for (const RowShape& s : active) {
                const double dx = x - s.x;
                if (s.a * dx * dx + s.rowB <= 1.0)
                    shade = std::max(shade, (s.rowL - s.c * dx * dx) / ln10);
            }
            if (shade >= floor) {
                const int level = std::clamp(HighestLevelExceeded(levels, shade), 0, 15);
                out[i] = words[static_cast<std::size_t>(level)];
            }
        }
        m.rowsDone = row + 1;
        if (escape && escape()) {
            m.stopped = true;
            break;
        }
    }
    return m.rowsDone;
}

void TMyPlot::PaintPeaks2D(Canvas& dc, const PlotPaintSettings& settings)
{
    PaintZLegend(dc);
    if (!levelColors)
        return;
    const auto& tables = *levelColors;
    if (pixelMap) {
        if (settings.printing && PixelMapPending()) {
            // A page has its own pixels: its map is made here (a printout is no paint event) and the
            // screen's map is kept for the window.
            PeakPixelMap screen = std::move(pixelMapImage);
            ComputePixelMap(settings.plotThreshold, [] { return CheckEscapeBreak(); });
            dc.drawPixels(pixelMapImage.origin, pixelMapImage.width, pixelMapImage.height, pixelMapImage.argb);
            pixelMapImage = std::move(screen);
        } else if (pixelMapImage.valid && !PixelMapPending() && pixelMapImage.width > 0) {
            dc.drawPixels(pixelMapImage.origin, pixelMapImage.width, pixelMapImage.height, pixelMapImage.argb);
        }
    } else {
        const double zMinimum = GetZMinimum();
        dc.save();
        for (const PlotPeak& p : peaks) {
            if (p.value < zMinimum || p.xMean == kMissingValue || p.yMean == kMissingValue || !p.good)
                continue;
            for (int s = std::clamp(ellipseLevels, 1, 4); s >= 1; --s) {
                const Point a{XToLogical(p.xMean - s * p.xSigma), YToLogical(p.yMean - s * p.ySigma)};
                const Point b{XToLogical(p.xMean + s * p.xSigma), YToLogical(p.yMean + s * p.ySigma)};
                const int level = HighestLevelExceeded(tables[0], p.value / kSigmaDivisor[s - 1]);
                if (level < 0)
                    continue;
                const Color c = (colored ? tables[0] : tables[2])[static_cast<std::size_t>(level)].color;
                dc.setPen({c, 1, PenStyle::Solid});
                dc.setBrush(filledEllipses ? Brush{c, BrushStyle::Solid} : Brush{c, BrushStyle::Null});
                dc.drawEllipse({std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)});
            }
        }
        dc.restore();
    }
    PaintPeakLabels(dc, settings);
}

void TMyPlot::PaintPeakOutlines(Canvas& dc, const PlotPaintSettings& settings)
{
    if (peaks.empty())
        return;
    dc.save();
    dc.setPen({kBlack, lineWidth, PenStyle::Solid});
    dc.setBrush(Brush{kBlack, BrushStyle::Null});
    for (const PlotPeak& p : peaks) {
        if (!p.good || p.xMean == kMissingValue || p.yMean == kMissingValue)
            continue;
        const Point a{XToLogical(p.xMean - 3 * p.xSigma), YToLogical(p.yMean - 3 * p.ySigma)};
        const Point b{XToLogical(p.xMean + 3 * p.xSigma), YToLogical(p.yMean + 3 * p.ySigma)};
        dc.drawEllipse({std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)});
    }
    dc.restore();
    PaintPeakLabels(dc, settings);
}

void TMyPlot::PaintPeakLabels(Canvas& dc, const PlotPaintSettings& settings)
{
    // Monte Carlo transmission plots label their isotopes from their event sums, not from peaks; a
    // spectrum labels only the peaks drawn over it.
    if (!peakLabels || (kind == kPlotSpectrum2D && peaks.empty()) || kind == 28)
        return;
    dc.save();
    const Font font = textStyles[2];
    dc.setFont(font);
    const int half = dc.textMetrics().height / 2;
    dc.setBackgroundTransparent(true);
    const double zMinimum = GetZMinimum();
    const bool powers = settings.printing && colored && settings.elementPowers && kind != kPlotPeakSearch;
    static constexpr Point kShadow[8] = {{8, 0}, {-8, 0}, {0, -8}, {0, 8}, {16, 0}, {-16, 0}, {0, -16}, {0, 16}};
    // Peaks on top of each other (nuclei that one detector does not tell apart) would write their labels
    // over one another, and only the last would be read: a label that meets one already written moves a
    // line down or up, alternately, to the nearest free place.
    const int lineHeight = 2 * half + 16;
    std::vector<Rect> written;
    written.reserve(peaks.size());
    const auto meets = [&written](const Rect& r) {
        return std::any_of(written.begin(), written.end(), [&r](const Rect& o) {
            return r.left < o.right && o.left < r.right && r.bottom < o.top && o.bottom < r.top;
        });
    };
    for (const PlotPeak& p : peaks) {
        if (p.value < zMinimum || !p.good)
            continue;
        const Point a{XToLogical(p.xMean - p.xSigma), YToLogical(p.yMean - p.ySigma)};
        const Point b{XToLogical(p.xMean + p.xSigma), YToLogical(p.yMean + p.ySigma)};
        if (a.x == b.x || a.y == b.y)
            continue;
        std::string label = p.longName;
        if (powers && p.value > 0.0) {
            char text[300];
            std::snprintf(text, sizeof text, "%s $%d$", p.longName.c_str(), static_cast<int>(std::log10(p.value)));
            label = text;
        }
        Point at{(a.x + b.x) / 2, (a.y + b.y) / 2 + half};
        const int width = LabelWidth(dc, label, font);
        const auto box = [&](int top) { return Rect{at.x - width, top, at.x, top - lineHeight}; };
        constexpr int kMostShifts = 40;
        for (int k = 1; k <= kMostShifts && meets(box(at.y)); ++k)
            at.y += (k % 2 ? -1 : 1) * k * lineHeight;   // 0, -1, +1, -2, +2, ... lines from the peak
        written.push_back(box(at.y));
        dc.setTextColor(kBlack);
        for (const Point& d : kShadow)
            DrawLabelledBox(dc, at.x + d.x, at.y + d.y, label, font, kLabelRight, kClipCharacters, &axisBox);
        dc.setTextColor(kWhite);
        DrawLabelledBox(dc, at.x, at.y, label, font, kLabelRight, kClipCharacters, &axisBox);
    }
    dc.restore();
}

int TMyPlot::ProjectToDistribution(int mode, distribution* target)
{
    if (!target || mode < 0 || mode > 3)
        return 0;
    const bool ontoX = mode == 0 || mode == 2;
    const bool inContour = mode >= 2;
    const auto insideContour = [this](double x, double y) { return contour && contour->Contains(x, y); };
    const int n = target->GetNumberOfBins();
    // Every write goes through here: nothing outside the target's points 0..n.
    const auto add = [target, n](int bin, double v) {
        if (bin >= 0 && bin <= n)
            target->AddToBinNonNegative(bin, v);
    };

    if (HoldsCellGrid(kind)) {
        const SpectrumBlock& s = spectrumBlock;
        const std::size_t cells = static_cast<std::size_t>(spectrumBuffers.count());
        const bool floats = kind == kPlotMcLegend;
        if (cells == 0 || s.nx <= 0 || s.ny <= 0)
            return 1;
        // Monte Carlo grids lie over the axis box inset by the line width.
        const double left = axisBox.left + lineWidth, bottom = axisBox.bottom + lineWidth;
        const double cw = s.cellSide > 0.0 ? s.cellSide : (axisBox.right - axisBox.left - 2.0 * lineWidth) / s.nx;
        const double ch = s.cellSide > 0.0 ? s.cellSide : (axisBox.top - axisBox.bottom - 2.0 * lineWidth) / s.ny;
        const double xLow = scale.XLow(), xHigh = scale.XHigh();
        for (int j = 0; j < s.ny; ++j) {
            double rowY = 0.0;
            if (kind == kPlotSpectrum2D) {
                rowY = (j - 0.5) * s.dy + s.yMin;
                if (!(rowY >= scale.y0 && rowY + s.dy <= scale.y1))
                    continue;
            } else {
                rowY = LogicalToY(static_cast<int>(bottom + (j + 0.5) * ch));
                if (!(rowY >= scale.y0 && rowY <= scale.y1))
                    continue;
            }
            for (int i = 0; i < s.nx; ++i) {
                const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(s.nx) + static_cast<std::size_t>(i);
                if (at >= cells)
                    break;
                double v = floats ? spectrumBuffers.values[at] : CellCount(spectrumBuffers.counts[at]);
                if (v == 0.0)
                    continue;
                if (inContour) {
                    double x = 0.0;
                    if (kind == kPlotSpectrum2D) {
                        x = (i - 0.5) * s.dx + s.xMin;
                        if (!(x >= xLow && x + s.dx <= xHigh))
                            continue;
                    } else {
                        x = LogicalToX(static_cast<int>(left + (i + 0.5) * cw));
                    }
                    if (!insideContour(x, rowY))
                        continue;
                }
                if (floats && legend29) {
                    const double d = ontoX ? legend29->y.second : legend29->x.second;
                    if (d != 0.0)
                        v /= d;
                }
                add(ontoX ? i : j, v);
            }
        }
        return 1;
    }

    if (kind == kPlotChart || kind == kPlotCategoryChart) {
        auto* grid = dynamic_cast<distribution2*>(target);
        if (!grid)
            return 0;
        const double step = grid->GetStep();
        const double h = std::fabs(step) / 2.0;
        const double lowest = std::min(grid->GetXMin(), grid->GetXMax());
        for (int k = 0; k <= n; ++k)
            grid->SetX(k, kMissingValue);
        double largest = lowest - 2.0 * h;
        for (const PlotCell& cell : cells) {
            const bool taken = inContour ? insideContour(cell.xCentre, cell.yCentre)
                                         : scale.Contains(cell.xCentre, cell.yCentre);
            if (!taken)
                continue;
            const double c = ontoX ? cell.xCentre : cell.yCentre;
            const double place = step != 0.0 ? (c + h - lowest) / std::fabs(step) : -1.0;
            if (!(place >= 0.0 && place <= n))
                continue;
            int point = -1, free = -1;
            for (int k = 0; k <= n; ++k) {
                const double x = grid->GetGridX(k);
                if (x == kMissingValue) {
                    if (free < 0)
                        free = k;
                } else if (std::fabs(x - c) < h) {
                    point = k;
                    break;
                }
            }
            if (point < 0 && free >= 0) {
                point = free;
                grid->SetX(point, c);
                largest = std::max(largest, c);
            }
            // A cell that finds no point (every point taken by other x values) is left out.
            if (point >= 0)
                add(point, cell.value);
        }
        for (int k = 0; k <= n; ++k) {
            if (grid->GetGridX(k) == kMissingValue) {
                largest += 2.0 * h;
                grid->SetX(k, largest);
            }
        }
        grid->MakeIncreasing();
        return 1;
    }
    return 0;
}

} // namespace zefo
