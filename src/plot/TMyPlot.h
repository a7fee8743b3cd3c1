#pragma once
// One plot inside a plot window. Every subsystem that shows a result builds a window, creates its plots and
// fills each one: a frame and ranges (SetFrame), one kind of content (data sets, peaks, cells), titles,
// units, bands. A plot holds copies of everything it is given, so callers may free their objects at once.
//
// Coordinate spaces: the window maps its client area to 1000 x 1000 units, origin bottom left, y up; a
// plot's frame is a rectangle in those units; inside it the plot draws in 10000 x 10000 plot units, origin
// at the frame's bottom left, y up, with the margin boxes (colour scale, rates) in the strip from 10000 to
// 11060 right of the axis box. The scale maps data values onto the axis box.
//
// The window's Qt side keeps what is a widget or a picture (the window itself, the plot's selection button,
// the two pictures beside the colour scale); the plot keeps their places in plot and device units.
#include "montecarlo/McCounterTable.h"
#include "options/s_ident_options.h"
#include "platform/Canvas.h"
#include "plot/BlockPlotPosition.h"
#include "plot/ClassLegendMode29.h"
#include "plot/McPaintState.h"
#include "plot/PlotScale.h"
#include "plot/plot_records.h"
#include "plot/two_dimensional.h"

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zefo {

class CalcBlock;
class BLOCK;
class Calibration;
class Ccalc;
class Celement;
class Contour;
class MC_TransPlot;
class McLiveRun;
class G_spectre;
struct LineSetup;
class MonteCarloFissionPlot;
class MonteCarloIsolPlot;
class MonteCarloPlot;
class distribution;
class distribution2;
class distribution2P;
struct NuclideStatusGrids;
struct Options;
struct s_option;
class UserHooks;

// What the trajectory of a Monte Carlo event takes from the program.
struct EnvelopeOptions {
    int envelopeShow = 0;       // [MC_options] "Envelope_show": 1 draws lost rays too
    int useBore = 0;            // [MC_options] "Use_bore": the trajectory ends where it leaves a slit
    BLOCK* targetBlock = nullptr;   // the path is counted from here; not owned
};

// What the weight of an added Monte Carlo isotope takes from the program.
struct TransPlotWeighting {
    // The first result column f of the target block: f holds its transmission, f + 8 its secondary-reaction
    // coefficient.
    int firstResultColumn = 0;
    double beamIntensity = 0.0;         // the primary beam's intensity, pps
    // Recomputes the fragment's transmission with its own mechanism (views in mcMode 0 and 2); none: kept.
    std::function<void(Ccalc& fragment)> recomputeTransmission;
};

// Plot kinds (the value of TMyPlot::kind).
inline constexpr int kPlotNone = -1;            // no content
inline constexpr int kPlotFragments = 0;        // data sets, one per isotope of a fragment list
inline constexpr int kPlotDistributions = 1;    // data sets from distribution
inline constexpr int kPlotDistributions2 = 2;   // data sets from distribution2
inline constexpr int kPlotSpectrum2D = 4;       // two-dimensional spectrum from a file
inline constexpr int kPlotSpectrum1D = 5;       // one-dimensional spectrum from a file
inline constexpr int kPlotPeakSearch = 6;       // peak list of a peak search
inline constexpr int kPlotIdentification = 20; // identification peaks, or a Monte Carlo view
inline constexpr int kPlotChart = 25;           // nuclide chart with a value per cell
inline constexpr int kPlotMcLegend = 29;        // Monte Carlo view with a density legend
inline constexpr int kPlotCategoryChart = 35;   // nuclide chart with categories
// Kinds whose content is a grid of cells in the spectrum buffers: a spectrum and the simulation views.
constexpr bool HoldsCellGrid(int kind)
{
    return kind == kPlotSpectrum2D || kind == kPlotIdentification || (kind >= 26 && kind <= 30);
}

inline constexpr int kLevelCount = 17;          // steps of a colour scale
using LevelTable = std::array<ColorLevel, kLevelCount>;

// Tick spacing of the two axes and the first and last tick values; the loops stop before the last value.
struct AxisTicks {
    double xStep = 0.0, yStep = 0.0;
    double firstX = 0.0, lastX = 0.0;
    double firstY = 0.0, lastY = 0.0;
};

// What a paint takes from the program besides the window's units.
struct PlotPaintSettings {
    bool printing = false;          // a printout page is drawn: bodies always, wider pens, black legend texts
    int yTitleEscapement = 2700;    // YTitleEscapement for the screen or the page
    double plotThreshold = 1e-20;   // [Plots] "threshold": the floor of peak values
    Color chartBackground{238, 238, 238};   // [Display] "TOI_background": the known nuclei behind a chart
    bool elementPowers = true;      // [Plots] "Print Output for elements": printed peak labels show 10^n
    bool cursorReadOut = false;     // [Plots] "ident" is 0: the values under the cursor are shown
    Rect dateLineOnDevice{};        // the window's date line and caption (device units), which a y title
                                    // keeps clear of; empty: none
};

// What the fragment data sets take from the program besides the fragments.
struct FragmentSetContext {
    int chargeStatesMode = 1;           // [Plots] "ChargeStates": 1 keeps charge states apart, 2 sums them
    int reactionMode = 1;               // [Plots] "Reaction": 1 keeps reactions apart
    const Celement* currentFragment = nullptr;   // its isotope's set is the reference set
    const CalcBlock* columns = nullptr;          // the result columns (percent flags); null: no value column
    int selectedMechanisms = 1;         // production mechanisms selected (abrasion-fission counted once)
    bool abrasionFissionSelected = false;
};

// The fragments of a list grouped for a plot, one group per isotope in the order of first appearance: its
// charge states together unless chargeStatesMode is 1 (all separately), its reactions together unless
// reactionMode is 1; the unreacted beam is a group of its own. Each group lists its members' indices.
std::vector<std::vector<int>> GroupFragmentsForPlot(int n, const Ccalc* const* fragments, int chargeStatesMode,
                                                    int reactionMode);

// Escapement of the y-axis title (tenths of a degree): 2700 reads downward, 900 upward. 900 on the screen
// when [Plots] "Turn SCREEN Y-title" is not 0, and on a printout when [Plots] "Turn Y-title" is 0.
int YTitleEscapement(const s_option& option, bool printing);

class TMyPlot {
public:
    // Every member at its default; the chart-cell styles copied from options.identOptions, the Monte Carlo
    // sampling switch from [MC_options] "CS_use" and the name width from [Display] "ChargeState".
    // A plot of a window that works on the line keeps the window's options and line set-up for the short
    // form of AttachFragmentDistributions, which reads them when it is called: both must outlive the plot.
    explicit TMyPlot(const Options& options);
    TMyPlot(const Options& options, const LineSetup& setup);
    TMyPlot(Options&&, const LineSetup&) = delete;
    ~TMyPlot();
    TMyPlot(const TMyPlot&) = delete;
    TMyPlot& operator=(const TMyPlot&) = delete;

    // Painting. The canvas's mapping holds the window's units (the space of the frame) on entry and again
    // on return. heightUnit and lineUnit are the window's text size and line unit; skipBody repaints only
    // the overlay (ignored while printing); smallText is set when three or more plots are visible.
    // A plot that is not visible, or whose frame has no width or height, draws nothing.
    void Paint(Canvas& dc, int heightUnit, int lineUnit, bool skipBody, bool smallText,
               const PlotPaintSettings& settings);
    // The one-dimensional painter: every shown data set of a weight other than 0 and -777 by curveMode,
    // markers and error bars, then the legend and the fit-quality box. Needs the layout of a paint.
    void PaintDataSets(Canvas& dc, bool printing);
    // The mapping of plot units to device units that the last paint used (for mouse hits and checks).
    const Mapping& plotMapping() const { return m_plotMapping; }

    // Data sets. Every set holds a distribution2 copy of its input, renamed "%02d plot1" (the reference
    // flag is taken before: a copy named "Reglage" is the setting fragment's curve), with the caller's
    // weight and name, no error distributions, shown.
    // The display settings are stored, valueBlock becomes -1, the old content is cleared and the kind set
    // to 1; the inputs of positive weight and a distribution make the sets, in order. A null names array
    // or name gives the name " ".
    void AttachDistributions(int n, const distribution* const* sets, const char* const* names,
                             const double* weights, int legendMode, bool colored, int curveMode, bool markers);
    // The same for tabulated inputs, kind 2; the copies are named "02 plot1". Returns n.
    int AttachDistributions2(int n, const distribution2* const* sets, const char* const* names,
                             const double* weights, int legendMode, bool colored, int curveMode, bool markers);
    // One tabulated set of weight 1, the reference set; kind 2.
    void SetSingleDistribution2(const distribution2& set, const char* name, int legendMode, bool colored,
                                int curveMode, bool markers);
    // Adds the inputs of positive weight and a distribution behind the present sets; the kind and the
    // display settings stay. Nothing changes when no input counts.
    void AppendDistributions(int n, const distribution* const* sets, const char* const* names,
                             const double* weights);
    void AppendDistributions2(int n, const distribution2* const* sets, const char* const* names,
                              const double* weights);
    // The vertical (SetReferenceDistribution) or horizontal error distribution of set index: a copy of
    // errors, or its values taken into the present one. Nothing happens for an index outside the sets, a
    // null distribution or one without a positive value.
    void SetReferenceDistribution(int index, const distribution* errors);
    void SetXErrorDistribution(int index, const distribution* errors);
    // Copies of other's sets (without their error distributions), display settings, kind and count.
    void CopyDataSets(const TMyPlot& other);
    // Kind 0: one set per isotope of the fragment list (GroupFragmentsForPlot). A group of one fragment
    // takes a copy of its distribution with its weight; a group of several the weighted sum of theirs with
    // weight 1. Each set is labelled with its fragment's name and, while block is a result column, the
    // group's value there (the integral-weighted mean of a sum), in percent for a percent column. When a
    // sum rises above yMax, yMax is raised to 1.1 times it.
    void AttachFragmentDistributions(int n, const distribution* const* sets, const Ccalc* const* fragments,
                                     int block, const double* weights, int legendMode, bool colored,
                                     int curveMode, bool markers, const FragmentSetContext& context);
    // The same with the plot's own records: the display modes and mechanisms of its options, the selected
    // fragment and the result columns of its line set-up. A plot made without them (its window works on no
    // line) keeps every set apart with no reference set and no value column.
    void AttachFragmentDistributions(int n, const distribution* const* sets, const Ccalc* const* fragments,
                                     int block, const double* weights, int legendMode, bool colored,
                                     int curveMode, bool markers);

    // Writes the peak list (good peaks first, then the others) to peakFileName as comma-separated text
    // without a final line feed, through a temporary file so that a failed write keeps the old list.
    // Clears peaksModified once written; false, with a message naming the file, when the write failed.
    bool WritePeakTable(std::string* error = nullptr);

    // Fills a kind-6 plot from a peak list as WritePeakTable writes it: the head line, then peakCount
    // peaks (every line when peakCount is negative). The colour scale starts at the smallest area (half of
    // it on a logarithmic scale). A file that cannot be read, is cut short or holds a damaged line leaves
    // the plot as it was: false, with a message naming the file and the line.
    bool LoadPeakList(int peakCount, const std::string& fileName, std::string* error = nullptr);
    // Reads the same list onto a kind-4 spectrum plot: the spectrum keeps its cells and its colour scale
    // of counts, and each good peak is drawn over it as the outline of its 3-sigma ellipse with its
    // number. False (the plot unchanged) for another kind or a list that cannot be read.
    bool LoadPeakOutlines(int peakCount, const std::string& fileName, std::string* error = nullptr);

    // Spectrum files. LoadSpectrum2D reads a two-dimensional text spectrum whole into a kind-4 cell plot
    // (16-bit counts, a colour scale from 1), LoadSpectrum1D a one-dimensional one into a kind-5
    // histogram of one data set (negative contents 0, y from 0.99 of the smallest content but at least
    // 0.1 up to 1.1 of the largest). A spectrum that cannot be opened or read, has no channels or is
    // damaged leaves the plot as it was: false with the reason, and the window closes.
    // SaveSpectrum2D writes the cell grid (counts, or the float cells of a density plot): with
    // physicalRanges as ASCII text with the plot's ranges, else in the laboratory text format over
    // channels 0..nx-1 and 0..ny-1. A failed write keeps the old file. now and runCounter stamp the
    // spectrum header; the short forms take the clock.
    // progress is told the share read and stops the read with false (the plot stays as it was).
    bool LoadSpectrum2D(G_spectre& spectrum, const std::tm& now, int& runCounter, std::string* error,
                        const std::function<bool(int percent)>& progress = {});
    bool LoadSpectrum2D(G_spectre& spectrum, int& runCounter, std::string* error = nullptr,
                        const std::function<bool(int percent)>& progress = {});
    bool LoadSpectrum1D(G_spectre& spectrum, const std::tm& now, int& runCounter, std::string* error);
    bool LoadSpectrum1D(G_spectre& spectrum, int& runCounter, std::string* error = nullptr);
    bool SaveSpectrum2D(const std::string& fileName, bool physicalRanges, const std::tm& now, int& runCounter,
                        std::string* error) const;
    bool SaveSpectrum2D(const std::string& fileName, bool physicalRanges, int& runCounter,
                        std::string* error = nullptr) const;

    // Kinds 25 and 35: adds a mark at (x, y); five are kept, a further one replaces the fifth. Returns
    // the number of marks (unchanged for other kinds).
    int AddChartMark(double x, double y, double size);
    // The fit-quality box: a null text keeps the present title.
    void SetChi2Box(const char* text, int points, int nearBestPoints, double chi2Value, double nearBestChi2,
                    double detectionLimit, double nearBestDetectionLimit);

    // The display switches of the window's commands, one plot at a time.
    void ToggleFilledEllipses() { filledEllipses = !filledEllipses; }
    void TogglePeakLabels() { peakLabels = !peakLabels; }
    void CycleLegendMode();   // 0 -> 1 -> 2 -> 0
    void ToggleColored() { colored = !colored; }
    void SetMarkers(bool on) { markers = on; }
    void SetErrorBars(bool on) { errorBars = on; }
    void SetShowBands(bool on) { showBands = on; }
    void SetShowGrid(bool on) { showGrid = on; }
    void TogglePixelMap() { pixelMap = !pixelMap; }
    void ToggleSizedCells() { sizedCells = !sizedCells; }
    void SetCurveMode(int mode) { curveMode = mode; }

    // The read-out of the values under the cursor (cursorPoint, device units; x 0: none), in the margin
    // box of peak and chart plots and at the bottom right of the others: the peak or chart cell under the
    // cursor with its name and value, or the cursor's axis values. Without a read-out the box is erased
    // and a closed contour shows its statistics there instead. Needs the layout of a paint.
    void PaintCursorBox(Canvas& dc);
    // The peak whose box of ellipseLevels sigmas holds the point (plot units), the first in the list; only
    // good peaks drawn at the z minimum or above count. -1 when none.
    int PeakAt(Point logical) const;

    // Text exports, appended to out. Data sets: with curveMode 0 or kind 5 every point (x, value and error
    // columns per shown set, "-" for a missing value or a row past a set's end); otherwise the curves
    // resampled at twice the first set's bin count across the x axis ("-" for a value not above 0).
    // Cells: "! " comment lines, a header, then x, y and value of every cell with a value. Peaks: the same
    // for the good peaks with both means. A null title or comment is left out. Each returns 1.
    // Curves that cannot be resampled (no set, a first set without bins, an x axis without width) leave
    // the header alone and say why in note.
    int WriteDataSets(std::string& out, std::string* note = nullptr);
    int WriteCells(std::string& out, const char* windowTitle, const char* const comments[3]) const;
    int WritePeaks(std::string& out, const char* windowTitle, const char* const comments[3]) const;

    // Content of the current kind.
    int count() const;                          // data sets, peaks or cells of the current kind
    int chartCellCount() const { return static_cast<int>(chartCells.size()); }
    // Frees the content of the current kind and the level tables; kind -1.
    void ClearData();

    // Place, ranges and scale. The frame in window units: absolute values; a left or bottom of 10000 or
    // more becomes 0, a top or right above 10000 or equal to 0 becomes 10000; truncated. With autoRange the
    // y range is widened by the y-range mode (0: a positive yMax times 1.15, else 1 % of the span higher,
    // then yMin at most 0.01 yMax; 1: yMax times 1.05, or 1 % of the span when it is 0). The ranges are
    // stored unless rangeFrozen; the scale is always set.
    void SetFrame(double left, double top, double right, double bottom, int yRangeMode, double xMin,
                  double xMax, double yMin, double yMax, bool yLogFlag, bool autoRange, bool xLogFlag);
    void SetAxisTitles(const char* x, const char* y);   // a null title keeps the old one
    void SetUnits(std::string_view text) { units = text; }
    void SetTitle(std::string_view text) { title = text; }
    // Two lines at centre -/+ half width; drawn while the half width is positive and showBands is set.
    void SetXBand(double halfWidth, double centre);
    void SetYBand(double halfWidth, double centre);
    // Clears the content, stores the kind, sets both z minima to max(plotThreshold, 1), makes the level
    // tables and builds the colour scale in colour. Returns 1 (the scale was built).
    int SetKind(int newKind, double plotThreshold);
    double GetZMinimum() const { return zLog ? zMinimumLog : zMinimumLin; }
    bool levelTablesAllocated() const { return levelColors.has_value(); }
    // Fills the four level tables from the z-scale members; nothing while they do not exist.
    void BuildColorScale();

    void SetXCalibration(Calibration* calibration) { xCalibration = calibration; }
    void SetYCalibration(Calibration* calibration) { yCalibration = calibration; }
    void SetChainKinds(int xKind, int yKind);
    void SetBlockPositions(std::span<const BlockPlotPosition> list);   // an empty list keeps the present one
    void ClearBlockPositions() { blockPositions.clear(); }
    void SetCellTextMode(bool mode) { cellTextMode = mode; }
    // The title of a kind-29 legend, or no title.
    void TitleFromLegend();
    void MarkPeaksSaved() { peaksModified = false; }
    // Interchanges x and y: record coordinates, ranges, titles, calibrations, bands and chain kinds.
    void SwapAxes();

    // Axis values and logical (plot-unit) coordinates in the axis box. On a logarithmic axis the values
    // are the values themselves going in, and log10 of them coming out.
    int XToLogical(double x) const;
    int YToLogical(double y) const;
    double LogicalToX(int lx) const;
    double LogicalToY(int ly) const;
    double LogicalToXUnclamped(int lx) const;
    double LogicalToYUnclamped(int ly) const;
    AxisTicks TickSteps() const;

    // Frame, ticks, tick labels, titles, bands and the plot title, in the axis box with the pen width
    // lineWidth and the text styles set by the painting routine; the canvas state is restored.
    void PaintAxes(Canvas& dc, int yTitleEscapement);
    // The plot title in lines no wider than width (plot units in dc's mapping): broken after blanks
    // outside raised and lowered text, after a semicolon where one fits; one line when it fits whole.
    static std::vector<std::string> TitleLines(Canvas& dc, const std::string& text, const Font& font, int width);
    // Zooms to the rubber rectangle held in boxOnDevice (device units of dc's mapping); a rectangle without
    // width or height is ignored.
    void ZoomToRubber(const Canvas& dc);
    void Unzoom();                              // back to the ranges last given to SetFrame
    void ScaleFullYMax(double factor);          // yMax times factor, then unzoom
    void InvertXAxis();
    // The z scale for kinds 4, 25, 29 and 35; nothing for kind 20; the y axis otherwise.
    void ToggleLogScale();

    // Two-dimensional content: colour scale, spectrum cells, charts, peaks and the contour.
    // The levels of a Monte Carlo count grid (kinds 20, 26-28, 30): 1 .. mcLargestCount in 15 geometric
    // steps rounded up to integers, in the colour and grey level tables; false when nothing changed.
    bool RecomputeCountLevels();
    // RecomputeCountLevels, then the z legend.
    void RebuildCountLevels(Canvas& dc);
    // The column of level boxes in the right margin with their labels, and the places of the two pictures
    // beside it (zScaleButtonPlaces, zScaleButtonHits); nothing unless the plot holds both pictures.
    void PaintZLegend(Canvas& dc);
    // Kind 4: every spectrum cell that lies wholly inside the ranges, coloured by its count's level; then
    // the peak labels and the "SUM" box.
    void PaintSpectrum2D(Canvas& dc);
    void PaintWindowSum(Canvas& dc, double sum);
    // Kinds 25 and 35: replaces the content by cells; inputs of value -777 are left out. Labels of 1 to 18
    // characters are kept. Kind 25 takes a z scale from the values (linear for values within 1..25).
    void AttachPoints(int n, const double* x, const double* xHalf, const double* y, const double* yHalf,
                      const double* values, bool positiveOnly, int newKind, const double* percentages,
                      const char* const* labels);
    // Copies of other's cells (no labels, no percentages) and its z scale.
    void CopyCells(const TMyPlot& other, int newKind);
    // The background of a chart: a cell for every nucleus the grids know (status above 0, not 15), built
    // once until the content is cleared.
    void BuildChartCells(int xChainKind, int yChainKind, const NuclideStatusGrids& grids);
    void BuildChartCells(int xChainKind, int yChainKind);   // the grids in force
    // Kind 35: the categories from categoryFileName; none when it cannot be read. Returns their number.
    int ReadCategoryFile();
    void PaintChart(Canvas& dc, const PlotPaintSettings& settings);
    // Kind 20 from the calculated fragments that pass the selection: one peak per fragment, means and
    // sigmas from the arrays (indexed like the store). Returns 1 (the scale was built).
    int AttachNuclidePeaks(int n, const double* xMeans, const double* xSigmas, const double* yMeans,
                           const double* ySigmas, const Ccalc* const* store, const IdentificationPeakContext& context);
    // Draws rate (0), isomer rate (1) or total rate (2) of identification peaks.
    void SelectPeakValue(int index, double plotThreshold);
    void PaintPeaks2D(Canvas& dc, const PlotPaintSettings& settings);
    void PaintPeakOutlines(Canvas& dc, const PlotPaintSettings& settings);
    std::optional<std::vector<PlotPeak>> readPeakList(int peakCount, const std::string& fileName,
                                                      std::string* error);
    void PaintPeakLabels(Canvas& dc, const PlotPaintSettings& settings);
    // Computes the pixel map of the peaks row by row for the axis box of the last paint; escape is asked
    // after every row and true stops the map, keeping the rows done. Returns the rows done.
    int ComputePixelMap(double plotThreshold, const std::function<bool()>& escape);
    // Whether the pixel map must be computed (again) before it can be drawn.
    bool PixelMapPending() const;
    // Projects the content onto target: mode 0 x inside the view, 1 y inside the view, 2 x inside the
    // contour, 3 y inside the contour. Returns 1, or 0 for a kind that cannot be projected. Nothing is
    // ever written outside target's points.
    int ProjectToDistribution(int mode, distribution* target);
    // The contour: a clicked point (device units), its painting, its statistics and box.
    void AddContourPoint(Point device);
    // Turns the clicked points still in device units into axis values through the plot space of a paint
    // (the canvas mapping while painting, plotMapping() between paints).
    void ConvertContourPoints(const Mapping& plotSpace);
    void PaintContour(Canvas& dc);
    void ComputeContourStatistics();
    void PaintContourBox(Canvas& dc);

    // Monte Carlo transmission views (kinds 28-30): one entry per isotope, all owned.
    // AllocTransPlots clears the entries, then, for a capacity of 1 or more, makes room for that many and
    // the per-isotope distributions; returns 1 (or the capacity when below 1).
    int AllocTransPlots(int capacity);
    void ClearTransPlots();
    // Appends an entry (owned from here on, deleted when the plot is full) and adds its weight: 1 without
    // weighting, else the rate it is produced at: rate at the line's end / total transmission (0 for a
    // total of 1e-50 or less) x the target's secondary-reaction coefficient, and for the secondary-target
    // mechanisms x the target column's share of the beam that makes it there. Returns the new count, -1
    // when full, -2 for a null entry.
    int AddTransPlot(MC_TransPlot* entry, const TransPlotWeighting& weighting);
    // Prepares every entry under a progress window, then builds the isotope sampler from the weights.
    // Entries that can make no rays (ISOL production, no record in their secondary target) are left out.
    // Returns the count left, or the complement of the index of the entry that failed (after its message).
    int InitMonteCarloIsotopes(UserHooks& hooks);
    int InitMonteCarloIsotopes();            // the hooks in force
    void SetTransPlotsFlag(char value);
    int GetTransPlotCount() const { return static_cast<int>(mcEntries.size()); }
    MC_TransPlot* GetTransPlot(int index) const;
    MC_TransPlot* FirstTransPlot() const { return GetTransPlot(0); }
    // The histogram of a traced event along the line (m); a lower limit not above 0 becomes 1e-5.
    void CreateMCHistogram(double lower, double upper, int bins);
    void DeleteMCHistogram();
    // The envelope profile of kind 30 is that histogram: a new one over start..end (m) with bins bins.
    void CreateEnvelopeProfile(double start, double end, int bins) { CreateMCHistogram(start, end, bins); }
    // The smallest and the largest defined value of the envelope profile; -777 without one.
    double GetEnvelopeMin() const;
    double GetEnvelopeMax() const;
    // The Monte Carlo source mode (0..3) of the view's isotopes.
    void SetMonteCarloMode(int mode) { mcMode = mode; }
    // Traces one event of the entry and fills mcHistogram along the line with the shown coordinate (the
    // entry's first component kind, its second when the first is 14: 0 x, 1 x angle, 2 y, 3 y angle,
    // 5 radius, 6 total angle), -777 where the ray is not, and -777 in the bin after its end. Returns 1,
    // or 0 without a histogram, for a lost ray that is not shown, without a stopping block, or for a ray
    // outside a slit with the bore in use.
    int FillMCHistogramEvent(MC_TransPlot* entry, const EnvelopeOptions& options);
    // One envelope event into the profile: true when it was recorded (see FillMCHistogramEvent).
    bool RunEnvelopeEvent(MC_TransPlot* entry, const EnvelopeOptions& options)
    {
        return FillMCHistogramEvent(entry, options) == 1;
    }
    // The rates box in the right margin: counted events, speed, efficiency or beam, and for transmission
    // views sampled by cross section the rate. Folds the counters first; then the contour statistics.
    // showBeamLine: the "Beam:" line under the rate ([Display] "ChargeState" is not 1, or [MC_options]
    // "charge" is not 0).
    void PaintRates(Canvas& dc, bool showBeamLine = true);
    // Drawn in the frame of a simulation window until its first event.
    static constexpr const char* kPressRunText = "Press \"Run\" to start the simulation";
    // The cells of a live view (its image) and its rates box; kinds 20, 26-28 and 30.
    void PaintMonteCarloCells(Canvas& dc);
    // kPressRunText in the middle of the axis box, while no event has been tried.
    void PaintRunHint(Canvas& dc);

    // Members, in the order of the plot record.
    std::unique_ptr<Contour> contour;                   // gate polygon of a two-dimensional plot
    std::array<Rect, 2> zScaleButtonPlaces{};           // pictures beside the colour scale, plot units
    std::array<Rect, 2> zScaleButtonHits{Rect{5000, 0, 0, 0}, Rect{5000, 0, 0, 0}};   // device units
    Rect boxOnDevice;                   // axis box after painting; the rubber rectangle until the next paint
    int selectButtonSide = 0;           // device pixels of the window's select button in the box's top right
                                        // corner, which the title and the legend keep clear of; 0: none
    Rect xTitleOnDevice;                // where the last paint wrote the x-axis title (device units)
    bool zoomPending = false;           // a rubber rectangle waits to be applied at the next paint
    Point cursorPoint;                  // last cursor position of the read-out box
    int displayMode = -1;               // -1 ordinary plot; 0, 1, 2 display modes of a Monte Carlo window
    MonteCarloPlot* mcPlotSource = nullptr;             // event source of kind 20; not owned
    MonteCarloFissionPlot* mcFissionPlot = nullptr;     // event source of kind 26; not owned
    MonteCarloIsolPlot* mcIsolPlot = nullptr;           // event source of kind 27; not owned
    std::string statusFileName;         // kind 35: the isotope status grid file; empty: none
    std::string categoryFileName;       // kind 35: the category colour file; empty: none
    double mcTotalWeight = 0.0;         // sum of the isotope weights of a Monte Carlo transmission plot
    int mcSampleByCrossSection = 1;     // 1: events pick isotopes by weight; 0: in turn
    int mcMode = 0;                     // 0 or 2: an added isotope's transmission is recomputed; 1: kept
    std::unique_ptr<distribution> mcWeights;            // isotope weights, bin i + 1 = isotope i
    std::unique_ptr<distribution2P> mcSampler;          // sampling table built from mcWeights
    std::unique_ptr<distribution> mcSumX, mcSumY, mcAccepted, mcGenerated;   // per isotope
    std::vector<color35_class> categories;              // kind 35
    s_ident_options identOptions;       // text styles and switches of chart cells
    std::unique_ptr<distribution> mcHistogram;          // trajectory of the last event, kind 30
    std::vector<std::unique_ptr<MC_TransPlot>> mcEntries;   // isotopes of a transmission view
    int mcCapacity = 0;                 // room for entries made by AllocTransPlots
    double mcEventNormalisation = 0.0;  // beam per event: beam intensity / mcTotalWeight
    McPaintState mcState;               // counters and rates of a live view
    // The loss counters of this view's events, per block and gate: its isotopes count here (AddTransPlot
    // points them at it), so another view on the same line keeps its own counts.
    McCounterTable mcCounters;
    std::unique_ptr<McLiveRun> mcRun;   // the live accumulation of the cells; made by the window
    std::unique_ptr<ClassLegendMode29> legend29;        // legend of kind 29
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;   // ranges last requested through SetFrame
    int lineWidthFactor = 2;            // multiplier of the data-set pen width ("Line Thickness")
    int mcLargestCount = 500;           // top of the count levels of a Monte Carlo cell grid
    double mcZMaximum = 0.0, mcZMinimum = 0.0;          // cell value range of a kind-29 plot
    bool fragmentSelection = false;     // selection flag of the fragment iteration of identification plots
    bool zLog = true;                   // logarithmic z (colour) scale
    double zLogStep = 1.0;              // z step in decades
    double zMinimumLog = 1.0;           // lowest drawn value, logarithmic z scale
    double zLinStep = 1.0;              // z step, linear
    double zMinimumLin = 0.0;           // lowest drawn value (origin), linear z scale
    bool curveModeLocked = false;       // the drawing-methods dialog leaves curveMode unchanged
    bool useXCalibration = true;        // 1: the axis shows values; 0: channels through xCalibration
    bool useYCalibration = true;
    // The detectors' own calibrations (not owned): the calibration dialog edits them through the plot.
    Calibration* xCalibration = nullptr;
    Calibration* yCalibration = nullptr;
    PlotScale scale;                    // x 0..10, y 10..100, linear
    Rect frame{0, 0, 10000, 10000};     // the plot's place in the window, window units
    bool xLog = false, yLog = false;    // logarithmic axes
    // Axes of whole numbers (Z, A, N): a tick step of at least 1, so no tick falls between two nuclei.
    bool xIntegerTicks = false, yIntegerTicks = false;
    // What the colour scale's levels measure, written above it ("pps", "events"); empty: nothing.
    std::string zLegendUnit;
    bool rangeFrozen = false;           // SetFrame keeps the stored ranges (while zoomed)
    bool chartCellsBuilt = false;       // the known nuclei are drawn behind a chart ("Table of Isotopes")
    chi2_box chi2;                      // the fit-quality box
    std::vector<PlotDataSet> dataSets;  // kinds 0, 1, 2, 5
    std::vector<PlotPeak> peaks;        // kinds 6 and 20
    std::vector<PlotCell> cells;        // kinds 25 and 35
    std::vector<PlotCell> chartCells;   // background cells of a chart
    std::string peakFileName;           // peak list of a peak-search plot; empty: none
    std::string units = "mb";           // value-unit text
    std::string xTitle = "X-Axis", yTitle = "Y-Axis";
    std::string title;                  // the plot's own title; empty: none
    // Colour value, colour level, grey value and grey level tables of the z scale; absent until a kind
    // with a colour scale is set.
    std::optional<std::array<LevelTable, 4>> levelColors;
    int zScaleButtonHeight = 0, zScaleButtonWidth = 0;  // size of the pictures beside the colour scale
    int curveMode = 3;                  // 0 line, 1-2 interpolation, 3 cubic spline, 4-5 histograms, 6 none
    int ellipseLevels = 1;              // sigma ellipses drawn per peak
    bool visible = true;                // a plot that is not visible is not painted
    int kind = kPlotNone;
    int legendMode = 1;                 // 1 boxed legend, 0 a label at each curve's maximum, other: none
    bool colored = false;               // colours by index and colour tables; grey otherwise
    bool pixelMap = false;              // peaks painted as a pixel map of summed peak shapes
    bool markers = false;               // a square marker at each data point
    bool errorBars = true;              // error distributions of data sets are drawn
    bool showGrid = true;               // grid lines at the ticks
    bool showBands = true;              // the X and Y band lines are drawn
    bool sizedCells = false;            // chart cells grow with their level
    bool rangesChanged = false;         // the ranges are recomputed at the next paint
    bool mcAxesSwapped = false;         // toggled when a Monte Carlo plot's axes are interchanged
    bool peaksModified = false;         // the peak list has unsaved changes
    Rect axisBox{0, 10000, 10000, 0};   // the axis box in plot units, recomputed by every paint
    int yRangeMode = 0;                 // mode of the automatic y range (SetFrame)
    bool peakLabels = true;             // peak names are written
    bool filledEllipses = true;         // peak ellipses are filled with their level colour
    bool cellTextMode = false;          // chart cells show their label or percentage and the half-life
    std::array<ChartMark, 5> marks{};   // chart marks, markCount of them held
    int lineWidth = 1;                  // base line width in plot units, recomputed by every paint
    int fontUnit = 10;                  // text height unit in plot units, recomputed by every paint
    int nameWidthMode = 0;              // width code of printed fragment names
    int valueBlock = 0;                 // block whose value is appended to data-set labels; -1 none
    int cursorCell = -1;                // peak or cell under the cursor
    double xBandCentre = 0.0, xBandHalfWidth = 0.0;
    double yBandCentre = 0.0, yBandHalfWidth = 0.0;
    // 0 axis titles, 1 tick labels, 2 peak and chart labels, 3 legend; heights set by every paint.
    std::array<Font, 4> textStyles{Font{.weight = 700}, Font{}, Font{}, Font{}};
    int chainKindX = -1, chainKindY = -1;   // nuclide-chain kinds of a chart along x and y
    int markCount = 0;                  // at most 5
    int peakValueIndex = 0;             // which of the three rates of identification peaks is drawn
    std::vector<BlockPlotPosition> blockPositions;   // block markers along the line
    SpectrumBlock spectrumBlock;        // channel counts and limits of a two-dimensional spectrum
    SpectrumBuffers spectrumBuffers;    // its cells: 16-bit counts, or floats for kind 29
    PeakPixelMap pixelMapImage;         // the pixel map of the peaks, computed outside the paint
    std::string loadedStatusFile;       // kind 35: the status file last loaded into the comparison grid
    bool cornerButton = false;          // a corner button takes the place of the contour box

private:
    struct MappedPoint;
    // Removes the entries at the indices (ascending) with their weights.
    void dropTransPlots(const std::vector<int>& indices);
    MappedPoint mapPoint(double x, double y) const;
    void beginDataSets(int legendMode, bool colored, int curveMode, bool markers, int newKind);
    void paintInterpolatedCurve(Canvas& dc, PlotDataSet& set);
    void paintPoints(Canvas& dc, PlotDataSet& set, int index, bool verticalErrors, bool horizontalErrors);
    void paintHorizontalHistogram(Canvas& dc, const PlotDataSet& set);
    void paintVerticalHistogram(Canvas& dc, const PlotDataSet& set);
    void paintLegend(Canvas& dc, int widestLabel, int e, int f, int penWidth, bool printing);
    // Where a label of width x height (plot units) written at a curve's maximum peak goes inside box: the
    // cell nearest the maximum that meets no written label and no line the data sets drew, else the
    // nearest that meets no written label; none when every place near is taken.
    std::optional<Rect> labelPlace(Point peak, int width, int height, const Rect& box,
                                   const std::vector<Rect>& written) const;
    void paintChi2Box(Canvas& dc, int e, int f);
    void flushPolyline(Canvas& dc);
    void paintXAxis(Canvas& dc, const AxisTicks& ticks, bool grid);
    void paintYAxis(Canvas& dc, const AxisTicks& ticks, bool grid, int yTitleEscapement);
    // Every y tick inside the axis box, bottom up: its place (plot units), its kind (1 a linear tick or a
    // decade, 2..9 the minor ticks of a decade on a logarithmic axis) and its label (empty: none), with
    // labels of labelHeight (plot units) kept apart.
    void forEachYTick(const AxisTicks& ticks, int labelHeight,
                      const std::function<void(int ly, int kind, const std::string& label)>& visit) const;
    // The smallest left edge of the axis box (plot units) that keeps the turned y title, drawn from the
    // pen width at the left, clear of the widest y tick label; 0 when no title is drawn.
    int leftClearOfYTitle(Canvas& dc) const;
    void paintBands(Canvas& dc);
    void paintBlockMarkers(Canvas& dc);
    void paintTitle(Canvas& dc);
    // The font of the turned y title and where it is centred (plot units).
    Font placeYTitle(Canvas& dc, const Font& turned, int& centre) const;

    Mapping m_plotMapping;              // plot units to device units of the last paint
    Rect m_titleReach;                  // plot units: the lines the plot's title took at the last paint
    Rect m_dateLine;                    // device units: what the y title keeps clear of in this paint
    std::vector<Rect> m_xLabelCells;    // plot units: the x tick labels of this paint
    const Options* m_options = nullptr; // the records of its window; not owned; null: those in force
    const LineSetup* m_setup = nullptr;
    std::vector<Point> m_polyline;      // the run of connected points being drawn; kept for reuse
    // plot units: the lines and marks the data sets drew in this paint, which the labels written at the
    // curves' maxima keep clear of.
    std::vector<std::pair<Point, Point>> m_curveInk;
};

} // namespace zefo
