#include "dialogs/optics/calibration_table.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "numerics/interpolation.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"

#include <fstream>

namespace zefo {

namespace {

constexpr std::size_t kLineLength = 249;   // characters read of one line

bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (line.size() > kLineLength)
        line.resize(kLineLength);
    return true;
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
    std::ifstream in(path);
    if (!in) {
        if (tellUser)
            MessageBox(path.string(), "Calibration file is absent!", MB_ICONSTOP);
        return kAbsent;
    }

    const auto badFormat = [&] {
        Clear();
        m_state = kStateBadFormat;
        if (tellUser)
            MessageBox(name, "Bad format!", MB_ICONSTOP);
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
            pos = ReadDoubleToken(v, token);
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
