#pragma once
// What the fitting-constraint dialog computes and shows without its widgets: the constraint in the
// notation of the TRANSPORT code (a type-10 card), which first-order elements cannot be fitted on a line
// without coupling, and the listing of the cumulative first- and second-order matrices at the block, with
// or without the aberration scaling and its analysis.
//
// Element index of a constraint: 0-35 the first-order element R(i, j) (index 6(i-1) + (j-1)), 36-42 a
// beam coordinate at the block (X, T, Y, P, L, D, R), 43 the second-order element T(i, j, k) of the
// block's three-digit code ijk.
#include <string>
#include <vector>

namespace zefo {

class OPTICAL_MATRIX;
class SecondOrderSet;
class BEAM;

inline constexpr int kFitElementCount = 44;   // indices 0-43
inline constexpr int kFitSecondOrderIndex = 43;

// TRANSPORT's I and J of a constraint: R(i, j) gives (-i, j), beam coordinate c (1-7) gives (c, c), the
// second-order element of code ijk gives (-i, 10j + k).
struct TransportNumbers {
    int I = 0;
    int J = 0;
};
TransportNumbers TransportNumbersOf(int elementIndex, int secondOrderCode);

// "10.<kind>   <I>.  <J>.   <value>   <accuracy>   " followed by the name in double quotes.
std::string FitConstraintCard(int kind, int elementIndex, int secondOrderCode, double value, double accuracy,
                              const std::string& name);

// An element index outside 0-43 brought to the nearest end.
int ClampFitElement(int elementIndex);

// Kind of the first-order element R(i, j) (0-based) on a line without coupling: 0 always zero, 2 always
// one (the path length's own term), 1 any other.
int FirstOrderElementKind(int i, int j);
// Whether the element's radio is offered disabled: an element of kind 0 that is exactly 0, or of kind 2
// that is exactly 1, has nothing to fit.
bool FitElementFixed(int i, int j, double value);

// The status of an aberration from the largest first-order term h and the largest second-order term g
// (absolute values): " " when either is not above 0 or g < h/3, "attention" up to h, "Critical" up to
// 3h, "VERY Critical" from 3h on. A g equal to a boundary to print accuracy counts as reaching it.
const char* AberrationStatus(double h, double g);

// The matrices listed: the block's cumulative first- and second-order matrices, in the units flag the
// dialog shows (0 mm, 1 cm); the beam (same units) scales the terms when aberrations are listed.
struct FitMatrixListingInput {
    std::string blockName;
    const OPTICAL_MATRIX* R = nullptr;
    const SecondOrderSet* T = nullptr;
    const BEAM* beam = nullptr;   // needed with aberrations only
    int units = 1;
    bool aberrations = false;
};

// The caption of the listing window (its title line): "  Block: \"name\"" followed by the listing's kind.
std::string FitMatrixListingTitle(const std::string& blockName, bool aberrations);
// The lines of the text window, the title line among them.
std::vector<std::string> FitMatrixListing(const FitMatrixListingInput& in);

} // namespace zefo
