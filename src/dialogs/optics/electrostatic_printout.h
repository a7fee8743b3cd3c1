#pragma once
// The matrix printout of an electrostatic dipole: its maps built from the block for the setting
// fragment's velocity (first order, the selection by electric rigidity, the second order), the listing
// that shows them with the element's derived quantities, and the assignment of the maps to the block.
#include "beamline/s_ideal_magnet.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <string>
#include <vector>

namespace zefo {

class BLOCK_ED;

struct ElectrostaticPrintout {
    s_ideal_magnet record;      // as derived for the block (electrostatic dipole)
    OPTICAL_MATRIX firstOrder;  // units flag 1 (cm, mrad, percent); elements below 1e-12 are 0
    OPTICAL_MATRIX selection;   // the first order with its p v terms: (x|d), (a|d), (l|x), (l|a) / F,
                                // (l|d) / F^2, F = 2 - beta^2
    SecondOrderSet secondOrder; // units flag 1; elements below 1e-12 of the listed four are 0
    bool withSecondOrder = false;   // the block's second-order flag
    std::vector<std::string> lines;
};

// Builds the maps from the block and lists them; the block is not changed.
ElectrostaticPrintout PrintElectrostaticDipole(BLOCK_ED& block);

// The listing of a printout's record and matrices (the second order only with its flag, and then the
// first four of the six matrices).
std::vector<std::string> ElectrostaticPrintoutLines(const ElectrostaticPrintout& printout);

// The block's maps become the printout's: higher orders cleared, the second order taken with the flag,
// first order and selection matrix copied (kept in units flag 0), and the block's E-rho noted as the one
// the maps were built for.
void AssignElectrostaticMatrices(BLOCK_ED& block, const ElectrostaticPrintout& printout);

} // namespace zefo
