#pragma once
// What the Wien filter dialog computes besides the block: the filter's first-order matrix for the setting
// fragment with the dispersion coefficient that goes with it, the dispersion the block applies, and the
// check of the ratio of the effective electric and magnetic lengths.
#include "numerics/OPTICAL_MATRIX.h"

#include <optional>

namespace zefo {

class BLOCK_Wien;
class Creglage;

struct WienMatrixResult {
    OPTICAL_MATRIX M;   // units flag 0 (mm, mrad, percent)
    double D = 0.0;     // the dispersion coefficient the matrix gives
};

// The filter length (m): the block length times the filter's share of it. A disabled block counts with
// its stored length.
double WienFilterLength_m(const BLOCK_Wien& block);

// The matrix of the filter for the setting fragment at the passed velocity: the magnetic sector of
// radius rho = 33.356 p / B[kG] (p in GeV/c per charge) seen with the wave number k = 1 / (gamma rho)
// over the filter length in the selection plane, a drift in the other plane; the dispersion elements
// change sign for a counterclockwise bend. The fragment's charge becomes the block's (Z - block's Z-Q).
// Nothing when |B| or the velocity is below 1e-5.
std::optional<WienMatrixResult> WienMatrix(BLOCK_Wien& block, Creglage& fragment);

// The dispersion (mm per percent) that the block gives the setting fragment: coefficient x E / (p v),
// without writing it into the block's matrix.
double WienDispersion_mm(BLOCK_Wien& block);

// The ratio L_E / L_B is sound when above 0 and below 100.
bool LengthRelationAccepted(double ratio);

} // namespace zefo
