/*
 * Keeps the contents of a decay calculator dialog as a map from control id to text and visibility,
 * and builds the mass-model label. Derived models write through the protected setters, which
 * create a cell on first use; the public readers look cells up without creating them, so Ids lists
 * just what a model has touched.
 */
#include "radioactivity/DecayCells.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"

#include <filesystem>

namespace zefo {

std::string MassModelLabel(int source, int tableIndex, int formulaIndex, const std::string& userTablePath)
{
    const bool knownFormula = formulaIndex >= 0 && formulaIndex <= 2;
    if (source != 0)
        return std::string("LDM #") + (knownFormula ? kMassFormulaNames[formulaIndex] : "?");
    // Any nonzero table index counts as the user table, so the title array is read at 0 or 1 only.
    const int table = tableIndex != 0 ? 1 : 0;
    std::string label = kMassTableNames[table] + 4;   // "0 - " dropped
    if (table == 1)
        label += " [" + std::filesystem::path(userTablePath).stem().string() + "]";
    return label + StringPrintf(" + LDM#%d", formulaIndex);
}

std::string MassModelLabel(const NuclearData& data)
{
    if (!data.mass)
        return "";
    const s_mass& mass = *data.mass;
    return MassModelLabel(mass.GetMassSource(), mass.GetTableIndex(), mass.GetFormulaIndex(), mass.path());
}

const std::string& DecayCells::Text(int id) const
{
    // Static because the method returns a reference, which must stay valid for an unknown id.
    static const std::string kNone;
    const auto it = m_cells.find(id);
    return it == m_cells.end() ? kNone : it->second.text;
}

bool DecayCells::IsVisible(int id) const
{
    const auto it = m_cells.find(id);
    return it != m_cells.end() && it->second.visible;
}

bool DecayCells::HasText(int id) const
{
    const auto it = m_cells.find(id);
    return it != m_cells.end() && it->second.hasText;
}

std::vector<int> DecayCells::Ids() const
{
    std::vector<int> ids;
    ids.reserve(m_cells.size());
    for (const auto& [id, cell] : m_cells)
        ids.push_back(id);
    return ids;
}

void DecayCells::ClearResults()
{
    for (auto& [id, cell] : m_cells) {
        if (id == decaycell::kMassLabel)
            continue;
        // Blanking the text leaves visibility as it was, so a hidden half-life cell stays hidden.
        if (cell.hasText)
            cell.text = " ";
        else
            cell.visible = false;
    }
}

void DecayCells::setNumber(int id, const char* format, double value)
{
    set(id, IsMissing(value) ? " " : StringPrintf(format, value));
}

void DecayCells::showHalfLives(int first, int count, bool shown, const std::function<double(int)>& halfLife)
{
    for (int k = 0; k < count; ++k) {
        show(first + k, shown);
        // A hidden cell costs no calculation: halfLife is not called for it.
        if (!shown)
            continue;
        const double T = halfLife(k);
        set(first + k, T > 0.0 ? StringPrintf("%.1e", T) : " ");
    }
}

void DecayCells::showState(DecayEnergy state, int boundId, int unboundId)
{
    show(boundId, state == DecayEnergy::Bound);
    show(unboundId, state == DecayEnergy::Unbound);
}

} // namespace zefo
