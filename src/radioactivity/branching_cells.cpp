#include "radioactivity/branching_cells.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/element_table.h"
#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zefo {

namespace {

constexpr const char* kBranchModeNames[] = {"Unbound ", "Stable  ", "Beta +  ", "Beta + p", "Beta -  ",
                                      "Beta - n", "Alpha   ", "Proton  ", "SFission", "Unknown "};

// First and second mode of each status 0..18.
constexpr BranchingModes kBranchModesOfStatus[] = {
    {0, -1}, {1, -1}, {2, -1}, {4, -1}, {2, 4}, {6, -1}, {6, 2}, {6, 4}, {7, -1}, {7, 2},
    {7, 6},  {8, -1}, {8, 2},  {8, 4},  {8, 6}, {0, -1}, {9, -1}, {4, 5}, {2, 3},
};
static_assert(sizeof kBranchModesOfStatus / sizeof kBranchModesOfStatus[0] == kStatusBetap_p + 1);

constexpr const char* kBranchRule = "----------------------------------------------------------------------";

std::optional<double> typedPercent(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end == text.data())
        return std::nullopt;
    return value;
}

} // namespace

const char* BranchingModeName(int mode)
{
    return mode >= 0 && mode < static_cast<int>(sizeof kBranchModeNames / sizeof kBranchModeNames[0]) ? kBranchModeNames[mode]
                                                                                          : nullptr;
}

BranchingModes BranchingModesOf(int status)
{
    return kBranchModesOfStatus[status >= 0 && status <= kStatusBetap_p ? status : 0];
}

double FirstModeFraction(double tableValue)
{
    if (tableValue == -777.0)
        return 0.5;
    return std::clamp(tableValue, 0.0, 1.0);
}

void BranchingCells::Load(int status, double tableValue)
{
    m_status = status >= 0 && status <= kStatusBetap_p ? status : 0;
    m_modes = BranchingModesOf(m_status);
    m_saveEnabled = false;
    if (!hasSecondMode()) {
        m_first = 100.0;
        m_firstText = "100";
        m_secondText.clear();
        return;
    }
    m_first = 100.0 * FirstModeFraction(tableValue);
    m_firstText = FormatNumber("%.4f", m_first);
    m_secondText = FormatNumber("%.4f", 100.0 - m_first);
}

void BranchingCells::setFirst(double percent, bool fromSecondCell)
{
    m_first = std::clamp(percent, 0.0, 100.0);
    // The cell typed into keeps the user's text; the other one follows.
    if (fromSecondCell)
        m_firstText = FormatNumber("%.4f", m_first);
    else
        m_secondText = FormatNumber("%.4f", 100.0 - m_first);
    m_saveEnabled = true;
}

void BranchingCells::TypeFirst(std::string_view text)
{
    if (!hasSecondMode())
        return;
    m_firstText = std::string(text);
    if (const auto value = typedPercent(text))
        setFirst(*value, false);
}

void BranchingCells::TypeSecond(std::string_view text)
{
    if (!hasSecondMode())
        return;
    m_secondText = std::string(text);
    if (const auto value = typedPercent(text))
        setFirst(100.0 - std::clamp(*value, 0.0, 100.0), true);
}

bool BranchingCells::Save(s_me_table& table, int Z, int N, const std::string& path, std::string* error)
{
    table.SetEntry(Z + N, Z, m_first * 0.01, -777.0);
    if (!table.Write(path, error))
        return false;
    m_saveEnabled = false;
    return true;
}

std::vector<std::string> BranchingReport(const Options& options, NuclearData& data, int Z)
{
    std::vector<std::string> lines = {
        "",
        StringPrintf("  Z=%d  (%s)", Z, ElementOf(std::clamp(Z, 0, kMaxZ)).name),
        "",
        kBranchRule,
        "| A  |  decay1  |branch,%|  decay2  |branch,%|  T 1/2, s |Abundance,%|",
        "|----|----------|--------|----------|--------|-----------|-----------|",
    };
    for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N) {
        const int s = IsotopeStatusAt(data, Z, N);
        if (s == kStatusDoesntexist || s == kStatusUnbound || s < 0 || s > kStatusBetap_p)
            continue;
        const BranchingModes modes = BranchingModesOf(s);
        std::string line = StringPrintf("|%3d | %s |", Z + N, BranchingModeName(modes.first));
        if (modes.second < 0) {
            line += "..100...|..........|........|";
        } else {
            double error = 0.0;
            const double value = data.branchingRatios ? data.branchingRatios->Lookup(Z + N, Z, error) : -777.0;
            const double b = FirstModeFraction(value);
            line += StringPrintf(" %6.2f |", 100.0 * b);
            line += StringPrintf(" %s | %6.2f |", BranchingModeName(modes.second), 100.0 * (1.0 - b));
        }
        if (s == kStatusStable) {
            line += "...........|";
            const HalfLifeLookup entry = LookUpHalfLife(data, Celement(Z, N, Z, 0));
            line += entry.abundance != -777.0 ? StringPrintf("..%7.3f..|", entry.abundance) : "...........|";
        } else {
            int status = s;
            const double t_s = RadioactiveHalfLife(options, data, Z, N, status);
            line += t_s > 1e-20 ? StringPrintf(" %7.3e |", t_s) : std::string("..<.1e-20..|");
            line += "...........|";
        }
        lines.push_back(std::move(line));
    }
    lines.insert(lines.end(), {kBranchRule, "", "", "T 1/2 : compilation of experimental and calculated values.",
                               "See the AME dialog for details"});
    return lines;
}

} // namespace zefo
