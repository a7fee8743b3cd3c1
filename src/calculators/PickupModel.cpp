#include "calculators/PickupModel.h"

#include "base/file_support.h"
#include "options/s_option.h"
#include "reactions/prefragment/Fireball.h"

#include <algorithm>
#include <cstdlib>

namespace zefo {

namespace {

constexpr std::size_t kPickupCellLength = 30;

} // namespace

PickupModel::PickupModel(s_option& settings, std::string& csevFileName, std::string crossSectionsFolder)
    : m_settings(settings), m_fileName(csevFileName), m_folder(std::move(crossSectionsFolder)),
      m_tables(MakePickupTables()), m_fileSet(csevFileName != kNoFile)
{
}

PickupModel::~PickupModel() = default;

void PickupModel::PrepareTargetSide(const FireballParameters& parameters, int binCount,
                                    const Cproj& projectile, const Compound& target)
{
    m_targetFireball = std::make_unique<Fireball>(parameters, binCount);
    PrepareTargetSideFireball(*m_targetFireball, projectile, target);
}

double* PickupModel::cellField(int index)
{
    switch (index) {
    case 0: return &m_settings.ProtonPickup_Eabrasion;
    case 1: return &m_settings.ProtonPickup_Epickup;
    case 2: return &m_settings.ProtonPickup_Estart;
    case 3: return &m_settings.ProtonPickup_Width;
    case 4: return &m_settings.ProtonPickup_Lambda;
    case 5: return &m_manualTotal_mb;
    default: return nullptr;
    }
}

double PickupModel::CellValue(int index) const
{
    const double* field = const_cast<PickupModel*>(this)->cellField(index);
    return field ? *field : 0.0;
}

void PickupModel::SetCellText(int index, std::string_view text)
{
    double* field = cellField(index);
    if (!field)
        return;
    const std::string kept(text.substr(0, std::min(text.size(), kPickupCellLength)));
    *field = std::atof(kept.c_str());
    m_calculated = m_written = false;
}

int PickupModel::Mode() const { return m_settings.ProtonPickup_mode; }

void PickupModel::SetMode(int mode)
{
    m_settings.ProtonPickup_mode = mode;
    m_calculated = false;
}

int PickupModel::CrossSectionMode() const { return m_settings.ProtonPickup_CS; }

void PickupModel::SetCrossSectionMode(int cs)
{
    m_settings.ProtonPickup_CS = cs;
    m_calculated = false;
}

const std::vector<s_pickup_channel>& PickupModel::CurrentTable() const
{
    return const_cast<PickupModel*>(this)->m_tables.ForMode(Mode());
}

PickupReaction PickupModel::withSettings(PickupReaction reaction) const
{
    reaction.settings = PickupSettingsOf(m_settings);
    return reaction;
}

void PickupModel::Calculate(PickupReaction reaction)
{
    std::vector<s_pickup_channel>& table = m_tables.ForMode(Mode());
    ComputePickupChannels(withSettings(reaction), table.data(), static_cast<int>(table.size()), m_manualTotal_mb,
                          m_statistics, m_targetFireball.get());
    m_calculated = true;
    m_written = false;
}

bool PickupModel::Save(const std::string& path, PickupReaction reaction, std::string* error)
{
    const std::vector<s_pickup_channel>& table = CurrentTable();
    if (!WriteCsevFile(path, withSettings(reaction), table.data(), static_cast<int>(table.size()), m_manualTotal_mb,
                       error))
        return false;
    m_fileName = path;
    RemovePathPrefix(m_fileName, m_folder);
    m_fileSet = m_written = true;
    return true;
}

std::string PickupModel::FileLine() const
{
    if (!m_fileSet && !m_calculated)
        return " ";
    if (m_calculated && !m_written)
        return kWriteHint;
    return StripPathAndExtension(m_fileName, 1);
}

std::string PickupModel::AbsoluteFileName() const
{
    std::string path = m_fileName;
    MakeFullPath(path, m_folder);
    return path;
}

} // namespace zefo
