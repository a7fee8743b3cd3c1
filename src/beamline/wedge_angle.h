#pragma once
// The wedge angles estimated from the optics and the range-energy relation, without transporting the
// beam: the slope (across the dispersive plane) of the thickness that makes the fragment arrive at the
// last block either at one position whatever its momentum (achromatic) or with one energy (monochromatic).
#include "base/missing_value.h"

namespace zefo {

class BLOCK_Wedge_Dlg;

// The two angles in mrad for the geometry prepared by BLOCK_Wedge_Dlg::ComputeWedgeGeometry (with its last
// block set); each kMissingValue when it cannot be found: slits around the wedge still open, no dispersion
// at the wedge, or (achromatic only) no dispersion from the wedge to the last block.
void CalculateWedgeAngle(double& achromatic_mrad, double& monochromatic_mrad, const BLOCK_Wedge_Dlg& geometry);

} // namespace zefo
