#include "radioactivity/isotope_status.h"

#include "base/text_lines.h"
#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/decay_modes.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/proton_emission.h"
#include "options/Options.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

namespace {

constexpr char isoStatusCell(int code) { return static_cast<char>('0' + code); }

// The decay description says particle-bound: nothing open, or only alpha, beta or fission decays.
bool isParticleBoundDecay(int code) { return code == kDecayStable || code > kDecayAlphaUnbound; }

// The blank-separated fields of a line.
std::string_view modeTableField(std::string_view& rest)
{
    const auto start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const auto end = rest.find_first_of(" \t");
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

// The number a field starts with, as a C reader takes it ("12x" is 12 for an integer); none when it
// starts otherwise (a letter: the field counts as missing).
template <class T>
std::optional<T> modeTableValue(std::string_view field)
{
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc{} || end == field.data())
        return std::nullopt;
    return value;
}

} // namespace

int TransformUnknownToNonExistent(NuclideStatusGrids& grids)
{
    int changed = 0;
    for (char& cell : grids.status) {
        if (cell == isoStatusCell(kStatusUnknown)) {
            cell = isoStatusCell(kStatusDoesntexist);
            ++changed;
        }
    }
    return changed;
}

ParticleBoundSearchResult SearchParticleBound(const Options& options, NuclearData& data,
                                              const ParticleBoundSearch& search)
{
    ParticleBoundSearchResult result;
    NuclideStatusGrids& grids = IsotopeGrids(data);
    UserHooks& hooks = Hooks();
    hooks.progressStart("Search particle bound isotopes", {300, 200});
    for (int Z = 0; Z <= NuclideStatusGrids::kMaxZ; ++Z) {
        hooks.progressSetPercent((100 * Z + 100) / 200);
        if (hooks.checkEscapeBreak()) {
            result.cancelled = true;
            break;
        }
        // Row 0 holds no nucleus (the grid files always write it as '0').
        if (Z == 0)
            continue;
        char* row = grids.status.data() + Z * NuclideStatusGrids::kRowLength;
        for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N) {
            if (row[N] != isoStatusCell(kStatusDoesntexist))
                continue;
            const Celement nucleus(Z, N, Z, 0);
            int code = DecayModeText(data, nucleus, nullptr, nullptr);
            if ((code == kDecayProtonEmitter || code == kDecayTwoProtonEmitter) && search.includeUnbound) {
                const double halfLife_s = ProtonEmissionHalfLife(options, data, nucleus, nullptr);
                if (halfLife_s >= search.thresholdUnbound_s)
                    code = kDecayStable;
            }
            if (isParticleBoundDecay(code)) {
                row[N] = isoStatusCell(kStatusUnknown);
                ++result.marked;
            }
        }
    }
    hooks.progressStop();
    return result;
}

ParticleBoundSearchResult SearchParticleBound(const Options& options, NuclearData& data)
{
    ParticleBoundSearch search;
    search.includeUnbound = options.option.Display_IncludeUnbound == 1;
    search.thresholdUnbound_s = options.option.Display_HalflifeThresholdUnbound;
    return SearchParticleBound(options, data, search);
}

std::filesystem::path DecayModeTablePath(const Options& options)
{
    return ResolveStoredPath("bin\\nubtab03_mode.txt", options.paths.userFolder);
}

DecayModeTableRead ReadDecayModeTable(NuclideStatusGrids& grids, const std::filesystem::path& path)
{
    DecayModeTableRead result;
    // A regular file only: a folder read as an empty table, and a FIFO would hold the open.
    std::string text;
    if (!ReadTextFile(path, text))
        return result;
    result.opened = true;

    // The lines are taken first and reach the grid only when at least one is good: the grid is cleared for
    // the table, and a table that gives no nucleus (a first line the reader does not take) would leave every
    // status at 0 and the user's own statuses lost.
    struct Cell {
        std::size_t index;
        char status;
    };
    std::vector<Cell> cells;
    constexpr std::size_t kLineLength = 80;
    std::string_view endLine;
    bool ended = false;
    // The common line reader: every line end, and byte-order marks in front of any line skipped (a table
    // saved as "UTF-8 with BOM" ended at its first line).
    TextViewLines lines(text, kLineLength);
    for (std::string_view line; lines.next(line);) {
        ++result.lines;
        if (!line.empty() && line.front() == '!')
            continue;
        std::string_view rest = line;
        const std::optional<long> code = modeTableValue<long>(modeTableField(rest));
        if (!code || *code <= 0) {
            endLine = line;
            ended = true;
            break;
        }
        const std::optional<double> status = modeTableValue<double>(modeTableField(rest));
        const long Z = *code / 1000;
        const long N = *code % 1000;
        if (Z < 1 || Z > NuclideStatusGrids::kMaxZ || N > NuclideStatusGrids::kMaxN || !status)
            continue;
        if (!(*status >= 0.0 && *status < static_cast<double>(kStatusBetap_p) + 1.0))
            continue;
        cells.push_back({static_cast<std::size_t>(Z * NuclideStatusGrids::kRowLength + N),
                         isoStatusCell(static_cast<int>(*status))});
    }
    if (cells.empty()) {
        result.problem = "The decay-mode table \"" + path.string() + "\" gives no status; the statuses were "
                         "not changed.\n";
        if (ended) {
            result.problem += "Line " + std::to_string(result.lines) + " (\"" + TextForMessage(endLine) +
                              "\") starts with no nucleus code Z*1000+N, which ends the table.";
        } else {
            result.problem += "No line holds a nucleus code Z*1000+N and a status 0..18.";
        }
        return result;
    }
    grids.status.fill(isoStatusCell(kStatusDoesntexist));
    for (const Cell& cell : cells)
        grids.status[cell.index] = cell.status;
    result.applied = static_cast<int>(cells.size());
    return result;
}

DecayModeTableRead ReadDecayModeTable(const Options& options, NuclearData& data)
{
    return ReadDecayModeTable(IsotopeGrids(data), DecayModeTablePath(options));
}

} // namespace zefo
