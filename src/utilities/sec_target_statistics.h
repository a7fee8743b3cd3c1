#pragma once
// The statistics of fragments produced in the secondary-target blocks: which blocks can be chosen, the
// totals of the arrival and production lists of one block, the links of one fragment as parent or as
// daughter, the link tables written to the results folder and the energy-position cells of a produced
// nucleus. The window that shows them lives in ui/; everything here takes its lists and options as
// arguments.
// Units: rates pps, cross sections mb, energies MeV/u, positions mm, angles mrad.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BeamLine;
class Celement;
class D2calc;
class D2calcArray;
class D2matrix;
class P2calc;
class P2calcArray;
struct NuclearData;
struct Options;
struct SecondaryTargetLists;

// The production blocks the window offers: the counted matter blocks behind the stripper up to the first
// one behind an enabled Faraday cup, "#1: name", "#2: name", ... in line order.
std::vector<std::string> SecTargetChoices(BeamLine& line);

// The two lists of secondary target `target` (0-based); both null beyond the third or without lists.
struct SecTargetListPair {
    P2calcArray* arrivals = nullptr;
    D2calcArray* produced = nullptr;
};
SecTargetListPair SecTargetListsAt(SecondaryTargetLists* lists, int target);

// The six totals in the order they are computed and shown.
enum SecTargetCell {
    kSecTargetParents = 0,        // number of arriving fragments
    kSecTargetParentRate,         // their summed rate before the block
    kSecTargetLinkedParentRate,   // the rate of those that produce something
    kSecTargetDaughters,          // number of produced nuclei
    kSecTargetDaughterRate,       // their summed rate after the block
    kSecTargetLinks,              // production links over all produced nuclei
    kSecTargetCells
};

struct SecTargetTotals {
    int parents = 0;
    double parentRate = 0.0;
    double linkedParentRate = 0.0;
    int daughters = 0;
    double daughterRate = 0.0;
    int links = 0;        // 0 after a break
    int brokenAt = -1;    // the first cell that a break left unfilled; -1 when all were computed
};

// escape: asked before the third to sixth total (the user's ESC); true stops there. progress: the gauge
// (5, 10, 15, 20, 30, 50 %) after each total. Either may be empty. A target without lists gives zeros.
SecTargetTotals ComputeSecTargetTotals(SecondaryTargetLists* lists, int target,
                                       const std::function<bool()>& escape,
                                       const std::function<void(int)>& progress);
// The texts of the six cells: "%d" and "%.2e", "break!" from the broken cell on.
std::array<std::string, kSecTargetCells> SecTargetTotalTexts(const SecTargetTotals& totals);

// Direction 0: the fragment as parent (its daughters are counted); 1: as daughter (its parents).
constexpr int kSecTargetAsParent = 0;
constexpr int kSecTargetAsDaughter = 1;

// The number of links of the fragment in that direction (same Z and A): as daughter, the link count of
// its produced entry (0 when absent); as parent, the links over all produced nuclei whose parent it is.
int SecTargetFragmentLinks(SecondaryTargetLists* lists, int target, const Celement& fragment, int direction);

// The parent record the parent table describes: the first link's parent of the fragment's nucleus made by
// the mechanism, else by any mechanism; null when there is none.
const P2calc* SecTargetParentRecord(D2calcArray& produced, const Celement& fragment, int mechanism);

// The link tables. chargeColumns: the charge-state columns of the calculation (0 when charge states are
// not calculated); a parent fills its own charge states and "**" up to that count.
// The daughter table summarises the nucleus first (D2calc::Summarize with options and data).
std::string SecTargetDaughterTable(D2calc& daughter, const Options& options, const NuclearData& data,
                                   int chargeColumns);
std::string SecTargetParentTable(D2calcArray& produced, const P2calc& record, const std::string& fragmentName);
// progress: the percentage of rows written after each produced nucleus, against linkCount; with a
// linkCount of 0 it stays at 0.
std::string SecTargetAllLinksTable(D2calcArray& produced, int chargeColumns, int linkCount,
                                   const std::function<void(int)>& progress);

// File names inside the results folder: "parent_132Sn_links_target1.txt", "all_links_target2.txt".
std::string SecTargetLinksFileName(int direction, const std::string& fragmentName, int target);
std::string SecTargetAllLinksFileName(int target);
// Writes the table atomically: on failure the old file stays and error names the file.
bool WriteSecTargetTable(const std::filesystem::path& file, const std::string& text, std::string* error);

// The positive cells of a produced nucleus's energy-position matrix as plot points: x the position of the
// cell's axis bin, y its energy, half widths half the absolute grid steps, value its intensity; the ranges
// reach one step beyond the outermost cells. Empty when the nucleus has no positive cell.
struct SecTargetMatrixPoints {
    std::vector<double> x, xHalf, y, yHalf, value;
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
};
// The nucleus is summarised with its matrix first; empty when the summary is not positive.
std::optional<SecTargetMatrixPoints> SecTargetMatrixPointsOf(D2calc& daughter, const Options& options,
                                                             const NuclearData& data);
std::optional<SecTargetMatrixPoints> SecTargetMatrixPointsOf(const D2matrix& matrix);

} // namespace zefo
