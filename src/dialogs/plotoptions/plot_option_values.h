#pragma once
// What the option dialogs of a plot window show and apply, without the dialogs: the numbering of the plot
// buttons, the axis limits as the cells show them and as OK applies them, the steps of a logarithmic z
// scale and the cells of a linear one, the summary of a chart text style, the pending values of the
// drawing-methods dialog and the lengths of the names the dialogs keep.
#include "base/result.h"
#include "options/s_ident_options.h"

#include <array>
#include <string>
#include <string_view>

namespace zefo {

struct PlotScale;

// Caption of the boxes by which these dialogs refuse OK.
inline constexpr const char* kPlotOptionsAttentionCaption = "\"ZEFO++\" -  Attention!";

// Plot choice: six number buttons laid out like the plots of the window.
inline constexpr int kPlotNumberList = 18715;     // drop-down list of the plot numbers
inline constexpr int kFirstPlotButton = 18731;    // top row 18731..18733, bottom row 18734..18736
inline constexpr int kPlotButtonCount = 6;

// The order table: the button showing number k (1..6) is 18730 + order[k - 1]. Up to three plots the
// numbers run along the rows (1 2 3 over 4 5 6), with more they run down the columns (1 3 5 over 2 4 6).
std::array<int, kPlotButtonCount> PlotButtonOrder(int plotCount);
int PlotButtonId(const std::array<int, kPlotButtonCount>& order, int number);

// Axis limits of one plot.
// The axis record: the limits of both axes, each the value itself on a linear axis and its decimal
// logarithm on a logarithmic one.
struct AxisLimits {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool xLog = false, yLog = false;
    bool operator==(const AxisLimits&) const = default;
};

// The record of what a plot's scale shows now. A logarithmic scale keeps its top a tenth of the span
// higher than the limit it was given (PlotScale); that margin is taken off, so that the cells show the
// limits that were set and OK on unchanged cells gives the same axis again.
AxisLimits AxisRecordOf(const PlotScale& scale);
// The four cell values, x minimum, x maximum, y minimum, y maximum: 10^v of a logarithmic axis's v.
std::array<double, 4> ShownAxisLimits(const AxisLimits& record);
// A limit as its cell shows it: "%g", tidied.
std::string AxisLimitText(double value);

inline constexpr const char* kLogAxisLimitRefusal = "A logarithmic axis needs limits above 0.";
// The limits OK applies, read from the four cell texts (a text that is no number reads as 0): linear
// values, x as typed (a descending pair mirrors a linear x axis), y in ascending order; the log flags are
// the axis's. A limit of 0 or below on a logarithmic axis is refused with kLogAxisLimitRefusal: the
// scale would put a thousandth of the top in its place, so the axis would not be what was typed.
Result<AxisLimits> AppliedAxisLimits(const std::array<std::string, 4>& cells, bool xLog, bool yLog);

// Z scales.
// The steps of a logarithmic z scale, in decades.
inline constexpr std::array<double, 12> kLogZSteps{0.1, 0.2, 0.25, 1.0 / 3.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 10.0};
// The entry a step selects: the last one not greater than the step, the first when all are greater.
int LogZStepIndex(double step);
// An entry as the list shows it: "%.3g", tidied ("0.333").
std::string LogZStepText(int index);
// The threshold cell: "%.e", one significant digit, not tidied ("1e-04").
std::string LogThresholdText(double threshold);
// The threshold OK stores: the number in the text, 1e-10 in place of 0 or less (or of no number).
double LogThresholdFromText(std::string_view text);

// A linear z-scale cell: "%.4f", tidied.
std::string LinearZText(double value);
struct LinearZScale {
    double minimum = 0.0;   // value of the lowest level
    double step = 0.0;      // distance between levels, > 0
    bool operator==(const LinearZScale&) const = default;
};
inline constexpr const char* kLinearZStepRefusal = "The step must be above 0.";
// The two cells read (a text that is no number reads as 0). A step of 0 or below is refused with
// kLinearZStepRefusal: it would give seventeen equal or descending levels.
Result<LinearZScale> LinearZScaleFromText(std::string_view minimum, std::string_view step);

// Identification texts of chart cells.
// The summary of a text style, one item a line: height, width and vertical shift signed, the three font
// flags "Yes" or "no", the show mode and the colour mode in words.
std::string IdentStyleSummary(const s_ident_text& style);
// The size and shift lists hold -3 .. +6: a value's entry, clamped to the list, and an entry's value.
inline constexpr int kIdentStepLow = -3, kIdentStepHigh = 6;
int IdentStepEntry(int value);
inline int IdentStepValue(int entry) { return entry + kIdentStepLow; }
std::string IdentStepText(int value);   // "%+1d": "-3" .. "+0" .. "+6"

// Drawing methods of one-dimensional plots.
// The six values the window hands the dialog (those of its first plot) and takes back after OK.
struct DrawingMethodChoice {
    int curveMode = 3;      // 0 line, 1-2 interpolation over 2 or 3 points, 3 spline, 4-5 histograms, 6 none
    bool markers = false, errorBars = true, showBands = true, showGrid = true;   // symbols, errors, slits, grids
    int lineWidthFactor = 2;    // line thickness 1..9
    bool operator==(const DrawingMethodChoice&) const = default;
};
inline constexpr int kDrawingMethodCount = 7;
inline constexpr int kLineThicknessCount = 9;

// The pending copy the dialog edits. Changes count only once the dialog is ready (its controls filled),
// so that the notifications of the filling change nothing.
class DrawingMethodsPending {
public:
    enum class Flag { Symbols, Errors, Slits, Grids };
    explicit DrawingMethodsPending(const DrawingMethodChoice& start) : m_values(start) {}
    void setReady() { m_ready = true; }
    bool ready() const { return m_ready; }
    void chooseMethod(int method);          // 0..6; others ignored
    void invert(Flag flag);
    void chooseThicknessEntry(int entry);   // list entry 0..8 is thickness 1..9; others ignored
    const DrawingMethodChoice& values() const { return m_values; }
    // The thickness list's entry of the pending thickness, clamped to the list.
    int thicknessEntry() const;

private:
    DrawingMethodChoice m_values;
    bool m_ready = false;
};

// Names the dialogs keep.
// A distribution name as the methods dialog lists it: its first 48 characters.
inline constexpr std::size_t kListedDistributionNameLength = 48;
std::string ListedDistributionName(std::string_view name);
// A peak name as OK stores it: the first 39 characters of the cell.
inline constexpr std::size_t kPeakNameLength = 39;
std::string PeakNameFromCell(std::string_view cell);

} // namespace zefo
