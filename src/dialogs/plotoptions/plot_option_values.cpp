/*
 * Converts plot settings to the texts, list entries and button ids that controls show, and reads
 * edited texts back. Cell texts go through readNumber; the axis and linear z readers then return a
 * failed Result for values they refuse, while the log threshold falls back to a fixed number. The
 * free functions keep no state; DrawingMethodsPending holds a copy of the choice and drops edits
 * until setReady has been called.
 */
#include "dialogs/plotoptions/plot_option_values.h"

#include "base/number_text.h"
#include "plot/PlotScale.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zefo {

std::array<int, kPlotButtonCount> PlotButtonOrder(int plotCount)
{
    // With four plots, number 2 gets order 4, so PlotButtonId returns 18730 + 4 = 18734, the first
    // button of the bottom row.
    if (plotCount > 3)
        return {1, 4, 2, 5, 3, 6};
    return {1, 2, 3, 4, 5, 6};
}

int PlotButtonId(const std::array<int, kPlotButtonCount>& order, int number)
{
    return kFirstPlotButton - 1 + order[static_cast<std::size_t>(number - 1)];
}

namespace {

// A logarithmic axis's stored limits without the margin PlotScale adds above the top:
// top' = 1.1 top - 0.1 bottom, so top = (top' + 0.1 bottom) / 1.1.
void withoutTopMargin(double& first, double& second)
{
    // The margin comes off the higher end, whichever field holds it, and a descending pair stays
    // descending. For -2 and 3.5 the top becomes (3.5 - 0.2) / 1.1 = 3.
    const bool descending = first > second;
    const double low = std::min(first, second);
    const double high = (std::max(first, second) + 0.1 * low) / 1.1;
    first = descending ? high : low;
    second = descending ? low : high;
}

double readNumber(std::string_view text)
{
    const std::string copy(text);
    return ParseLeadingDouble(copy.c_str());
}

} // namespace

AxisLimits AxisRecordOf(const PlotScale& scale)
{
    AxisLimits record{scale.x0, scale.x1, scale.y0, scale.y1, scale.xLog != 0, scale.yLog != 0};
    if (record.xLog)
        withoutTopMargin(record.xMin, record.xMax);
    if (record.yLog)
        withoutTopMargin(record.yMin, record.yMax);
    return record;
}

std::array<double, 4> ShownAxisLimits(const AxisLimits& record)
{
    const auto shown = [](double v, bool log) { return log ? std::pow(10.0, v) : v; };
    return {shown(record.xMin, record.xLog), shown(record.xMax, record.xLog), shown(record.yMin, record.yLog),
            shown(record.yMax, record.yLog)};
}

std::string AxisLimitText(double value) { return FormatNumber("%g", value); }

Result<AxisLimits> AppliedAxisLimits(const std::array<std::string, 4>& cells, bool xLog, bool yLog)
{
    std::array<double, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = readNumber(cells[i]);
    if ((xLog && (v[0] <= 0.0 || v[1] <= 0.0)) || (yLog && (v[2] <= 0.0 || v[3] <= 0.0)))
        return Result<AxisLimits>::failure(1, kLogAxisLimitRefusal);
    // The values stay linear even with a log flag set: a typed 1000 is returned as 1000, whereas
    // AxisRecordOf holds 3 for it. Typed y limits 10 and 2 come back as 2 and 10.
    return Result<AxisLimits>::success({v[0], v[1], std::min(v[2], v[3]), std::max(v[2], v[3]), xLog, yLog});
}

int LogZStepIndex(double step)
{
    // The last match wins, so kLogZSteps must stay ascending. A step of 0.3 gives entry 2 (0.25),
    // 7 gives entry 10 (5.0).
    int index = 0;
    for (std::size_t i = 0; i < kLogZSteps.size(); ++i)
        if (kLogZSteps[i] <= step)
            index = static_cast<int>(i);
    return index;
}

std::string LogZStepText(int index) { return FormatNumber("%.3g", kLogZSteps[static_cast<std::size_t>(index)]); }

std::string LogThresholdText(double threshold) { return StringPrintf("%.e", threshold); }

double LogThresholdFromText(std::string_view text)
{
    const double threshold = readNumber(text);
    return threshold > 0.0 ? threshold : 1e-10;
}

std::string LinearZText(double value) { return FormatNumber("%.4f", value); }

Result<LinearZScale> LinearZScaleFromText(std::string_view minimum, std::string_view step)
{
    const LinearZScale scale{readNumber(minimum), readNumber(step)};
    // Negated so that a NaN step is refused too, which step <= 0.0 would let through; the minimum
    // is not checked.
    if (!(scale.step > 0.0))
        return Result<LinearZScale>::failure(1, kLinearZStepRefusal);
    return Result<LinearZScale>::success(scale);
}

std::string IdentStyleSummary(const s_ident_text& style)
{
    static constexpr const char* kShow[] = {"Always", "If good seen", "Never"};
    static constexpr const char* kColour[] = {"Black Color", "White Color", "Black+Shading",
                                              "White+Shading", "Palette", "B/W+Shading"};
    const auto yesNo = [](int flag) { return flag ? "Yes" : "no"; };
    // A show mode above 2 means never, as 2 does; an unknown colour mode draws as black.
    const char* show = kShow[std::clamp(style.Show, 0, 2)];
    // Not clamped as the show mode is: a Color of 6 gives the first text, not the last.
    const char* colour = style.Color >= 0 && style.Color <= 5 ? kColour[style.Color] : kColour[0];
    return StringPrintf("Height   : %+d\nWidth    : %+d\nItalic      : %s\nBold      : %s\nULine    : %s\n"
                        "Show     : %s\nColor     : %s\nVertShift : %+d\n",
                        style.Height, style.Width, yesNo(style.Italic), yesNo(style.Bold), yesNo(style.Under), show,
                        colour, style.VShift);
}

// A value of 2 gives entry 5; 9 is clamped to 6 and gives entry 9.
int IdentStepEntry(int value) { return std::clamp(value, kIdentStepLow, kIdentStepHigh) - kIdentStepLow; }

std::string IdentStepText(int value) { return StringPrintf("%+1d", value); }

void DrawingMethodsPending::chooseMethod(int method)
{
    if (m_ready && method >= 0 && method < kDrawingMethodCount)
        m_values.curveMode = method;
}

void DrawingMethodsPending::invert(Flag flag)
{
    // Inverting is relative to the present value, so a single notification during filling would
    // leave the flag opposite to the one handed in.
    if (!m_ready)
        return;
    switch (flag) {
    case Flag::Symbols: m_values.markers = !m_values.markers; break;
    case Flag::Errors: m_values.errorBars = !m_values.errorBars; break;
    case Flag::Slits: m_values.showBands = !m_values.showBands; break;
    case Flag::Grids: m_values.showGrid = !m_values.showGrid; break;
    }
}

void DrawingMethodsPending::chooseThicknessEntry(int entry)
{
    if (m_ready && entry >= 0 && entry < kLineThicknessCount)
        m_values.lineWidthFactor = entry + 1;
}

int DrawingMethodsPending::thicknessEntry() const
{
    // Only the entry is clamped: a pending factor of 12 shows as entry 8 while values() still
    // returns 12.
    return std::clamp(m_values.lineWidthFactor, 1, kLineThicknessCount) - 1;
}

std::string ListedDistributionName(std::string_view name)
{
    // substr stops at the end of a shorter name, so short and empty names pass unchanged.
    return std::string(name.substr(0, kListedDistributionNameLength));
}

std::string PeakNameFromCell(std::string_view cell) { return std::string(cell.substr(0, kPeakNameLength)); }

} // namespace zefo
