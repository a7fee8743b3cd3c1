#include "dialogs/optics/calibration_table.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "numerics/interpolation.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <system_error>

namespace zefo {

namespace {

constexpr std::size_t kLineLength = 249;   // characters read of one line

// One line, cut to kLineLength characters. Byte-order marks at its start are no part of it (a file saved
// as "UTF-8 with BOM" was "Bad format!", and a mark in front of a row made its first value 0).
bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    line.erase(0, line.size() - WithoutByteOrderMarks(line).size());
    if (line.size() > kLineLength)
        line.resize(kLineLength);
    return true;
}

// The lines of the text after its first one (a last line without a line feed counts).
long linesAfterFirst(std::string_view text)
{
    const std::size_t firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos)
        return 0;
    const std::string_view rest = text.substr(firstEnd + 1);
    const long feeds = static_cast<long>(std::count(rest.begin(), rest.end(), '\n'));
    return feeds + (!rest.empty() && rest.back() != '\n' ? 1 : 0);
}

} // namespace

std::filesystem::path CalibrationTable::PathOf(const std::string& storedName,
                                               const std::filesystem::path& calibrations)
{
    const std::string name = storedName.substr(0, storedName.find('\n'));
    return ResolveStoredPath(name, calibrations);
}

void CalibrationTable::Clear()
{
    m_state = kStateNone;
    m_columns = 0;
    m_rows = 0;
    m_values.clear();
}

int CalibrationTable::Read(const std::string& storedName, const std::filesystem::path& calibrations,
                           bool tellUser)
{
    Clear();
    const std::string name = storedName.substr(0, storedName.find('\n'));
    if (name.empty())
        return kRead;
    const std::filesystem::path path = PathOf(name, calibrations);
    std::string text;
    std::string why;
    if (!ReadTextFile(path, text, &why)) {   // a regular file only: no folder, no FIFO wait
        std::error_code ec;
        if (tellUser)
            MessageBox(path.string(),
                       std::filesystem::exists(path, ec) ? "Calibration file is absent!\n" + why
                                                         : std::string("Calibration file is absent!"),
                       MB_ICONSTOP);
        return kAbsent;
    }
    std::istringstream in(text);

    const auto badFormat = [&](const std::string& reason = {}) {
        Clear();
        m_state = kStateBadFormat;
        if (tellUser)
            MessageBox(name, reason.empty() ? std::string("Bad format!") : "Bad format!\n" + reason, MB_ICONSTOP);
        return kBadFormat;
    };
    std::string line;
    if (!readLine(in, line))
        return badFormat();
    int columns = 0, rows = 0;
    const char* pos = ReadIntToken(columns, line.c_str());
    if (pos)
        ReadIntToken(rows, pos);
    if (columns < 2 || rows < 2)
        return badFormat();
    // The table is made only for what the file can hold: a row line is read up to kLineLength characters,
    // which hold at most kMaxColumns values, and every row needs a line of its own.
    if (columns > kMaxColumns)
        return badFormat(StringPrintf("The first line asks for %d columns; a row line holds at most %d values.",
                                      columns, kMaxColumns));
    if (rows > kMaxRows)
        return badFormat(StringPrintf("The first line asks for %d rows; a calibration table has at most %d rows.",
                                      rows, kMaxRows));
    if (const long lines = linesAfterFirst(text); rows > lines)
        return badFormat(StringPrintf("The first line asks for %d rows, but only %ld lines follow it.", rows, lines));
    m_columns = columns;
    m_rows = rows;
    m_values.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0.0);
    m_state = columns == 2 ? kStateTwoColumns : kStateColumns;
    for (int row = 0; row < rows; ++row) {
        if (!readLine(in, line))
            return badFormat();
        pos = line.c_str();
        for (int column = 0; column < columns; ++column) {
            double& v = m_values[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                                 static_cast<std::size_t>(row)];
            const char* token = pos ? SkipSeparators(pos) : nullptr;
            if (!token) {
                // Only the last value may be left out: it reads as missing.
                if (column != columns - 1)
                    return badFormat();
                v = kMissingValue;
                break;
            }
            // A token that holds no number (one behind a byte-order mark, '#', a lone sign) read as 0, and
            // "1e999" as infinite: calibration points nobody measured. The row is refused with its token. A
            // word is the missing value -777, as the token readers take it.
            const auto refuse = [&](const char* why) {
                return badFormat(StringPrintf("Row %d (line %d), column %d: \"%s\" %s.", row + 1, row + 2,
                                              column + 1, TextForMessage(TokenAt(token)).c_str(), why));
            };
            if (!TokenHoldsValue(token))
                return refuse("is no number");
            pos = ReadDoubleToken(v, token);
            if (!std::isfinite(v))
                return refuse("is beyond the range of a number");
        }
    }
    if (tellUser)
        warnIfNotIncreasing(path.string());
    return kRead;
}

void CalibrationTable::warnIfNotIncreasing(const std::string& path) const
{
    for (int column = 0; column < m_columns; ++column)
        for (int row = 1; row < m_rows; ++row)
            if (!(At(column, row) > At(column, row - 1))) {
                MessageBox(path,
                           StringPrintf("Column %d of the calibration table does not increase at row %d "
                                        "(%g after %g): conversions from this column pick the wrong rows.",
                                        column + 1, row + 1, At(column, row), At(column, row - 1)),
                           MB_ICONWARNING);
                return;
            }
}

double CalibrationTable::Convert(int xColumn, int yColumn, double value) const
{
    if (m_state < kStateTwoColumns || xColumn < 0 || yColumn < 0 || xColumn >= m_columns ||
        yColumn >= m_columns)
        return 0.0;
    int i = 0;
    while (i < m_rows && !(At(xColumn, i) > value))
        ++i;
    if (i == 0)
        i = 1;
    const bool beyondLast = i == m_rows;
    if (beyondLast)
        i = m_rows - 1;
    if (i == 1 || beyondLast)
        return LinearInterpolate2(At(xColumn, i - 1), At(yColumn, i - 1), At(xColumn, i), At(yColumn, i),
                                  value);
    return ParabolicInterpolate(At(xColumn, i - 2), At(yColumn, i - 2), At(xColumn, i - 1),
                                At(yColumn, i - 1), At(xColumn, i), At(yColumn, i), value);
}

} // namespace zefo
