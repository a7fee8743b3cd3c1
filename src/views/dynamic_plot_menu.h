#pragma once
// The command ids of the dynamic plot menus. Range r (0..10) covers [36303 + 500 r, 36797 + 500 r): the
// item of slot k has the id 36303 + 500 r + k. Ranges 0-8 are the distribution popups of the 1D-plot menu,
// 9 its debug popup, 10 the Monte Carlo popup of the calculations menu. Below each range lie the two fixed
// items of the target (36301 + 500 r) and the stripper (36302 + 500 r), which are ordinary commands.
#include <optional>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;

namespace plotmenu {
constexpr int kSlots = 494;        // blocks behind the stripper that can have items
constexpr int kFirstId = 36303;    // slot 0 of range 0
constexpr int kRangeEnd = 36797;   // range 0 ends before it
constexpr int kRangeStep = 500;
constexpr int kRanges = 11;
constexpr int kMonteCarloRange = 10;
} // namespace plotmenu

// The range of a dynamic item's id, or none for any other command.
std::optional<int> PlotMenuRange(int id);
// The slot of an id of a range.
int PlotMenuSlot(int id, int range);
// The blocks that get items, in line order: every block behind the stripper, enabled or not, except
// fitting-constraint blocks.
std::vector<BLOCK*> PlotMenuBlocks(const BeamLine& line);

} // namespace zefo
