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

// Lines of at most kMatrixFileLineLength characters, as a C text read takes them (a longer line goes on as
// the next one); a CR before the line end is dropped. Byte-order marks at the start of a line are no part
// of it, as for the program's other text files: a file saved as "UTF-8 with BOM" had its size read as 0
// ("Wrong size of matrix!"), and a mark in front of a row made its first value 0.
class MatrixLines {
public:
    explicit MatrixLines(std::FILE* file) : m_file(file) {}

    // The next line; false at the end of the file.
    bool next(char (&line)[kMatrixFileLineLength + 1])
    {
        if (m_lineStart) {
            ++m_lineNumber;
            SkipByteOrderMarks(m_file);
        }
        if (!std::fgets(line, sizeof line, m_file))
            return false;
        // A NUL inside the line ends it for the token readers; the CR of a CRLF line end goes.
        std::size_t length = std::strlen(line);
        m_lineStart = true;
        if (length > 0 && line[length - 1] == '\n') {
            if (length > 1 && line[length - 2] == '\r')
                line[length - 2] = '\0';
            return true;
        }
        if (length == kMatrixFileLineLength) {
            // A line of exactly the longest length: its line end belongs to it, not to the next line.
            int c = std::fgetc(m_file);
            if (c == '\r')
                c = std::fgetc(m_file);
            if (c != '\n' && c != EOF) {
                std::ungetc(c, m_file);
                m_lineStart = false;   // the rest of a longer line follows
            }
            if (line[length - 1] == '\r')
                line[--length] = '\0';
        }
        return true;
    }
    int lineNumber() const { return m_lineNumber; }   // of the file, from 1: the line the last piece is of

private:
    std::FILE* m_file;   // not owned
    bool m_lineStart = true;
    int m_lineNumber = 0;
};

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

    MatrixLines lines(file.get());
    char line[kMatrixFileLineLength + 1];
    if (!lines.next(line))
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
        if (!lines.next(line))
            return matrixReadFailure(kBadFormat, kErrorCaption);
        const char* p = line;
        for (int j = 0; j < fileSize; ++j) {
            // A row that ends before its last value, with or without blanks after the values it has.
            const char* token = p ? SkipSeparators(p) : nullptr;
            if (!token)
                return matrixReadFailure(kBadFormat, kErrorCaption);
            // A token that holds no number (one behind a byte-order mark, '#', a lone sign) read as 0, and
            // an overflowing value ("1e999") would be saved as "inf", which no reader takes back: the row
            // is refused with its line and token. A word is the missing value -777, as the token readers
            // take it.
            const auto refuse = [&](const char* why) {
                const std::string where = StringPrintf("Line %d of \"%s\" (row %d, value %d)",
                                                       lines.lineNumber(), path.c_str(), i + 1, j + 1);
                return matrixReadFailure(std::string(kBadFormat) + "\n" + where + ": \"" +
                                             TextForMessage(TokenAt(token)) + "\" " + why + ".",
                                         kErrorCaption);
            };
            if (!TokenHoldsValue(token))
                return refuse("is no number");
            p = ReadDoubleToken(M(i, j), token);
            if (!std::isfinite(M(i, j)))
                return refuse("is beyond the range of a number");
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
