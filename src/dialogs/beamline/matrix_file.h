#pragma once
// Transfer matrix files (.mat) and the cell texts of the matrix dialogs.
//
// The file: a first line "n u " (the order n, 1 to 6, and the units flag u: 0 lengths in mm, 1 in cm),
// then n lines of n values, each followed by a blank, the line ending with one more blank. Values below
// 100 in magnitude are written "%.6f", larger ones "%.5e". The reader takes blanks, tabs, commas, '|' and
// brackets between values, ignores values after the n-th, reads a word as -777 and takes lines of up to
// 199 characters (a longer one goes on as the next line), CR before LF included; byte-order marks at the
// start of a line are no part of it. A row whose value token holds no number (TokenHoldsValue: it read as
// 0) or overflows ("1e999") is refused with its line, row and token.
#include "numerics/MATRIX.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zefo {

// Order limits of the matrices the dialogs show.
constexpr int kMatrixFileMaxSize = 6;
constexpr int kMatrixDialogMinSize = 2;

// The longest line the reader takes, without its line end.
constexpr int kMatrixFileLineLength = 199;

// What a failed read or write reports: the message box's text and caption.
struct MatrixFileError {
    std::string text;
    std::string caption;
};

struct MatrixFileRead {
    std::optional<MATRIX> matrix;   // complete, square, order 2 to 6; absent when the read failed
    int fileSize = 0;               // the order the file states (a 1 x 1 file shows as 2 x 2)
    MatrixFileError error;          // meaningful only without a matrix
};

// Reads the file. opticalOnly refuses every order but 6. Messages: "Wrong size of matrix!", "Bad format of
// matrix!" (with a second line naming the line, row and token of a value that is no number), the not-optical
// text, all with the caption "Error"; "Can't open the matrix file to read!" and the reason, with the path as
// caption. A failed read returns no matrix at all, so that the caller keeps what it had: a half-read matrix
// is never handed out. A 1 x 1 file gives the 2 x 2 unit matrix with the file's value at (0, 0).
MatrixFileRead ReadMatrixFile(const std::filesystem::path& path, bool opticalOnly);

// The file text of a square matrix.
std::string MatrixFileText(const MATRIX& M);
// Writes the file through a temporary file, so that a failed write leaves the old file whole. The error
// (with the path as caption) when it failed.
std::optional<MatrixFileError> WriteMatrixFile(const std::filesystem::path& path, const MATRIX& M);

// Cell text of one element: exponential when |v| > 1000 or 1e-8 < |v| < 0.01, fixed otherwise; with
// precision 1 "%.5f" / "%.3e", with precision 0 "%.4f" / "%.2e"; then tidied ("9.900e-03" -> "9.9e-3").
// What prints as a negative zero shows as "0".
std::string MatrixCellText(double v, int precision);
// The determinant's text: "%.5f" below 100 in magnitude, "%.4e" from 100, not tidied.
std::string DeterminantText(double determinant);

// Which elements of a first-order optical matrix a user may edit (rows and columns x, a, y, b, l, d):
// 1 editable, 0 fixed by the symmetry of the optics, 2 for (l|l), which is always 1.
inline constexpr int OpticalEditMask[kOpticCoordinates][kOpticCoordinates] = {
    {1, 1, 0, 0, 0, 1},
    {1, 1, 0, 0, 0, 1},
    {0, 0, 1, 1, 0, 1},
    {0, 0, 1, 1, 0, 1},
    {1, 1, 1, 1, 2, 1},
    {0, 0, 0, 0, 0, 1},
};

} // namespace zefo
