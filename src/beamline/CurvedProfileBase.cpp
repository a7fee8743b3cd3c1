#include "beamline/CurvedProfileBase.h"

#include "numerics/distribution.h"
#include "base/number_text.h"
#include "base/printed_numbers.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zefo {

namespace {

constexpr const char* kSeparatorLine =
    ";========================== curved degrader ===============================";
constexpr const char* kCaptionLine = "; N\tX(mm)\tThick(um)\tH(mm)\tTan(reduced)";

std::unique_ptr<distribution> copyOf(const std::unique_ptr<distribution>& d)
{
    return d ? std::make_unique<distribution>(*d) : nullptr;
}

// A header or comment line's text: what follows the ';' and one blank after it (";Version 2" keeps its
// version word, "; text" gives "text"), so that the writer's "; " + text reads back as text.
const char* headerText(const std::string& line)
{
    if (line.size() < 2)
        return "";
    return line.c_str() + (line[1] == ' ' ? 2 : 1);
}

// An offset or extent that is no finite number takes the smallest value: the grid must stay finite.
double atLeast(double value, double smallest)
{
    return std::isfinite(value) ? std::max(value, smallest) : smallest;
}

// The settings of text 5 as the reader takes them: point count, offset, extent, maximum, thickness.
struct Settings {
    int n = 0;
    double offset = 0.0, extent = 0.0, maximum = 0.0, thickness = 0.0;
    bool finite() const
    {
        return std::isfinite(offset) && std::isfinite(extent) && std::isfinite(maximum) &&
               std::isfinite(thickness);
    }
};

Settings readSettings(const char* text)
{
    Settings s;
    const char* pos = ReadIntToken(s.n, text);
    pos = ReadDoubleToken(s.offset, pos);
    pos = ReadDoubleToken(s.extent, pos);
    pos = ReadDoubleToken(s.maximum, pos);
    ReadDoubleToken(s.thickness, pos);
    return s;
}

// The next number of a data line; false when no token is left before the line end or it is not finite.
bool nextDouble(const char*& pos, double& value)
{
    if (!pos || !SkipSeparators(pos))
        return false;
    pos = ReadDoubleToken(value, pos);
    return std::isfinite(value);   // a number too large for a double counts as missing
}

} // namespace

CurvedProfileBase::CurvedProfileBase(int variant) : m_variant(variant) {}

CurvedProfileBase::~CurvedProfileBase() = default;

CurvedProfileBase::CurvedProfileBase(const CurvedProfileBase& other) : m_variant(other.m_variant)
{
    CopyFrom(other);
}

CurvedProfileBase& CurvedProfileBase::operator=(const CurvedProfileBase& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CurvedProfileBase::Clear()
{
    m_height.reset();
    m_thickness.reset();
    m_slope.reset();
    for (auto& text : m_texts)
        text.reset();
}

void CurvedProfileBase::SetShape(int nPoints, double offset_mm, double extent_mm, bool clear)
{
    if (clear)
        Clear();
    const int n = nPoints > 0 ? nPoints : -1;   // -1: the fixed default bin count of distribution
    m_offset_mm = atLeast(offset_mm, kMinOffset_mm);
    m_extent_mm = atLeast(extent_mm, kMinExtent_mm);
    const double low = -m_offset_mm;
    const double high = m_extent_mm - m_offset_mm;
    // Plot labels (unit and data-set texts) of the three distributions.
    m_height = std::make_unique<distribution>(low, high, n, "thick", "micron");
    m_thickness = std::make_unique<distribution>(low, high, n, "tangens", "abstract");
    m_slope = std::make_unique<distribution>(low, high, n, "height", "mm");
}

bool CurvedProfileBase::SetRange(double offset_mm, double extent_mm)
{
    if (!m_height)
        return false;
    m_offset_mm = atLeast(offset_mm, kMinOffset_mm);
    m_extent_mm = atLeast(extent_mm, kMinExtent_mm);
    for (distribution* d : {m_height.get(), m_thickness.get(), m_slope.get()})
        d->SetRange(-m_offset_mm, m_extent_mm - m_offset_mm);
    return true;
}

int CurvedProfileBase::SetThickness(double thickness_um)
{
    m_thickness_um = std::fabs(thickness_um);
    m_angle_mrad = 0.0;
    m_maximum_mm = 0.0;
    if (!m_slope)
        return 0;

    m_maximum_mm = m_height->MaxValue();

    // Unit foil crossed at the local slope: the path is 1 / cos(atan(dH/dx)).
    distribution& t = *m_thickness;
    const int n = m_slope->GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        const double c = std::cos(std::atan(m_slope->GetBin(i)));
        t.SetBin(i, std::fabs(c) > 1e-10 ? 1.0 / c : 1e10);
    }
    // Scaled so that the thickness on the axis is the asked one.
    const double onAxis = std::max(t.Interpolate(0.0, 3, false), 1e-7);
    t.Scale(m_thickness_um / onAxis);
    if (m_variant == kCurved)
        m_thickness_um = t.MinValue();

    m_offset_mm = -t.Low();
    m_extent_mm = std::max(t.High() - t.Low(), kMinExtent_mm);

    // Effective wedge angle: the thickness slope over the bins around x = 0 (micron over mm, hence 0.001).
    // The bin is clamped as a double: a grid that is no number must not reach the conversion to int.
    const double binOfZero = std::floor((0.0 - t.GetXMin()) / t.GetStep());
    const int j =
        std::isfinite(binOfZero) ? static_cast<int>(std::clamp(binOfZero, 0.0, static_cast<double>(n))) : 0;
    const int lo = std::max(j - 1, 0);
    const int hi = std::min(j + 1, n);
    const double dx = std::max(t.GetX(hi) - t.GetX(lo), 0.01);
    m_angle_mrad = std::atan(0.001 * (t.GetBin(hi) - t.GetBin(lo)) / dx) * 1000.0;
    return 1;
}

void CurvedProfileBase::CopyFrom(const CurvedProfileBase& other)
{
    if (this == &other)
        return;
    Clear();
    m_height = copyOf(other.m_height);
    m_thickness = copyOf(other.m_thickness);
    m_slope = copyOf(other.m_slope);
    m_variant = other.m_variant;
    m_texts = other.m_texts;
    m_thickness_um = other.m_thickness_um;
    m_offset_mm = other.m_offset_mm;
    m_extent_mm = other.m_extent_mm;
    m_maximum_mm = other.m_maximum_mm;
    m_angle_mrad = other.m_angle_mrad;
}

const char* CurvedProfileBase::SetText(int index, const char* text)
{
    if (index < 0 || index >= kTextCount || !text)
        return nullptr;
    std::string copy(text);
    if (copy.size() > 1 && copy.back() == '\n')
        copy.pop_back();
    m_texts[static_cast<std::size_t>(index)] = std::move(copy);
    return m_texts[static_cast<std::size_t>(index)]->c_str();
}

const char* CurvedProfileBase::GetText(int index) const
{
    if (index < 0 || index >= kTextCount || !m_texts[static_cast<std::size_t>(index)])
        return nullptr;
    return m_texts[static_cast<std::size_t>(index)]->c_str();
}

bool CurvedProfileBase::savable() const
{
    if (!m_thickness)
        return false;
    const char* version = GetText(kVersionText);
    const char* caption = GetText(kCaptionText);
    const char* settings = GetText(kSettingsText);
    if (!version || !std::strstr(version, "Version ") || !caption || caption[0] != 'N' || !settings)
        return false;
    const Settings read = readSettings(settings);
    const int n = m_thickness->GetNumberOfBins();
    if (read.n != n || n < kMinPoints || n > kMaxPoints || !read.finite())
        return false;
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(m_thickness->GetX(i)) || !std::isfinite(m_thickness->GetBin(i)) ||
            !std::isfinite(m_height->GetBin(i)) || !std::isfinite(m_slope->GetBin(i)))
            return false;
    return true;
}

void CurvedProfileBase::writeTo(std::FILE* out) const
{
    // Seven header lines whatever texts are set: the reader takes the texts by their places.
    for (int index = 0; index < kTextCount; ++index) {
        std::string text = m_texts[static_cast<std::size_t>(index)].value_or("");
        if (index != kCommentText) {
            std::replace(text.begin(), text.end(), '\r', ' ');
            std::replace(text.begin(), text.end(), '\n', ' ');
        }
        // The comment's own line breaks (LF, CR LF or CR) continue it on further "; " lines, so that the
        // reader meets them as comments and not as data.
        std::size_t begin = 0;
        while (true) {
            const std::size_t end = text.find_first_of("\r\n", begin);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            std::fprintf(out, "; %.*s\n", static_cast<int>(stop - begin), text.data() + begin);
            if (end == std::string::npos)
                break;
            // A line break at the end is followed by an empty line too: the reader gives it back so.
            begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    }
    std::fprintf(out, "%s\n%s\n", kSeparatorLine, kCaptionLine);
    const int n = m_thickness->GetNumberOfBins();
    for (int i = 0; i <= n; ++i)
        std::fprintf(out, "%d\t%.4f\t%.4f\t%.4f\t%s\n", i, m_thickness->GetX(i), m_thickness->GetBin(i),
                     m_height->GetBin(i), PrintReadable("%.5g", m_slope->GetBin(i)).c_str());
}

int CurvedProfileBase::SaveToFile(const char* path, std::FILE* file) const
{
    if (!savable())
        return kNotSavable;
    if (file) {
        writeTo(file);
        return std::ferror(file) ? kCannotOpen : kRead;
    }
    if (!path)
        return kCannotOpen;
    AtomicFile out(path);
    if (!out.open())
        return kCannotOpen;
    writeTo(out.handle());
    return out.commit() ? kRead : kCannotOpen;
}

int CurvedProfileBase::readFrom(std::FILE* in)
{
    TextLineReader lines(in);
    std::string line;
    if (!lines.next(line))
        return kEmptyFile;
    if (line.empty() || line[0] != ';' || line.find("Version ") == std::string::npos)
        return kNotProfileFile;

    // The first seven lines are the texts.
    bool separatorInHeader = false;
    for (int i = 0; i < kTextCount; ++i) {
        if (i > 0 && !lines.next(line))
            return kShortHeader;
        separatorInHeader = separatorInHeader || line.rfind(";=", 0) == 0;
        SetText(i, headerText(line));
    }
    const char* caption = GetText(kCaptionText);
    const char* settings = GetText(kSettingsText);
    if (!caption)
        return kNoCaption;
    if (caption[0] != 'N')
        return kBadCaption;
    if (!settings)
        return kNoSettings;

    const Settings read = readSettings(settings);
    const int n = read.n;
    if (n < kMinPoints || n > kMaxPoints)
        return kBadPointCount;
    if (!read.finite())
        return kNoSettings;
    SetShape(n, read.offset, read.extent, false);
    m_maximum_mm = read.maximum;
    m_thickness_um = read.thickness;

    // Comment lines before the separator continue the last text (a comment with line breaks).
    bool continuingComment = !separatorInHeader;
    int taken = 0;
    int k = 0;
    while (taken <= n) {
        if (!lines.next(line))
            return kEndedAfter - k;
        if (line.rfind(";=", 0) == 0)
            continuingComment = false;
        if (!line.empty() && line[0] == ';') {
            if (continuingComment) {
                std::string& comment = *m_texts[kCommentText];
                comment += '\n';
                comment += headerText(line);
            }
            continue;
        }
        continuingComment = false;
        const char* p = ReadIntToken(k, line.c_str());
        if (k < 0 || k > n)
            return kBadIndex;
        double x = 0.0, t = 0.0, h = 0.0, slope = 0.0;
        if (!nextDouble(p, x))
            return kNoPosition - k;
        if (!nextDouble(p, t))
            return kNoThickness - k;
        m_thickness->SetBinNonNegative(k, t);
        if (!nextDouble(p, h))
            return kNoHeight - k;
        m_height->SetBinNonNegative(k, h);
        if (!nextDouble(p, slope))
            return kNoSlope - k;
        m_slope->SetBin(k, slope);
        ++taken;
    }
    return kRead;
}

int CurvedProfileBase::LoadFromFile(const char* path, std::FILE* file)
{
    // Read into a scratch profile and take it only on success: a bad file keeps the profile as it was.
    struct Scratch : CurvedProfileBase {
        explicit Scratch(int variant) : CurvedProfileBase(variant) {}
    } scratch(m_variant);
    scratch.m_angle_mrad = m_angle_mrad;

    int result = kCannotOpen;
    if (file) {
        result = scratch.readFrom(file);
    } else if (path) {
        if (FileHandle in = OpenTextFile(path))
            result = scratch.readFrom(in.get());
    }
    if (result == kRead)
        swapWith(scratch);
    return result;
}

void CurvedProfileBase::swapWith(CurvedProfileBase& other) noexcept
{
    std::swap(m_texts, other.m_texts);
    std::swap(m_height, other.m_height);
    std::swap(m_thickness, other.m_thickness);
    std::swap(m_slope, other.m_slope);
    std::swap(m_thickness_um, other.m_thickness_um);
    std::swap(m_offset_mm, other.m_offset_mm);
    std::swap(m_extent_mm, other.m_extent_mm);
    std::swap(m_maximum_mm, other.m_maximum_mm);
    std::swap(m_angle_mrad, other.m_angle_mrad);
    std::swap(m_variant, other.m_variant);
}

std::string CurvedProfileBase::SaveMessage(int result)
{
    switch (result) {
    case kCannotOpen:
        return "SAVE FILE: Can't open \nCURVED DEGRADER\nfile for \"wedge\" block!";
    case kNotSavable:
        return "SAVE FILE: The CURVED DEGRADER profile\nlacks its version, caption, settings or points\n"
               "and was not saved!";
    default:
        return "";
    }
}

std::string CurvedProfileBase::LoadMessage(int result)
{
    switch (result) {
    case kCannotOpen:
        return "Can't open\nCURVED DEGRADER\nfile for \"wedge\" block!";
    case kNotProfileFile:
        return "It is not curved\nprofile file!";
    default:
        return "";
    }
}

} // namespace zefo
