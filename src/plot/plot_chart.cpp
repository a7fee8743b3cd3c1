// Nuclide-chart plots: a value (kind 25) or a category (kind 35) per nuclide as coloured cells over the
// plane of two nuclide-chain coordinates, with the known nuclei behind them, element names and values in
// the cells, marks and band lines.
#include "nucdata/nuclear_data_in_force.h"
#include "plot/TMyPlot.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/Celement.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/drawing.h"
#include "plot/two_dimensional.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zefo {

namespace {

using palette::kBlack;
using palette::kWhite;
using palette::kLightGreen;
constexpr std::size_t kCategoryLineLength = 99;

// Font height and width factors of the size codes -3..6 of the cell text styles.
constexpr double kSizeFactor[10] = {0.07, 0.12, 0.18, 0.24, 0.3, 0.36, 0.42, 0.5, 0.6, 0.75};
double sizeFactor(int code) { return kSizeFactor[std::clamp(code + 3, 0, 9)]; }

std::string printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

Font cellFont(const s_ident_text& style, int height, int width)
{
    Font f;
    f.face = "Arial";
    f.height = height;
    f.width = width;
    f.weight = style.Bold ? 700 : 400;
    f.italic = style.Italic != 0;
    f.underline = style.Under != 0;
    return f;
}

Rect ordered(Point a, Point b)
{
    return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

} // namespace

std::string ChartValueText(const PlotCell& cell, const s_ident_options& style, bool cellTextMode, bool zLog,
                           const std::string& units)
{
    std::string text;
    if (style.Sec && cellTextMode) {
        double v = 0.0;
        const char* unit = HalfLifeInUnits(cell.value, v);
        text = v == -776.0 ? std::string("< 1") : v == kMissingValue ? std::string(" ") : FormatNumber("%.2f", v);
        if (style.Dim)
            text += std::string(" ") + unit;
    } else {
        const char* format = (zLog || cell.value > 1e5) ? "%.1e" : cell.value > 10 ? "%.1f" : "%.3f";
        text = printed(format, cell.value);
        if (style.Dim && !units.empty())
            text += " " + units;
    }
    if (!cellTextMode)
        return text;
    if (!cell.label.empty())
        return cell.label;
    if (cell.percentage > 0.0) {
        const double v = cell.percentage;
        const char* format = v >= 99.995 ? "%.0f%%" : v > 1 ? "%.1f%%" : v > 0.1 ? "%.2f%%" : v > 0.01 ? "%.3f%%" : "%.1e%%";
        return printed(format, v);
    }
    if (style.SecS && text.size() >= 3 && text.compare(text.size() - 3, 3, "sec") == 0)
        text.erase(text.size() - 2);
    return text;
}

std::vector<color35_class> ReadIsolist(const std::filesystem::path& path)
{
    std::vector<color35_class> list;
    FileHandle in = OpenTextFile(path);
    if (!in)
        return list;
    std::vector<std::string> lines;
    {
        TextLineReader reader(in.get(), kCategoryLineLength);
        for (std::string line; reader.next(line);)
            lines.push_back(line);
    }
    const auto quoted = [](const std::string& line) { return line.find('"') != std::string::npos; };
    const auto n = std::count_if(lines.begin(), lines.end(), quoted);
    const int entries = n == 0 ? kIsolistEntries : static_cast<int>(std::min<long>(n, kIsolistEntries));
    for (int j = 0; j < entries; ++j) {
        const auto grey = static_cast<std::uint8_t>(std::min(16 * j, 255));
        list.push_back({std::string(), Color{grey, grey, grey}});
    }
    for (std::size_t i = 0; i < lines.size() && i < list.size() && quoted(lines[i]); ++i) {
        const std::string& line = lines[i];
        const std::size_t open = line.find('"');
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string::npos)
            continue;   // only an opening quote: grey and no name
        list[i].text = line.substr(open + 1, std::min(close - open - 1, kIsolistNameWidth));
        const char* rest = line.c_str() + close + 1;
        char* end = nullptr;
        const unsigned long word = std::strtoul(rest, &end, 10);
        if (end != rest)
            list[i].color = Color::fromColorRef(static_cast<std::uint32_t>(word));
    }
    return list;
}

int TMyPlot::ReadCategoryFile()
{
    categories.clear();
    if (!categoryFileName.empty())
        categories = ReadIsolist(categoryFileName);
    return static_cast<int>(categories.size());
}

void TMyPlot::AttachPoints(int n, const double* x, const double* xHalf, const double* y, const double* yHalf,
                           const double* values, bool positiveOnly, int newKind, const double* percentages,
                           const char* const* labels)
{
    valueBlock = -1;
    ClearData();
    kind = newKind;
    cells.clear();
    double lowest = 1e50, highest = positiveOnly ? 1e-50 : -1e50;
    for (int i = 0; i < n && values; ++i) {
        if (values[i] == kMissingValue)
            continue;
        PlotCell c;
        c.xCentre = x[i];
        c.xHalfSize = xHalf[i];
        c.yCentre = y[i];
        c.yHalfSize = yHalf[i];
        c.value = values[i];
        if (percentages)
            c.percentage = percentages[i];
        if (labels && labels[i]) {
            const std::size_t length = std::strlen(labels[i]);
            if (length >= 1 && length <= 18)
                c.label = labels[i];
        }
        if (!positiveOnly || c.value > 0.0) {
            lowest = std::min(lowest, c.value);
            highest = std::max(highest, c.value);
        }
        cells.push_back(std::move(c));
    }
    if (cells.empty())
        lowest = highest = 0.0;
    // Small whole counts read better on a linear scale.
    bool logarithmic = positiveOnly;
    if (lowest > 0.99 && highest < 25.0)
        logarithmic = false;

    if (kind == kPlotChart) {
        zMinimumLin = lowest - 1e-25;
        zLinStep = (highest - zMinimumLin) / 17.0;
        lowest = std::max(lowest, 1e-100);
        highest = std::max(highest, 1e-99);
        if (lowest < 1.0)
            lowest = std::max(lowest, highest / 1e51);
        zMinimumLog = lowest / 1.2;
        zLogStep = std::max(0.1, (std::log10(highest) - std::log10(lowest)) / 16.0);
        levelColors.emplace();
        zLog = logarithmic;
        BuildColorScale();
        colored = true;
    } else if (kind == kPlotCategoryChart) {
        zMinimumLin = -1e50;
        zMinimumLog = 1e-50;
        ReadCategoryFile();
    }
}

void TMyPlot::CopyCells(const TMyPlot& other, int newKind)
{
    valueBlock = -1;
    ClearData();
    kind = newKind;
    cells.clear();
    for (const PlotCell& o : other.cells) {
        PlotCell c;
        c.xCentre = o.xCentre;
        c.xHalfSize = o.xHalfSize;
        c.yCentre = o.yCentre;
        c.yHalfSize = o.yHalfSize;
        c.value = o.value;
        cells.push_back(std::move(c));
    }
    zMinimumLin = other.zMinimumLin;
    zMinimumLog = other.zMinimumLog;
    if (kind == kPlotChart) {
        zLinStep = other.zLinStep;
        zLogStep = other.zLogStep;
        if (other.levelColors) {
            levelColors.emplace();
            zLog = other.zLog;
            BuildColorScale();
        }
        colored = other.colored;
    }
}

void TMyPlot::BuildChartCells(int xChainKind, int yChainKind, const NuclideStatusGrids& grids)
{
    if ((kind != kPlotChart && kind != kPlotCategoryChart) || !chartCells.empty())
        return;
    chartCellsBuilt = true;
    for (int Z = 1; Z <= NuclideStatusGrids::kMaxZ; ++Z) {
        for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N) {
            const int status = IsotopeStatusIn(grids, Z, N);
            if (status <= 0 || status == kStatusUnbound)
                continue;
            int a = 0, b = 0;
            ChainCoordinates(Z, N, xChainKind, yChainKind, true, a, b);
            const double half = status == kStatusUnknown ? 0.4 : 0.5;
            chartCells.push_back({double(a), half, double(b), half, 0.0, 0.0, {}});
        }
    }
}

void TMyPlot::BuildChartCells(int xChainKind, int yChainKind)
{
    BuildChartCells(xChainKind, yChainKind, IsotopeGrids());
}

void TMyPlot::PaintChart(Canvas& dc, const PlotPaintSettings& settings)
{
    if (kind == kPlotCategoryChart && !statusFileName.empty() && statusFileName != loadedStatusFile) {
        // Loaded once per file name, not at every paint.
        if (ReadIsotopeStatusFile(statusFileName) >= 0)
            loadedStatusFile = statusFileName;
    }
    PaintZLegend(dc);
    dc.save();

    const auto cellRect = [this](const PlotCell& c, double shrink) {
        const Point a{XToLogical(c.xCentre - shrink * c.xHalfSize), YToLogical(c.yCentre - shrink * c.yHalfSize)};
        const Point b{XToLogical(c.xCentre + shrink * c.xHalfSize), YToLogical(c.yCentre + shrink * c.yHalfSize)};
        return ordered(a, b);
    };
    const auto empty = [](const Rect& r) { return r.right <= r.left || r.top <= r.bottom; };

    if (chartCellsBuilt) {
        for (const PlotCell& c : chartCells) {
            const Rect r = cellRect(c, 1.0);
            if (!empty(r))
                dc.fillRect(r, settings.chartBackground);
        }
    }

    int W = 0, H = 0;
    for (const PlotCell& c : cells) {
        const Rect r = cellRect(c, 1.0);
        W = std::max(W, r.right - r.left);
        H = std::max(H, r.top - r.bottom);
    }

    const s_ident_text& identStyle = identOptions.identText;
    const s_ident_text& valueStyle = identOptions.valueText;
    const int hI = static_cast<int>(std::max(1.0, H * sizeFactor(identStyle.Height)));
    const int hV = static_cast<int>(std::max(1.0, H * sizeFactor(valueStyle.Height)));
    const int wI = std::max(1, static_cast<int>(std::min(W / 8.0, hI * sizeFactor(identStyle.Width))));
    const int wV = std::max(1, static_cast<int>(std::min(W / 10.0, hI * sizeFactor(valueStyle.Width))));
    const Font identFont = cellFont(identStyle, hI, wI);
    const Font valueFont = cellFont(valueStyle, hV, wV);

    const Mapping& m = dc.mapping();
    const Point o = m.toLogical({0, 0}), hundred = m.toLogical({100, 100});
    const int p = std::max(1, std::abs(hundred.x - o.x) / 100);
    const int q = std::max(1, std::abs(hundred.y - o.y) / 100);
    const Point identShadow{std::max(wI / 7 + 1, p), std::max(hI / 12 + 1, q)};
    const Point valueShadow{std::max(wV / 7 + 1, p), std::max(hV / 12 + 1, q)};

    const auto fits = [&dc, &m](const Font& font) {
        dc.setFont(font);
        const Size e = dc.textExtent("W");
        return std::abs(e.cx * m.scaleX()) >= 4.0 && std::abs(e.cy * m.scaleY()) >= 5.0;
    };
    const auto shown = [&fits](const s_ident_text& style, const Font& font) {
        return style.Show == 0 || (style.Show == 1 && fits(font));
    };
    const bool identShown = !cells.empty() && shown(identStyle, identFont);
    const bool valueShown = !cells.empty() && shown(valueStyle, valueFont);

    const auto& tables = levelColors ? &*levelColors : nullptr;
    const int L = kind == kPlotChart ? kLevelCount : std::max<int>(1, static_cast<int>(categories.size()));
    const Color border = Color::fromColorRef(static_cast<std::uint32_t>(identOptions.BorderColor));

    dc.setBackgroundTransparent(true);
    for (const PlotCell& c : cells) {
        int code = kMissingValue;
        if (kind == kPlotCategoryChart || identShown)
            code = NuclideInChain(chainKindX, chainKindY, static_cast<int>(c.xCentre), static_cast<int>(c.yCentre));
        int level = -1;
        Color color;
        if (kind == kPlotChart) {
            if (!tables)
                continue;
            level = HighestLevelReached((*tables)[0], c.value);
            if (level < 0 || c.value < GetZMinimum())
                continue;
            color = (colored ? (*tables)[1] : (*tables)[3])[static_cast<std::size_t>(level)].color;
            if (sizedCells && !colored)
                color = (*tables)[3][16].color;
        } else {
            if (code == kMissingValue || code < 0)
                continue;
            level = RateGridStatusAt(code / 1000, code % 1000) - 1;
            if (level < 0 || level >= static_cast<int>(categories.size()))
                continue;
            color = categories[static_cast<std::size_t>(level)].color;
        }
        const Rect own = cellRect(c, 1.0);
        const Rect r = sizedCells ? cellRect(c, (level + 1.0) / L) : own;
        if (!empty(r)) {
            if (identOptions.CellBorder)
                DrawFramedRect(dc, r, color, border);
            else
                dc.fillRect(r, color);
        }

        if (empty(own) || !(identShown || valueShown))
            continue;
        const double fx = scale.XFractionUnclamped(c.xCentre), fy = scale.YFractionUnclamped(c.yCentre);
        if (!(fx >= 0.0 && fx <= 1.0 && fy >= 0.0 && fy <= 1.0))
            continue;
        const Point C{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
        int identY = (valueShown ? C.y + H / 4 : C.y + hI / 2) + identStyle.VShift * H / 20;
        int valueY = (identShown ? C.y - H / 6 : C.y + hV / 2) + valueStyle.VShift * H / 20;

        const auto draw = [&](const std::string& text, const Font& font, const s_ident_text& style, Point at,
                              Point shadow) {
            const auto put = [&](double fx2, double fy2, Color tc) {
                dc.setTextColor(tc);
                DrawLabelledBox(dc, at.x + static_cast<int>(fx2 * shadow.x), at.y + static_cast<int>(fy2 * shadow.y),
                                text, font, kLabelCentre, kClipCharacters, &axisBox);
            };
            if (style.Color == 2 || style.Color == 3) {
                const Color s = style.Color == 2 ? kWhite : kBlack;
                put(0.33, -0.33, s);
                put(0.66, -0.66, s);
                put(1.0, -1.0, s);
            } else if (style.Color == 5) {
                put(-0.4, 0.4, kWhite);
                put(-0.4, 0.0, kWhite);
                put(0.0, 0.4, kWhite);
                put(0.4, -0.4, kBlack);
                put(0.4, 0.0, kBlack);
                put(0.0, -0.4, kBlack);
            }
            Color tc = kBlack;
            if (style.Color == 1 || style.Color == 3)
                tc = kWhite;
            else if (style.Color == 4 || style.Color == 5)
                tc = {static_cast<std::uint8_t>(255 - color.r), static_cast<std::uint8_t>(255 - color.g),
                      static_cast<std::uint8_t>(255 - color.b)};
            put(0.0, 0.0, tc);
        };

        if (identShown && code > 0) {
            const Celement nucleus(code / 1000, code % 1000, 0, 0);
            draw(nucleus.Name(10), identFont, identStyle, {C.x, identY}, identShadow);
        }
        if (valueShown) {
            const std::string text = ChartValueText(c, identOptions, cellTextMode, zLog, units);
            draw(text, valueFont, valueStyle, {C.x, valueY}, valueShadow);
        }
    }

    if (tables) {
        dc.setPen({(*tables)[2][11].color, 1, PenStyle::Solid});
        dc.setBrush({(*tables)[2][1].color, BrushStyle::Solid});
        for (int i = 0; i < std::min(markCount, 5); ++i) {
            const ChartMark& mk = marks[static_cast<std::size_t>(i)];
            const Point a{XToLogical(mk.x - mk.size), YToLogical(mk.y - mk.size)};
            const Point b{XToLogical(mk.x + mk.size), YToLogical(mk.y + mk.size)};
            dc.drawEllipse(ordered(a, b));
            dc.drawLine(a, b);
            dc.drawLine({a.x, b.y}, {b.x, a.y});
        }
    }

    if (showBands && identOptions.Slits == 2) {
        dc.setPen({kLightGreen, lineWidth, PenStyle::Dash});
        if (xBandHalfWidth > 0.0) {
            for (const double x : {xBandCentre - xBandHalfWidth, xBandCentre + xBandHalfWidth}) {
                const int lx = XToLogical(x);
                dc.drawLine({lx, axisBox.bottom + lineWidth}, {lx, axisBox.top - lineWidth});
            }
        }
        if (yBandHalfWidth > 0.0) {
            for (const double y : {yBandCentre - yBandHalfWidth, yBandCentre + yBandHalfWidth}) {
                const int ly = YToLogical(y);
                dc.drawLine({axisBox.left + lineWidth, ly}, {axisBox.right - lineWidth, ly});
            }
        }
    }
    dc.restore();
}

} // namespace zefo
