#include "nucdata/DifCcross.h"

#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "base/file_support.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "numerics/units.h"
#include "platform/stored_path.h"
#include "options/Options.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zefo {

namespace {

constexpr int kThetaBins = 1800;          // 0.1 degree
constexpr double kTwoPi = 6.28318530717958;
using units::kDegToRad;

std::string firstLine(const char* text)
{
    std::string line(text);
    const std::size_t lf = line.find('\n');
    if (lf != std::string::npos)
        line.erase(lf);
    return line;
}

} // namespace

std::string PathUnderCrossSections(const s_paths& paths, const std::string& name, bool full)
{
    return PathUnderCrossSectionsFolder(paths.folderCrossSections, name, full);
}

std::string PathUnderCrossSectionsFolder(const std::string& folder, const std::string& name, bool full)
{
    if (name.empty())
        return {};
    std::string path = name;
    if (full)
        MakeFullPath(path, folder);
    else
        RemovePathPrefix(path, folder);
    return path;
}

DifCcross::DifCcross() = default;

DifCcross::DifCcross(const DifCcross& other) { Assign(other); }

DifCcross::~DifCcross() = default;

void DifCcross::Clear()
{
    m_omega.reset();
    m_theta.reset();
    m_fileName.clear();
    m_description.clear();
    m_total = 0.0;
    m_excitation1 = m_excitation2 = 0.0;
}

void DifCcross::Assign(const DifCcross& other)
{
    if (&other == this)
        return;
    Clear();
    if (other.m_omega)
        m_omega = std::make_unique<distribution2>(*other.m_omega);
    m_fileName = other.m_fileName;
    m_description = other.m_description;
    m_excitation1 = other.m_excitation1;
    m_excitation2 = other.m_excitation2;
    m_total = other.m_total;
}

void DifCcross::SetFileName(const char* text) { m_fileName = text ? firstLine(text) : std::string(); }

void DifCcross::SetDescription(const char* text) { m_description = text ? firstLine(text) : std::string(); }

void DifCcross::SetExcitations(double first_MeV, double second_MeV)
{
    m_excitation1 = first_MeV;
    m_excitation2 = second_MeV;
}

void DifCcross::SetOmegaDistribution(const distribution2& table)
{
    m_omega = std::make_unique<distribution2>(table);
    m_theta.reset();
    m_total = 0.0;
}

int DifCcross::ReadFile(const std::string& crossSectionsFolder, const char* path, int& commentLines, int& points,
                        int& lines, std::string* error)
{
    if (!path || !*path)
        return -1;
    const std::filesystem::path file =
        ResolveStoredPath(PathUnderCrossSectionsFolder(crossSectionsFolder, path, true));
    std::string reason;
    FileHandle in = OpenTextFile(file, &reason);
    if (!in) {
        if (error)
            *error = "Cannot open the differential cross-section file \"" + file.string() + "\". " + reason;
        return -2;
    }
    commentLines = points = lines = 0;

    // Everything is read before the entry changes, so a bad file leaves it as it was.
    int comments = 0, lineCount = 0;
    bool described = false;
    std::string description;
    std::vector<std::pair<double, double>> data;   // angle (degrees), dCS/dOmega (mb/sr)
    TextLineReader reader(in.get(), kMaxLineLength);
    for (std::string line; reader.next(line);) {
        ++lineCount;
        const auto fail = [&](const std::string& what) {
            if (error)
                *error = StringPrintf("Differential cross-section file \"%s\", line %d: %s", file.string().c_str(),
                                      lineCount, what.c_str());
            return kMalformed;
        };
        if (reader.cut())
            return fail(StringPrintf("%zu characters, at most %zu.", reader.length(), kMaxLineLength));
        if (!line.empty() && (line[0] == '!' || line[0] == ';')) {
            ++comments;
            if (!described) {
                description = line.substr(1);
                described = true;
            }
            continue;
        }
        double angle = kMissingValue;
        const char* p = ReadDoubleToken(angle, line.c_str());
        // The angle directly followed by the line end has the value 0. After a separator the value is read
        // as a token: a word, or nothing up to the line end ("45 "), reads -777 and the line is skipped.
        double value = 0.0;
        if (p)
            ReadDoubleToken(value, p);
        if (!(angle >= 0.0 && angle <= 180.0 && value >= 0.0 && std::isfinite(value)))
            continue;
        if (value > kMaxValue_mbsr)
            return fail(StringPrintf("%g mb/sr is more than %g: the integral would overflow.", value,
                                     kMaxValue_mbsr));
        if (static_cast<int>(data.size()) == kMaxPoints)
            return fail(StringPrintf("more than %d data points.", kMaxPoints));
        data.emplace_back(angle, value);
    }
    if (reader.failed()) {
        if (error)
            *error = "The differential cross-section file \"" + file.string() +
                     "\" could not be read to its end.";
        return -2;
    }
    commentLines = comments;
    lines = lineCount;
    points = static_cast<int>(data.size());

    Clear();
    if (described)
        m_description = description;
    if (data.empty())
        return 0;

    // The points in file order, then in increasing angle order.
    const int n = static_cast<int>(data.size()) - 1;
    distribution2 ordered(0.0, 180.0, n);
    for (int i = 0; i <= n; ++i)
        ordered.SetPoint(i, data[static_cast<std::size_t>(i)].first, data[static_cast<std::size_t>(i)].second);
    ordered.MakeIncreasing();

    // The table is continued to 0 and 180 degrees with the values at its first and last angle: a flat
    // continuation, where a straight line through the middle of the data could run far off over the
    // missing range (and below zero).
    const bool addLow = ordered.GetGridX(0) > 0.0;
    const bool addHigh = ordered.GetGridX(n) < 180.0;
    const int m = n + (addLow ? 1 : 0) + (addHigh ? 1 : 0);
    m_omega = std::make_unique<distribution2>(0.0, 180.0, m, "dCS/dOmega", "mb/sr");
    int k = 0;
    if (addLow)
        m_omega->SetPoint(k++, 0.0, ordered.GetBin(0));
    for (int i = 0; i <= n; ++i)
        m_omega->SetPoint(k++, ordered.GetGridX(i), ordered.GetBin(i));
    if (addHigh)
        m_omega->SetPoint(k, 180.0, ordered.GetBin(n));
    m_omega->SyncRange();

    m_fileName = StripPathAndExtension(path, 1);
    Integrate();
    return points;
}

double DifCcross::Integrate()
{
    m_total = 0.0;
    if (!m_omega)
        return 0.0;
    if (!m_theta)
        m_theta = std::make_unique<distribution>(0.0, 180.0, kThetaBins, "dCS/dTheta", "mb/sr");
    for (int i = 0; i <= kThetaBins; ++i) {
        const double theta = m_theta->GetX(i);
        // dCS/dTheta = 2 pi sin(theta) dCS/dOmega (solid angle of the ring between theta and theta + dtheta)
        const double dOmega = m_omega->InterpolateAt(theta, 2, false, false);
        m_theta->SetBinNonNegative(i, kTwoPi * std::sin(theta * kDegToRad) * dOmega);
    }
    m_theta->ResetStatistics();
    m_total = m_theta->IntegralSimpson() * kDegToRad;
    return m_total;
}

distribution* DifCcross::GetThetaDistribution()
{
    if (m_theta)
        return m_theta.get();
    if (!(m_total > 0.0))
        return nullptr;
    Integrate();
    return m_total > 0.0 ? m_theta.get() : nullptr;
}

} // namespace zefo
