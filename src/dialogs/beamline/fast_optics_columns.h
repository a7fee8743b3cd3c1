#pragma once
// What the fast optics editing dialog decides without a window: which blocks it lists, the texts of its
// list columns 1 to 13 by the group of a block, and what typing into one of its ten cut cells does to the
// block's slits, apertures and angular acceptances.
//
// Cells without a value show runs of middle dots (U+00B7) with one blank between each two.
#include <bitset>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class BeamLine;

enum class BlockGroup {
    kQ,       // a drift in multipole mode with positive length
    kS,       // a Q block holding only a sextupole
    kEQ,      // a drift in electrostatic-quadrupole mode with positive length
    kD,       // a dipole or a compensating dipole
    kED,      // an electrostatic dipole
    kSOL,     // a solenoid
    kOther,
};
BlockGroup GroupOfBlock(const BLOCK_Optic& block);

// n middle dots joined by single blanks.
std::string MiddleDots(int n);

inline constexpr int kFastOpticsColumns = 14;
// The text of column 1 to 13 of the block's row; column 0 (label and picture) is fixed when the row is
// made.
std::string ColumnText(BLOCK_Optic& block, int column);

// The rows: the enabled optical blocks after the stripper up to the first enabled Faraday cup, in line
// order.
std::vector<BLOCK_Optic*> FastOpticsRows(const BeamLine& line);

// The ten cut cells, by index: 0, 1 the X slit edges, 2, 3 the Y slit edges, 4, 5 the X aperture limits,
// 6, 7 the Y aperture limits, 8, 9 the horizontal and vertical angular acceptance (mrad).
inline constexpr int kCutCells = 10;
// What a cell shows: "%.1f" tidied; a blank for the slit edges and angular acceptances of a plane whose
// cut is not used.
std::string CutCellText(const BLOCK& block, int index);
// Whether the cell may be typed in: its plane's cut is used (apertures: the aperture is used).
bool CutCellEnabled(const BLOCK& block, int index);

// A value typed into cell index (text that is not a number reads 0) goes into the block: slit edges
// through the slit record's checked setters (a lower edge with upper = lower + 1 mm when crossed, an upper
// with lower = upper - 1 mm), aperture limits likewise, the angular acceptance as typed. The cells to
// write again: all but the typed one, and the typed one too when the stored value differs from v.
struct CutCellEdit {
    std::bitset<kCutCells> rewrite;
};
CutCellEdit ApplyCutCell(BLOCK& block, int index, double v);

// For each of the three cuts (angular acceptance, aperture, slits) whose shape is the ellipse while
// exactly one of its two planes is used, the shape becomes the rectangle. True when one changed.
bool ApplyCutShapeRule(BLOCK_Optic& block);

} // namespace zefo
