#pragma once
// What the dipole matrix dialog shows: the TRANSPORT bend line of the dipole and the listing of its own
// first- and second-order matrices in TRANSPORT's format (cm, mrad, percent).
#include <string>
#include <vector>

namespace zefo {

class OPTICAL_MATRIX;
class SecondOrderSet;

// One cell of a listed matrix: "   0" for 0, "   1" for exactly 1, else "%+-11.4e", each 13 wide.
std::string TransportMatrixCell(double value);

// "4.0  L   B..." with the arc length L (m) and the field in kG, negative for a negative bending angle.
std::string DipoleBendLine(double radius_m, double angle_deg, double field_T);

// The lines of the listing: the first-order matrix as "* TRANSFORM 1 *" (rows "  1 [X]:  " ...), then,
// with secondOrder, the six second-order blocks of "* TRANSFORM 2 *", each the lower triangle of one
// output coordinate's matrix. The matrices are listed as given (the caller passes them in units flag 1).
std::vector<std::string> DipoleMatrixListing(const OPTICAL_MATRIX& firstOrder,
                                             const SecondOrderSet& secondOrder, bool withSecondOrder);

} // namespace zefo
