#pragma once
// What a block panel of the set-up panel shows of one block: its main setting as label, value and unit
// (three rows for the Wien filter, the electrostatic, gas-filled and compensating dipoles and the RF
// blocks), the picture of its button, its background marks and its height in pixels. Computed from the
// block alone, so the texts can be checked without a window; the panel window draws them.
#include "beamline/BlockRef.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
struct LineSetup;

// One row of a three-row panel.
struct BlockPanelRow {
    std::string label, value, unit;
    bool operator==(const BlockPanelRow&) const = default;
};

struct BlockPanelTexts {
    // Line 1 (label), 2 (value), 3 (unit); for a shift block up to three "d X = +1.5 mm" lines.
    std::array<std::string, 3> lines{" ", " ", " "};
    // The rows of the three-row kinds (empty for the others).
    std::vector<BlockPanelRow> rows;
    int glyph = 0;                 // picture index: the kind, 18 multipole, 19 e-quadrupole, 20 zero-length drift
    bool rotationMark = false;     // a rotation by a non-zero angle
    bool chargeStateMark = false;  // a matter block with its own charge states in a line of several
};

// The panel texts of the block. Not const: some values are brought up to date as they are read (the
// plate voltage and E-rho of an electrostatic dipole).
BlockPanelTexts BlockPanelText(BLOCK& block);

// The heights of the shared fonts 2..5 (pixels) that the panel height depends on.
struct BlockPanelFontHeights {
    int font2 = 13, font3 = 16, font4 = 14, font5 = 11;
};

// Whether the block's plane (0 horizontal, 1 vertical) has slits, which the panel shows as a bar.
bool BlockPanelHasSlitBar(const BLOCK& block, int plane);

// The panel's height: 26 for a disabled block; else 25, plus font 5 + 5 for a plane with slits and font 5
// + 1 more for the second one; without slits at least font 3 + font 4; a Wien filter or electrostatic
// dipole at least three rows of font 2.
int BlockPanelHeight(const BLOCK& block, const BlockPanelFontHeights& fonts);

// Whether the container lists the block: a fitting-constraints block only while it is used in the fit and
// fits are shown.
bool BlockPanelListed(const BLOCK& block, bool showFit);

} // namespace zefo
