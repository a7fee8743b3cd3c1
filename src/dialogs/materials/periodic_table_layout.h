#pragma once
// Where each element from hydrogen to fermium sits in the periodic table the element chooser draws:
// periods 1-7 in rows 0-6 of 18 groups, the lanthanides cerium to lutetium and the actinides thorium to
// fermium in rows 8 and 9 of their own, starting below group 4 (lanthanum and actinium stay in group 3).

namespace zefo {

constexpr int kTableElements = 100;   // Z 1 .. 100
constexpr int kTableColumns = 18;
constexpr int kTableRows = 10;        // row 7 stays empty between the main table and the two series

struct TablePlace {
    int row = -1;      // 0-based
    int column = -1;   // 0-based group - 1
    bool operator==(const TablePlace&) const = default;
};

// The place of element Z; row and column -1 outside 1..100.
TablePlace PeriodicTablePlace(int Z);

} // namespace zefo
