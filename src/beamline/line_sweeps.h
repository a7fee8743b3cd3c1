#pragma once
// Operations on the optics of the line as a whole: the recalculation after any change, the sweeps over
// every optical block (units, matrix order, cumulative maps), the line's matrix and beam in front of a
// block, and the check of the drifts that hold multipoles. They work on the line they are given or that a
// block names; the forms without either work on the line in force.
//
// Matrices in units flag 0 (mm, mrad, percent) unless said otherwise.

namespace zefo {

class BLOCK;
class BeamLine;
class OPTICAL_MATRIX;

// Recomputes the optics of the enabled line up to its first Faraday cup: the frame rotations are brought up
// to date, every optical block's maps are brought to unit 0, gas-filled separators set on the mean charge
// follow the setting fragment, drifts and solenoids rebuild their matrices, and each optical block's
// cumulative matrix is formed in line order.
// The last one becomes the line's matrix. Raises the recalculation count and clears the changed flag.
// Returns the number of optical blocks recomputed.
int RecalculateBeamLine(BeamLine& line);

// The accumulated rotation (degrees) of the head and its enabled successors: the previous enabled block's
// plus the block's own angle for a rotation block. The column layout and RecalculateBeamLine both run it,
// so that the rotated-back matrices see the rotations in force whichever of the two ran last.
void UpdateFrameRotations(BeamLine& line);

// The cumulative matrices of the block and of every enabled optical block after it, in line order (after
// a change of this block's own map).
void UpdateCumulativeMatricesFrom(BLOCK* block);
// Every optical block behind the stripper, enabled or not, to the units flag.
void ConvertLineUnits(BeamLine& line, int unit);
// The largest matrix order among the enabled optical blocks behind the stripper; at least 1.
int HighestMatrixOrder(const BeamLine& line);

// The cumulative matrix of the nearest optical block at or before the block (the block itself when it is
// optical, then its enabled predecessors); null when there is none.
const OPTICAL_MATRIX* CumulativeMatrixBefore(BLOCK* block);
// The same copied into out, which becomes the unit matrix when there is no such block; returns out.
OPTICAL_MATRIX& CumulativeMatrixBefore(BLOCK* block, OPTICAL_MATRIX& out);
// (x|d) (plane 0) or (y|d) (plane 1) of the line in front of the block (the nearest optical block strictly
// before it), mm per percent; 0 when there is none.
double DispersionBeforeBlock(BLOCK* block, int plane);
// Element index (0..5) of the line's beam carried to the front of the block by the cumulative matrix of
// the nearest optical block strictly before it; the beam's own element when there is none (or no block).
double BeamElementBeforeBlock(const BeamLine& line, BLOCK* block, int index);

// What CheckDriftLengths finds wrong with a drift.
enum DriftCheckCode : int {
    kDriftLengthsOk = 0,
    kNegativeElementLength = 1,      // the effective length of the element is below 0
    kPreviousNotDrift = 2,           // an element shorter or longer than its block: the block before is
    kPreviousNotPlainDrift = 3,      //   not a drift / a drift but not a plain one
    kNextNotDrift = 4,               //   the block after is not a drift /
    kNextNotPlainDrift = 5,          //   a drift but not a plain one
};
// Updates the effective lengths of the enabled drifts and checks them in line order. A multipole or
// electrostatic quadrupole whose effective length differs from its block length borrows from (or lends
// to) its neighbours, so it must sit between two plain drifts. Returns the first offending drift (its
// code also in the line's drift-check code, which a pass leaves 0) or null.
BLOCK* CheckDriftLengths(BeamLine& line, int& code);

} // namespace zefo
