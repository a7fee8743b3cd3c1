#pragma once
// The chart of nuclides without its window: where each nucleus lies (one cell per nucleus, Z 1..130
// upward, N 0..200 to the right), which nucleus is under a point, how the paging commands move the view,
// and what one cell shows (status colours, highlight, markers, the count of stored settings and two
// result values). The window only draws what is computed here.
#include "platform/Canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zefo {

class CalculatedFragmentStore;
struct LineSetup;
struct NuclearData;
struct Options;

struct ChartGeometry {
    static constexpr int kColumns = 200;   // scroll range: N 0..200
    static constexpr int kRows = 130;      // Z 130 at row 0 .. Z 1 at row 129
    static constexpr int kFirstPagingCommand = 211, kLastPagingCommand = 219;

    int cellWidth = 24;
    int cellHeight = 24;

    // From the chart's bold font: 8 x 1.3 x average width + 1 by 3 x 1.3 x height + 1 (truncated).
    static ChartGeometry FromFont(int averageCharWidth, int charHeight);

    // Top-left corner of the cell of (Z, N) in document pixels.
    Point CellOrigin(int Z, int N) const { return {N * cellWidth, (kRows - Z) * cellHeight}; }
    // The nucleus under a client point for the scroll position (in cells).
    struct Nucleus {
        int Z = 0, N = 0;
    };
    Nucleus NucleusAt(int px, int py, int scrollColumn, int scrollRow) const;
    // Client width / cell width + 1 and height / cell height + 1.
    int VisibleColumns(int clientWidth) const { return clientWidth / cellWidth + 1; }
    int VisibleRows(int clientHeight) const { return clientHeight / cellHeight + 1; }
};

// Scroll positions (cells), clamped to the chart's range.
struct ChartScroll {
    int column = 0, row = 0;
};
ChartScroll ClampChartScroll(ChartScroll scroll);
// The scroll that puts the nucleus in the middle of a view of the visible counts.
ChartScroll ScrollToCentre(int Z, int N, int visibleColumns, int visibleRows);

// Paging command 211..219 from the scroll position: the new position (211 starts from the centre of
// current) and the nucleus that then stands in the middle of the view, which becomes the current
// fragment. A middle Z below 1 becomes 1 and the view is scrolled to it.
struct ChartPage {
    ChartScroll scroll;
    ChartGeometry::Nucleus middle;
};
ChartPage PageChart(int command, ChartScroll from, int currentZ, int currentN, int visibleColumns, int visibleRows);

// The entries of the store of calculated fragments by nucleus (Z x 1000 + N), made once per repaint so
// that a cell does not scan the store.
class ChartStoreIndex {
public:
    explicit ChartStoreIndex(const CalculatedFragmentStore& store);
    // The store indexes of the nucleus in store order; empty when none.
    const std::vector<int>& Of(int Z, int N) const;

private:
    std::unordered_map<int, std::vector<int>> m_entries;
};

// Marker squares of a cell.
struct ChartMarker {
    Rect rect;    // relative to the cell's top-left corner
    Color color;
};

struct ChartCell {
    int status = 0;
    bool shown = false;            // false: only the discovery marker (hidden colour) may be drawn
    Color background, font, label;
    int highlight = 0;             // 1 projectile, 2 setting fragment, 3 compound nucleus
    Color highlightColor;
    std::string name;              // "208Pb"
    std::vector<ChartMarker> markers;
    int count = 0;                 // stored entries of the nucleus; drawn when above 1
    bool values = false;           // a stored entry is shown
    bool variant = false;          // ... taken from another charge state or mechanism
    std::array<std::string, 2> valueTexts;   // empty where the column is not in the result row
    Color valueColor;
};

// What a cell needs to know.
struct ChartCellSources {
    const Options& options;
    const NuclearData& nuclear;
    const LineSetup& setup;
    const CalculatedFragmentStore& store;
    const ChartStoreIndex& index;
    // The nuclei with isomer-table records (IsomerTableNuclei); null: each cell asks the table.
    const std::vector<int>* isomerNuclei = nullptr;
};

// The cell of (Z, N) of size w x h.
ChartCell ChartCellOf(int Z, int N, int w, int h, const ChartCellSources& sources);

// The cell's tooltip: the nucleus, then each of the two values it shows named by its result column, with
// the column's unit ("Ion Production Rate (pps): 5.07e+03"; a block's column says its block first),
// where the values come from another charge state or reaction, and when the cross-section model is asked
// outside its domain for the nucleus, why (OutsideModelReason). A cell without values of a nucleus that
// was calculated says why it has none (where it is lost in the line); any other cell without values: empty.
std::string ChartCellToolTip(int Z, int N, const ChartCellSources& sources);

// Why the cross-section model of the options, asked for the nucleus (Z, N) of the set-up's beam under the
// production mechanism, lies outside its domain (CrossSectionOutsideDomain: a pickup fragment under
// abrasion-ablation, which makes none; a fission product of a fissile beam under a fragmentation formula,
// whose number stands); empty inside and without a beam.
std::string OutsideModelReason(const Options& options, const LineSetup& setup, int Z, int N);

// Fixed colours of the chart.
inline constexpr Color kChartBorder{1, 200, 1};
inline constexpr Color kChartCountColor{137, 31, 3};
inline constexpr Color kChartVariantColor{128, 128, 255};

} // namespace zefo
