// Transfer matrix files (.mat): read, and when the read succeeds, save and read back. A save prints six
// decimals (six significant digits from 100), so the saved matrix reads back to that precision with its
// order and units. UTF-8 byte-order marks in front of the file or of any later line change nothing read,
// neither the matrix nor the message of a refusal (a mark in front of a row read its first value as 0).
#include "fuzz_support.h"

#include "dialogs/beamline/matrix_file.h"

#include <cmath>
#include <string>
#include <string_view>

using namespace zefo;

namespace {

bool closeToPrinted(double a, double b) { return std::fabs(a - b) <= 5e-7 + 5e-6 * std::fabs(a); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.mat", data, size);
    const MatrixFileRead optical = ReadMatrixFile(in, true);
    const MatrixFileRead read = ReadMatrixFile(in, false);
    fuzz::Require(!optical.matrix || read.matrix, "matrix: an optical read took what a plain read refused");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& other : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
        const MatrixFileRead marked = ReadMatrixFile(fuzz::WriteInput(in, other), false);
        fuzz::Require(marked.matrix == read.matrix && marked.fileSize == read.fileSize &&
                          (read.matrix || marked.error.text == read.error.text),
                      "matrix: a byte-order mark in front of a line changed what was read");
    }
    if (!read.matrix) {
        fuzz::Require(!read.error.text.empty(), "matrix: a refused file without a message");
        return 0;
    }
    const MATRIX& M = *read.matrix;
    fuzz::Require(M.GetRows() == M.GetCols() && M.GetRows() >= 2 && M.GetRows() <= 6, "matrix: a bad order");

    const auto a = fuzz::Scratch() / "a.mat";
    fuzz::Require(!WriteMatrixFile(a, M), "matrix: the save failed");
    const MatrixFileRead back = ReadMatrixFile(a, false);
    fuzz::Require(back.matrix.has_value(), "matrix: its own save was refused");
    fuzz::Require(back.matrix->GetRows() == M.GetRows() && back.matrix->GetUnits() == M.GetUnits(),
                  "matrix: order or units lost by a save");
    for (int i = 0; i < M.GetRows(); ++i)
        for (int j = 0; j < M.GetRows(); ++j)
            fuzz::Require(closeToPrinted(M(i, j), (*back.matrix)(i, j)), "matrix: an element lost by a save");
    return 0;
}
