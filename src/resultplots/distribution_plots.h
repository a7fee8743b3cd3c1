#pragma once
// Distributions after a block: for the calculated fragments, their angles, positions, momentum, energy,
// total kinetic energy, magnetic and electric rigidity at one block of the line, each fragment transported
// again and its curves scaled to its rate at the block (pps per x unit). What the plot window shows is
// computed here without windows; resultplots/ui builds the window from the DistributionPlotModel.
//
// Command ids: 36301 + 500 x menu kind + position, the position counted from the head over every block
// that is not a fitting block (0 the target, 1 the stripper). The menu kind becomes an internal kind 0..18
// that fixes the plots, their titles, legend columns, yield factors, frames and axis titles.
#include "numerics/distribution.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
class Ccalc;
class FragmentTransport;
struct CalculationState;
struct BlockRateContext;
struct LineSetup;
struct NuclearData;
struct Options;
struct StopAtRecord;
struct TransportFlags;

inline constexpr int kDistributionFirstId = 36301;
inline constexpr int kDistributionIdsPerKind = 500;
inline constexpr int kBrhoSelectionFirstId = 41801;    // menu kind 11 + position
inline constexpr int kWedgeSelectionFirstId = 42301;   // menu kind 12 + position
inline constexpr int kChargeStateKind = 8;
inline constexpr int kDebugKind = 9;            // " => Debug"
inline constexpr int kDebugFissionKind = 10;    // " => DebugFission"
inline constexpr int kDebugDeltaKind = 18;      // " => DebugDelta"

struct DistributionCommand {
    int menuKind = 0;
    int position = 0;
};
DistributionCommand DecodeDistributionCommand(int id);

// Yield factors of a plot: f0 = 1, f1 = v[c+3] v[c+4], f2 = f1 v[c+1] v[c+2], f3 = v[c] (v the fragment's
// result values, c the block's first column); none for the kinds without yields.
enum class YieldFactor { F0, F1, F2, F3, None };

struct DistributionPlotInfo {
    const char* title = "";
    int legendOffset = -1;      // result column c + offset shown in the legend; -1 none
    YieldFactor factor = YieldFactor::F0;
};
struct DistributionKindInfo {
    const char* suffix = "";
    int plotCount = 0;
    std::array<DistributionPlotInfo, 6> plots{};
};
// Internal kinds 0..18; an unknown kind gives an empty entry (no plots).
const DistributionKindInfo& DistributionKindTable(int kind);
bool IsDebugDistributionKind(int kind);   // 9, 10, 18: no yields

// The block at the position (NextNonFitBlock from the head, disabled blocks counted); null past the end.
BLOCK* BlockAtPosition(const BeamLine& line, int position);

// Steps 1 and 2 of the command: the block to plot at (the stripper for the kinds a target cannot show)
// and the internal kind; none for a position past the end of the line.
struct DistributionTarget {
    BLOCK* block = nullptr;
    int kind = 0;
};
std::optional<DistributionTarget> ResolveDistributionCommand(const BeamLine& line, int id);

// Place of a plot in thousandths of the window (left, top, right, bottom).
struct PlotFrame {
    int left = 0, top = 1000, right = 1000, bottom = 0;
    bool operator==(const PlotFrame&) const = default;
};
// The frames of the kind; slitUsed: the block uses an X or Y slit (kinds 2, 3, 15, 16, 17 hide plot 1
// without). hidden: the plot index that is hidden, or -1.
std::vector<PlotFrame> DistributionFrames(int kind, bool slitUsed, int* hidden);
// x and y titles of plot of kind; plane 1 for kinds 8 and 12 in the Y plane.
std::pair<std::string, std::string> DistributionAxisTitles(int kind, int plot, int plane);

// One plot of the window.
struct DistributionPanel {
    PlotFrame frame;
    bool visible = true;
    std::string title;          // empty for a window of one plot
    std::string xTitle, yTitle;
    int legendColumn = -1;      // result column of the legend value, -1 none
    double xLow = 1e50, xHigh = -1e50, yLow = 1e50, yHigh = -1e50;
    double bandHalfWidth = 0.0, bandCentre = 0.0;
    std::vector<distribution> curves;   // one per fragment
    std::vector<double> weights;        // pps per x unit; -777: no curve
};

struct DistributionPlotModel {
    int kind = 0;
    const BLOCK* block = nullptr;
    BLOCK* reference = nullptr;         // the plot options' reference block, null when none
    std::string title;
    int plane = 0;                      // dispersive plane of kinds 8, 11, 12 (0 X, 1 Y)
    bool frameFlag = false;             // set for kind 8
    std::vector<DistributionPanel> plots;
    std::vector<const Ccalc*> fragments;   // the store entries plotted, in plot order
    bool stopped = false;               // the user stopped it: show nothing
    // Graph label 2 of the debug kinds 9 and 18: the block's eight values where the transport stopped for
    // the last fragment that reached it (DebugStopLabel); empty when none reached the block.
    std::string debugLabel;
    // The debug kinds draw their curves as marked points.
    bool markedPoints = false;
};

// Progress and the break key of a run.
class DistributionRunMonitor {
public:
    virtual ~DistributionRunMonitor() = default;
    virtual void SetProgress(int percent) = 0;
    virtual bool StopRequested() = 0;
};

// The panels of the debug kinds 9, 10 and 18 before any content: the frames, the plot titles (kind 9: the
// plot of the abscissa's own quantity is the "intensity") and the axis titles for the abscissa (0 P, 1 E,
// 2 X, 3 Y, 4 X angle, 5 Y angle; out of range: the nearest end); the limits at their start (no data).
// Empty for the other kinds.
std::vector<DistributionPanel> DebugDistributionPanels(int kind, int abscissa);

// Graph label 2 of the debug views: the block's momentum half-widths (MeV/c), the centres of its X and Y
// half-width pairs, its X and Y position spreads (mm) and its X and Y angular spreads (mrad).
std::string DebugStopLabel(const StopAtRecord& record);

// The run: reorders the store (the option record's plot scope as copy flag), transports the first
// min(count, "N_distributions") of its fragments (count: what EnsureCalculatedFragment answered) with
// transport, copies and scales their curves, and sets limits, bands and titles. The current production
// mechanism is set per fragment and put back.
//
// The debug kinds (9, 10, 18) stop each fragment's transport at the block with a coordinate set (the one
// entering the block with options.debugPlotMode's previous class, flags.stopAtPrevious for the run) and
// plot its coordinates against the abscissa of options.debugPlotMode: kind 9 every coordinate (the
// abscissa's own plot the intensity), kind 18 the lower and upper half-widths of P, X and Y; their limits
// are those of the curves widened by 5 %, unscaled, with the label of flags.stopAtRecord. Kind 10 plots
// the intensity against the energy and, for a fragment of a mechanism with reaction kinematics, the
// target's kinematics matrix at the block: its energy spectrum ("MK-base"), its production energy spread
// ("MK-acquired"), their fold ("MK-real") and its projections onto the X and Y angles; its curves are
// scaled as the yield kinds'. A fragment that does not reach the block gets no curve.
DistributionPlotModel ComputeDistributionsAfterBlock(const BlockRateContext& rates,
                                                     FragmentTransport& transport, Options& options,
                                                     const NuclearData& nuclear, LineSetup& setup,
                                                     TransportFlags& flags, BLOCK& block,
                                                     int kind, int count, DistributionRunMonitor& monitor);

// What a distribution command needs of the main window around the computation.
class DistributionCommandSteps {
public:
    virtual ~DistributionCommandSteps() = default;
    // What TMainWindow::EnsureCalculatedFragment answers: the entries to plot, or -1, -2, -3 (nothing to
    // plot; the message was shown).
    virtual int EnsureCalculatedFragment() = 0;
    // Calculates the current fragment for the selected mechanisms into the store.
    virtual void CalculateOneNucleus() = 0;
    virtual void RefreshViews() = 0;
    // The store's entries were put back after a run that emptied it for its own: shows them again (status
    // bar, chart) and drops a refresh of the views that is still to run (it would empty the store again).
    virtual void StoreRestored() = 0;
};

// The charge-state plot (kind 8) of the beam and the setting fragment works on a store of their own and
// a line that ends right behind the block. While the scope lives: the store's entries are kept aside
// (the store is empty), [Display] "ChargeState" is at least 1, the keep-lists flag is set and a
// temporary Faraday cup stands behind the block. Its end, on every way out (ESC, nothing to plot, a
// failure), empties the store, deletes the cup, and puts back the entries in their order, the running
// sum, "ChargeState", the keep-lists flag and the line's pending-recalculation flag; the views then show the
// entries again and no refresh posted meanwhile empties the store afterwards.
class ChargeStatePlotScope {
public:
    ChargeStatePlotScope(CalculationState& state, Options& options, LineSetup& setup, BLOCK& block,
                         DistributionCommandSteps& steps);
    ~ChargeStatePlotScope();
    ChargeStatePlotScope(const ChargeStatePlotScope&) = delete;
    ChargeStatePlotScope& operator=(const ChargeStatePlotScope&) = delete;

private:
    void relayOut();

    CalculationState& m_state;
    Options& m_options;
    LineSetup& m_setup;
    DistributionCommandSteps& m_steps;
    std::vector<std::unique_ptr<Ccalc>> m_kept;
    double m_rateSum = 0.0;
    int m_chargeState = 0;
    bool m_keepLists = false;
    bool m_lineChanged = false;
    BLOCK* m_cup = nullptr;   // owned through the line until the scope deletes it
};

// Steps 3 to 5 of the command: for kind 8 opens the scope (held by the caller for the whole plot) and
// calculates the setting fragment with the options' charge states and the fully stripped beam; then
// asks EnsureCalculatedFragment. Returns the number of entries to plot (at most "N_distributions"), or
// the negative answer (the scope is then already closed).
int PrepareDistributionRun(int kind, CalculationState& state, Options& options, LineSetup& setup,
                           BLOCK& block, DistributionCommandSteps& steps,
                           std::unique_ptr<ChargeStatePlotScope>& scope);

// The position (for 41801 + p or 42301 + p) of the block a "Brho plot" / "Wedge plot" option names
// ("D1": letter and number within the kind), walking from the stripper (position 1) over the non-fitting
// blocks; the first enabled match. None when the line has no such block.
std::optional<int> SelectionPlotPosition(const BeamLine& line, const std::string& name);

} // namespace zefo
