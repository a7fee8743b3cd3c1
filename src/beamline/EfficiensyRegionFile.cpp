#include "beamline/EfficiensyRegionFile.h"

#include "numerics/distribution2.h"
#include "base/file_support.h"
#include "base/number_text.h"
#include "base/text_lines.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace zefo {

namespace {
constexpr std::size_t kLineLimit = 200;   // characters of a line that are read

// The next line that is not a '!' comment.
bool readDataLine(TextLineReader& lines, std::string& line)
{
    while (lines.next(line))
        if (line.empty() || line[0] != '!')
            return true;
    return false;
}

// Reads the next integer token; false when the line holds none.
bool nextInt(const char*& pos, int& value)
{
    if (!pos || !SkipSeparators(pos))
        return false;
    pos = ReadIntToken(value, pos);
    return true;
}

} // namespace

EfficiensyRegionFile::EfficiensyRegionFile() = default;

EfficiensyRegionFile::EfficiensyRegionFile(const EfficiensyRegionFile& other)
    : m_count(other.m_count), m_xLog(other.m_xLog), m_yLog(other.m_yLog), m_name(other.m_name)
{
    if (other.m_table)
        m_table = std::make_unique<distribution2>(*other.m_table);
}

EfficiensyRegionFile& EfficiensyRegionFile::operator=(const EfficiensyRegionFile& other)
{
    if (this == &other)
        return *this;
    m_count = other.m_count;
    m_xLog = other.m_xLog;
    m_yLog = other.m_yLog;
    m_name = other.m_name;
    m_table.reset();
    if (other.m_table)
        m_table = std::make_unique<distribution2>(*other.m_table);
    return *this;
}

EfficiensyRegionFile::~EfficiensyRegionFile() = default;

int EfficiensyRegionFile::SetFileName(const std::string& folder, const char* path, bool load)
{
    m_name.reset();
    if (path)
        m_name.emplace(path, std::strcspn(path, "\n"));
    m_table.reset();
    return load && m_name ? Load(folder) : kLoaded;
}

int EfficiensyRegionFile::Load(const std::string& folder)
{
    m_table.reset();
    if (!m_name)
        return kCannotOpen;
    std::string path = *m_name;
    MakeFullPath(path, folder);
    FileHandle in = OpenTextFile(path);
    if (!in)
        return kCannotOpen;
    TextLineReader lines(in.get(), kLineLimit);

    std::string line;
    if (!readDataLine(lines, line))
        return kNoRowCount;
    const char* pos = line.c_str();
    int n = 0;
    if (!nextInt(pos, n))
        return kNoRowCount;
    if (!nextInt(pos, m_xLog))
        return kNoXScale;
    nextInt(pos, m_yLog);
    m_count = n;
    if (n <= 1)
        return kTooFewRows;

    // The rows are gathered before the table is made, so that a file announcing more rows than it holds
    // never allocates for the rows it announced.
    std::vector<double> xs, ys;
    for (int i = 0; i < n; ++i) {
        if (!readDataLine(lines, line))
            return kFileTooShort;
        const char* p = line.c_str();
        if (!SkipSeparators(p))
            return kNoXValue;
        double x = 0.0, y = kMissingValue;
        p = ReadDoubleToken(x, p);
        ReadDoubleToken(y, p);
        if (!std::isfinite(x) || !std::isfinite(y))
            return kNotFinite;
        xs.push_back(x);
        ys.push_back(y);
    }
    auto table = std::make_unique<distribution2>(xs.front(), xs.back(), n - 1);
    for (int i = 0; i < n; ++i)
        table->SetPoint(i, xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]);
    table->SyncRange();
    m_table = std::move(table);
    return kLoaded;
}

double EfficiensyRegionFile::Efficiency(double x)
{
    if (x <= 0.0 || !m_table)
        return 1.0;
    if (m_xLog)
        x = std::log10(x);
    const int last = m_table->GetNumberOfBins();
    double value = 0.0;
    if (x <= m_table->GetGridX(0))
        value = m_table->GetBin(0);
    else if (x < m_table->GetGridX(last))
        value = m_table->InterpolateAt(x, 3, false, false);
    else
        value = m_table->GetBin(last);
    return m_yLog ? std::pow(10.0, value) : value;
}

} // namespace zefo
