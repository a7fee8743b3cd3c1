/*
 * Holds a working copy of the rays-file settings, supplies field names and list selections from
 * it, and checks its counts before a run. Edits touch only this copy, so the settings passed to
 * the constructor stay unchanged here.
 */
#include "dialogs/montecarlo/RaysGeneratorModel.h"

#include "base/number_text.h"
#include "montecarlo/ray_file_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zefo {

RaysGeneratorModel::RaysGeneratorModel(const s_RayFileData& settings) { m_copy.Assign(settings); }

std::vector<std::string> RaysGeneratorModel::FieldNames() const
{
    std::vector<std::string> names;
    names.reserve(s_RayFileData::kQuantities);
    for (int i = 0; i < s_RayFileData::kQuantities; ++i)
        names.push_back(RayFileFieldName(i, m_copy.Unit));
    return names;
}

// A stored place of 12 with 8 listed blocks selects 7, but the copy keeps 12.
int RaysGeneratorModel::LocationSelection(int i, int listed) const
{
    if (i < 0 || i >= s_RayFileData::kLocations || listed <= 0)
        return 0;
    return std::clamp(m_copy.locat[static_cast<std::size_t>(i)], 0, listed - 1);
}

bool RaysGeneratorModel::SetUnit(int unit)
{
    // Any nonzero unit counts as 1, so going from 1 to 5 reports no change.
    const int u = unit == 0 ? 0 : 1;
    const bool changed = u != m_copy.Unit;
    m_copy.Unit = u;
    return changed;
}

// A refused field or location count returns before the rays value is stored.
std::optional<RaysGeneratorRefusal> RaysGeneratorModel::CheckRun(double rays)
{
    if (!FieldCountInRange(m_copy.Nfields))
        return RaysGeneratorRefusal{"Range is 1 .. 15", "Check \"Number of fields\" cell!"};
    if (!LocationCountInRange(m_copy.Nlocations))
        return RaysGeneratorRefusal{"Range is 1 .. 10", "Check \"Number of locations\" cell!"};
    const bool whole = rays == std::floor(rays);   // false for NaN
    // The range test keeps the cast to int defined: 3e9 and infinity are not stored. A value such
    // as -5 is stored and then refused below.
    if (whole && std::fabs(rays) <= std::numeric_limits<int>::max())
        m_copy.Nrays = static_cast<int>(rays);
    if (!whole || rays < 1 || rays > s_RayFileData::kMaxRays)
        return RaysGeneratorRefusal{"Range is 1 .. 1e6", "Check \"Number of rays\" cell!"};
    return std::nullopt;
}

std::string RaysGeneratorModel::TracedText(int sourceMode, const std::string& fragmentName,
                                           const std::string& reaction)
{
    switch (sourceMode) {
    case 1:
        return "[2] Group of Isotopes already calculated by the Distribution method";
    case 2:
        return "[3] List of isotopes from file to produce inside target";
    case 3:
        return "[4] Input ions rays from file emitted from target";
    default:
        return StringPrintf("%s\n%s", fragmentName.c_str(), reaction.c_str());
    }
}

} // namespace zefo
