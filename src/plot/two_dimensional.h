#pragma once
// The records of two-dimensional plots beside the plot's own: a spectrum grid (channel counts, limits and
// cells), the pixel map of peaks kept between paints, what identification peaks take from the program,
// and the level look-ups of the colour scale.
#include "options/s_ident_options.h"
#include "platform/Canvas.h"
#include "plot/PlotScale.h"
#include "plot/plot_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class CalculatedFragmentStore;
class Ccalc;
class Creglage;
struct Options;

// Channel counts, limits and channel widths of a two-dimensional spectrum or Monte Carlo cell grid.
struct SpectrumBlock {
    int nx = 0, ny = 0;                 // columns and rows
    double xMin = 0.0, xMax = 0.0;
    double yMin = 0.0, yMax = 0.0;
    double dx = 1.0, dy = 1.0;          // channel widths
    // Monte Carlo grids: the side of a cell in plot units (10 x [Plots] "MCpixel", or "MCpixelTrans" for
    // kinds 27-30), the cells laid from the bottom left of the axis box inset by the line width; 0 shares
    // the inset box evenly among the columns and rows.
    double cellSide = 0.0;
};

// The cells of a grid, row-major (row j, column i at j * nx + i): 16-bit counts, or floats for kind 29.
// Counts run from 0 to 65535 (spectrum files write them unsigned); CellCount reads one.
inline int CellCount(std::int16_t stored) { return static_cast<std::uint16_t>(stored); }
struct SpectrumBuffers {
    std::vector<std::int16_t> counts;
    std::vector<float> values;
    int count() const { return static_cast<int>(counts.empty() ? values.size() : counts.size()); }
};

// The pixel map of a peak plot in device pixels over the inner axis box of the paint it was computed for.
// Rows are computed from the bottom up; a row not done yet, or a pixel below the floor, is transparent.
struct PeakPixelMap {
    Rect deviceBox;                     // the axis box on the device when it was computed
    Mapping mapping;                    // the plot mapping it was computed with
    PlotScale scale;                    // and the ranges
    Point origin;                       // device pixel of the top-left pixel
    int width = 0, height = 0;
    int rowsDone = 0;                   // rows counted from the bottom
    bool stopped = false;               // the user ended the computation
    bool valid = false;                 // computed for the present content
    std::vector<std::uint32_t> argb;    // width * height pixels, top row first; alpha 0: not drawn
};

// What identification peaks take from the program.
struct IdentificationPeakContext {
    // The selection test of the fragments (charge-state combination, mechanism); null: every fragment.
    std::function<bool(const Ccalc&)> passes;
    // The sum of the isomer state values of a fragment's nucleus; null: no isomers known.
    std::function<double(const Ccalc&)> isomerSum;
    bool isomerListEmpty = true;
    double isomerGammaFactor = 1.0;     // share of the ground state's rate that its gamma decays add
    double plotThreshold = 1e-20;       // [Plots] "threshold"
    int chargeStateDisplay = 0;         // [Display] "ChargeState"
    int reactionMode = 1;               // [Plots] "Reaction"
    int selectedMechanisms = 1;         // abrasion-fission mechanisms counted once
    bool abrasionFissionSelected = false;
};

// What the identification peaks of a window take from its records: the display modes, threshold and
// mechanisms of options; with fragmentSelection only the charge-state combination of selectedFragment
// (none: every combination); the isomers of store (which must outlive the context's use).
IdentificationPeakContext IdentificationPeakContextOf(const Options& options, const Creglage* selectedFragment,
                                                      const CalculatedFragmentStore& store);

// The reaction tag of a fragment's printed name in peak labels.
int PeakReactionTag(const Ccalc& fragment, const IdentificationPeakContext& context);

// The statistics of a contour, in Contour::Statistics().
enum ContourStatistic : int {
    kContourArea = 0,
    kContourSum,
    kContourMaximum,
    kContourMaximumX,
    kContourMaximumY,
    kContourMeanX,
    kContourMeanY,
    kContourWidthX,
    kContourWidthY,
    kContourCovariance,
};

// Level look-ups of a 17-entry table. The highest entry whose level the value reaches (>=) or exceeds
// (>), -1 when none; and the index of the cell painters: the largest of the first 15 entries the value
// exceeds, 0 when none.
int HighestLevelReached(const std::array<ColorLevel, 17>& table, double value);
int HighestLevelExceeded(const std::array<ColorLevel, 17>& table, double value);
int CellLevelIndex(const std::array<ColorLevel, 17>& table, double value);

// The value text of a chart cell: its half-life ("< 1" below the units, " " for stable) with the cell text
// mode and Sec, else the value, with the unit when Dim is set; with the cell text mode a label or a
// positive percentage takes its place, and SecS shortens a final "sec" to "s".
std::string ChartValueText(const PlotCell& cell, const s_ident_options& style, bool cellTextMode, bool zLog,
                           const std::string& units);

// The ISOLIST file of a category chart: line k names and colours status code k as a name in double
// quotes followed by the decimal colour word (red + 256 green + 65536 blue). There is one category per
// quoted line of the file, at most one per status code; category k starts grey (16 k in each channel,
// colour word k x 1052688 up to k = 15, white-grey beyond) without a name. Lines are read 99 characters at
// a time; reading stops at the first line without a quote; a line without a closing quote leaves its
// category as it started; names are cut to kIsolistNameWidth characters. A file without a quoted line
// gives the grey categories of every status code; a file that cannot be read gives none.
inline constexpr int kIsolistEntries = 20;        // status codes 0..19
inline constexpr std::size_t kIsolistNameWidth = 40;
std::vector<color35_class> ReadIsolist(const std::filesystem::path& path);

} // namespace zefo
