#include "dialogs/beamline/matrix_file.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zefo {

namespace {

constexpr const char* kWrongSize = "Wrong size of matrix!";
constexpr const char* kBadFormat = "Bad format of matrix!";
constexpr const char* kNotOptical = "This is not an Optical matrix! \nDimension of matrix is \nnot equal to 6.";
constexpr const char* kErrorCaption = "Error";

// One line of at most kMatrixFileLineLength characters, as a C text read takes it (a longer line goes on
// as the next one); a CR before the line end is dropped. False at the end of the file.
bool readMatrixLine(std::FILE* file, char (&line)[kMatrixFileLineLength + 1])
{
    if (!std::fgets(line, sizeof line, file))
        return false;
    // A NUL inside the line ends it for the token readers; the CR of a CRLF line end goes.
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        if (length > 1 && line[length - 2] == '\r')
            line[length - 2] = '\0';
        return true;
    }
    if (length == kMatrixFileLineLength) {
        // A line of exactly the longest length: its line end belongs to it, not to the next line.
        int c = std::fgetc(file);
        if (c == '\r')
            c = std::fgetc(file);
        if (c != '\n' && c != EOF)
            std::ungetc(c, file);
        if (line[length - 1] == '\r')
            line[--length] = '\0';
    }
    return true;
}

MatrixFileRead matrixReadFailure(const std::string& text, const std::string& caption)
{
    MatrixFileRead read;
    read.error = {text, caption};
    return read;
}

} // namespace

MatrixFileRead ReadMatrixFile(const std::filesystem::path& path, bool opticalOnly)
{
    std::string why;
    const FileHandle file = OpenTextFile(path, &why);   // a regular file only: no folder, no FIFO wait
    if (!file)
        return matrixReadFailure("Can't open the matrix file to read!\n" + why, path.string());

    char line[kMatrixFileLineLength + 1];
    if (!readMatrixLine(file.get(), line))
        return matrixReadFailure(kWrongSize, kErrorCaption);
    int fileSize = 0;
    const char* pos = ReadIntToken(fileSize, line);
    if (fileSize < 1 || fileSize > kMatrixFileMaxSize)
        return matrixReadFailure(kWrongSize, kErrorCaption);
    if (opticalOnly && fileSize != kOpticCoordinates)
        return matrixReadFailure(kNotOptical, kErrorCaption);
    int units = 0;
    ReadIntToken(units, pos);   // a missing flag reads as 0

    const int n = fileSize < kMatrixDialogMinSize ? kMatrixDialogMinSize : fileSize;
    MATRIX M(n, n);
    M.SetUnit();
    M.SetUnits(units);
    for (int i = 0; i < fileSize; ++i) {
        // A missing row line is a truncated file: reported, not read as the unit matrix's row.
        if (!readMatrixLine(file.get(), line))
            return matrixReadFailure(kBadFormat, kErrorCaption);
        const char* p = line;
        for (int j = 0; j < fileSize; ++j) {
            // A row that ends before its last value, with or without blanks after the values it has.
            if (!p || !SkipSeparators(p))
                return matrixReadFailure(kBadFormat, kErrorCaption);
            p = ReadDoubleToken(M(i, j), p);
            // An overflowing value ("1e999") would be saved as "inf", which no reader takes back.
            if (!std::isfinite(M(i, j)))
                return matrixReadFailure(kBadFormat, kErrorCaption);
        }
    }
    MatrixFileRead read;
    read.matrix = std::move(M);
    read.fileSize = fileSize;
    return read;
}

std::string MatrixFileText(const MATRIX& M)
{
    const int n = M.GetRows();
    std::string text = StringPrintf("%d %d \n", n, M.GetUnits());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double v = M(i, j);
            text += StringPrintf(std::fabs(v) < 100.0 ? "%.6f " : "%.5e ", v);
        }
        text += " \n";
    }
    return text;
}

std::optional<MatrixFileError> WriteMatrixFile(const std::filesystem::path& path, const MATRIX& M)
{
    if (WriteFileAtomically(path, MatrixFileText(M)))
        return std::nullopt;
    return MatrixFileError{"Can't open the matrix file to write!", path.string()};
}

std::string MatrixCellText(double v, int precision)
{
    const double a = std::fabs(v);
    const bool exponential = a > 1000.0 || (a < 0.01 && a > 1e-8);
    const char* format = precision ? (exponential ? "%.3e" : "%.5f") : (exponential ? "%.2e" : "%.4f");
    std::string text = FormatNumber(format, v);
    // A negative zero (an eliminated element, a tiny negative value) reads as the zero it is.
    return text == "-0" ? "0" : text;
}

std::string DeterminantText(double determinant)
{
    return StringPrintf(std::fabs(determinant) < 100.0 ? "%.5f" : "%.4e", determinant);
}

} // namespace zefo
