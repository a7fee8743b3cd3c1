#include "plot/RaysFileWriter.h"

#include "base/missing_value.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/ray_file_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zefo {

namespace {

constexpr const char* kMechanismNames[12] = {
    "Projectile Fragmentation", "Fusion -> Residual", "Fusion -> Fission", "Coulomb fission",
    "Abrasion-Fission (Low Ex)", "Abrasion-Fission (Mid Ex)", "Abrasion-Fission (High Ex)",
    "Two body reaction", "ISOL method", "Secondary Target ~1", "Secondary Target ~2", "Secondary Target ~3",
};

constexpr char kSeparators[4] = {'\t', ';', ',', ' '};

int quantityOf(const s_RayFileData& s, int field)
{
    return std::clamp(s.order[static_cast<std::size_t>(field)], 0, kRayQuantityCount - 1);
}

} // namespace

const char* ProductionMechanismName(int mechanism)
{
    return mechanism >= 0 && mechanism < 12 ? kMechanismNames[mechanism] : "Unknown mechanism";
}

s_RayFileData RaysFileLayout(const s_RayFileData& settings)
{
    s_RayFileData s;
    s.Assign(settings);
    s.SetMode(-1);
    // The input-rays reader takes ';' for the start of a comment: a file of the input-rays layout written
    // with it read back as lines of one value each, no ray. Such a file is written with tabs, the default
    // separator, which every reader of the file takes.
    if (s.Mode > 0 && kSeparators[s.Separator] == ';')
        s.Separator = 0;
    return s;
}

std::filesystem::path RaysFilePath(const std::string& name, const std::filesystem::path& userFolder)
{
    const std::string cut = name.substr(0, name.find_first_of("\r\n"));
    const std::filesystem::path path(cut);
    if (path.is_absolute())
        return path;
    return userFolder / "files" / path;
}

RaysFileWriter::RaysFileWriter(const s_RayFileData& settings)
    : m_settings(RaysFileLayout(settings)),
      m_separator(kSeparators[m_settings.Separator])
{
}

RaysFileWriter::~RaysFileWriter() = default;

std::string RaysFileWriter::HeadText(const MC_TransPlot& entry, const std::string& fragmentName,
                                     int mechanism) const
{
    const s_RayFileData& s = m_settings;
    std::string text;
    const auto add = [&text](const std::string& item) {
        if (text.size() < kLineLimit)
            text += item;
    };
    char item[kLineLimit + 64];
    if (s.Header) {
        std::snprintf(item, sizeof item,
                      "! Last block \"%s\", setting fragment: %s (%s); N_Locations=%d;  N_fields=%d;  "
                      "N_Rays=%d;  Mode=%d\n",
                      entry.lastBlockName.c_str(), fragmentName.c_str(), ProductionMechanismName(mechanism),
                      s.Nlocations, s.Nfields, s.Nrays, s.Mode);
        add(item);
        for (int k = 0; k < s.Nlocations; ++k) {
            std::snprintf(item, sizeof item, "! location #%02d : %s\n", k + 1,
                          entry.locationNames[static_cast<std::size_t>(k)].c_str());
            add(item);
        }
    }
    add("! ");
    if (s.Ncolumn) {
        std::snprintf(item, sizeof item, "N %c", m_separator);
        add(item);
    }
    for (int k = 0; k < s.Nlocations; ++k) {
        for (int f = 0; f < s.Nfields; ++f) {
            std::snprintf(item, sizeof item, "%02d-%s", k + 1, RayFileFieldName(quantityOf(s, f), s.Unit).c_str());
            add(item);
            if (k + 1 < s.Nlocations || f + 1 < s.Nfields)
                add(std::string(1, m_separator));
        }
    }
    add("\n");
    return text;
}

bool RaysFileWriter::Open(const std::filesystem::path& target, const MC_TransPlot& entry,
                          const std::string& fragmentName, int mechanism)
{
    m_failed = 0;
    m_rows = 0;
    m_error.clear();
    m_file = std::make_unique<AtomicFile>(target);
    if (!m_file->open()) {
        m_error = m_file->error();
        m_file.reset();
        return false;
    }
    if (!m_file->write(HeadText(entry, fragmentName, mechanism)))
        ++m_failed;
    return true;
}

int RaysFileWriter::percentDone() const { return static_cast<int>(100LL * m_rows / m_settings.Nrays); }

void RaysFileWriter::ClearLocations(MC_TransPlot& entry) const
{
    for (int k = 0; k < m_settings.Nlocations; ++k)
        entry.locations[static_cast<std::size_t>(k)][0] = kMissingValue;
}

void RaysFileWriter::append(const char* text)
{
    const std::size_t n = std::strlen(text);
    if (m_length >= kLineLimit || m_length + n >= m_line.size())
        return;
    std::memcpy(m_line.data() + m_length, text, n + 1);
    m_length += n;
}

const char* RaysFileWriter::RowText(const MC_TransPlot& entry)
{
    const s_RayFileData& s = m_settings;
    m_length = 0;
    m_line[0] = '\0';
    char item[48];
    if (s.Ncolumn) {
        std::snprintf(item, sizeof item, "%d%c", m_rows + 1, m_separator);
        append(item);
    }
    const char separator[2] = {m_separator, '\0'};
    for (int k = 0; k < s.Nlocations; ++k) {
        const RayQuantities& values = entry.locations[static_cast<std::size_t>(k)];
        const bool reached = !IsMissing(values[0]);
        for (int f = 0; f < s.Nfields; ++f) {
            if (reached || !everyRay()) {
                std::snprintf(item, sizeof item, "%.6e", values[static_cast<std::size_t>(quantityOf(s, f))]);
                append(item);
            } else {
                append("--no--");
            }
            if (k + 1 < s.Nlocations || f + 1 < s.Nfields)
                append(separator);
        }
    }
    append("\n");
    return m_line.data();
}

bool RaysFileWriter::WriteRow(const MC_TransPlot& entry)
{
    if (!m_file || m_rows >= m_settings.Nrays)
        return m_rows >= m_settings.Nrays;
    const char* row = RowText(entry);
    if (std::fputs(row, m_file->handle()) < 0)
        ++m_failed;
    ++m_rows;
    return m_rows >= m_settings.Nrays;
}

bool RaysFileWriter::Close()
{
    if (!m_file)
        return true;
    const bool ok = m_file->commit();
    if (!ok)
        m_error = m_file->error();
    m_file.reset();
    return ok;
}

} // namespace zefo
