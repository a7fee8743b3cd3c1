#pragma once
// Transfer maps written by an outside ion-optics code, read into an optical block. Only coefficient lines
// count: five real numbers (the term's coefficients in the final x, a, y, b and l; lengths in cm, angles in
// mrad, d in percent) followed by a blank or tab and an exponent field of 6 to 9 digits, the exponents of
// x, a, y, b, l, d in that order and then extra positions that must be 0. Every other line is skipped.
// Byte-order marks at the start of a line are no part of it.
//
// The first-order terms fill the columns of the given matrix (rows x..l; row d stays as in the unit
// matrix), the second-order terms the five second-order matrices of one set of the block (own or
// cumulative), the third- to fifth-order terms the block's high-order list. A file is taken whole or not
// at all: the block and the matrix change only when at least one coefficient line was read and no line
// was short, so that a broken file never wipes a block's optics.
#include <array>
#include <istream>
#include <string>
#include <string_view>

namespace zefo {

class BLOCK_Optic;
class MATRIX;
struct HighOrderElement;

// Results of ParseCosyExponents below 1.
inline constexpr int kCosyFieldAtLineStart = -1;   // no blank in front of the field (or an empty line)
inline constexpr int kCosyFieldBadCharacter = -2;  // a character other than the digits 0 to 5
inline constexpr int kCosyFieldTooShort = -3;      // fewer than six digits
inline constexpr int kCosyFieldTooLong = -4;       // no blank or tab within ten characters of the line end
inline constexpr int kCosyFieldExtraExponent = -5; // a non-zero digit after the six coordinates

// Results of ReadCosyMap and ReadLinkedCosyMap below 1.
inline constexpr int kCosyMapNoFile = -1;       // the file cannot be opened
inline constexpr int kCosyMapNoLines = -2;      // no coefficient line
inline constexpr int kCosyMapShortLine = -3;    // a coefficient line with fewer than five values

inline constexpr int kCosyMaxOrder = 5;
// The longest line read at once; a longer one is read on as further lines.
inline constexpr std::size_t kCosyMaxLineLength = 199;

// What a read found: coefficient lines, non-zero second-order values, non-zero third- to fifth-order values.
struct CosyMapCounters {
    int lines = 0;
    int secondOrder = 0;
    int higherOrder = 0;
};

// The order of the term a line's exponent field gives (the sum of its exponents), or a code above. The
// coordinate indices (0 x .. 5 d) go to indices in ascending order, each as often as its exponent, when
// the order is kCosyMaxOrder or less.
int ParseCosyExponents(std::string_view line, std::array<int, kCosyMaxOrder>& indices);

// Reads a map into M (flagged cm) and the block's second-order set (0 own, 1 cumulative) and high-order
// list. Returns 1, or kCosyMapShortLine; the counters grow by what was read. The block and M are changed
// only when counters.lines grew and 1 is returned: then M becomes the map's first order, the set's six
// second-order matrices (flagged cm) its second order, the high-order list its higher orders, and the
// block's second- and high-order flags are switched off (the caller switches them on as it decides).
int ReadCosyMap(std::istream& stream, BLOCK_Optic& block, MATRIX& M, int set, CosyMapCounters& counters);

// The relink of one block: its linked map name, resolved against filesFolder (relative names) as stored
// paths are, read into its own first-order matrix, own second order and high orders. The number of
// coefficient lines, or kCosyMapNoFile, kCosyMapNoLines, kCosyMapShortLine with the block unchanged.
// A block without a linked name gives kCosyMapNoFile.
int ReadLinkedCosyMap(BLOCK_Optic& block, const std::string& filesFolder);

// The map file's exponent field of an element: "r-eeeeee" with the output row (1 to 6) and the six
// exponents, so the (x | x a) term of row x reads "1-110000".
std::string CosyExponentCode(const HighOrderElement& element);

} // namespace zefo
