#pragma once
// Two-dimensional spectra as laboratory text files (".spa"): a six-line header with the spectrum's name
// and sizes, then one line "(x y) content" per non-zero cell of 16-bit words, ended by "(-1 -1) -1".
// Written through a temporary file, so a failed write leaves no half file behind.
#include <string>

namespace zefo {

constexpr int kSpectrumWritten = 777;        // success
constexpr int kSpectrumNotWritten = -2;      // the file could not be created or written
constexpr int kSpectrumWrongKind = -4;       // a kind this writer does not make

// The six header lines of the laboratory text format: the quoted name with the sizes ("(nx ny)", or "(nx)"
// when ny < 0 for one dimension), the "*** <date>" line, " 1", the dimension with its cell word, the quoted
// parameter names (the second only in two dimensions) and a rule of 44 dashes.
std::string SpaHeaderLines(const std::string& name, int nx, int ny, const std::string& date, const char* cellWord,
                           const std::string& param1, const std::string& param2);

// The nx * ny values (cell (x, y) at x + y * nx) as 16-bit cells: without scale the values truncated,
// with scale mapped linearly so that 0.9999 times the smallest positive value gives 0 and the largest
// 32767. Values <= 0 give 0; cells are held within 0..65535. kind 0 is the laboratory text format, whose
// header carries sizes but no ranges: min and max (both axes) only describe the cells to the caller.
// The spectrum is named after the file's stem.
int WriteSpectrum2D(const std::string& fileName, int kind, const double* values, int nx, int ny, double min,
                    double max, bool scale);

} // namespace zefo
