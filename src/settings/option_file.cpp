#include "settings/option_file.h"

#include "session/Session.h"
#include "session/global_state.h"

#include "base/file_support.h"
#include "base/made_on_first_use.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/CSfile.h"
#include "nucdata/NuclearData.h"
#include "nucdata/charge_states.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "options/fusion_option_floors.h"
#include "platform/ProfileFile.h"
#include "platform/stored_path.h"
#include "settings/compound_ini.h"
#include "settings/document_check.h"
#include "settings/ini_values.h"
#include "settings/option_keys.h"
#include "transport/s_gamma_detector.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace zefo {

namespace {

constexpr std::array<int, 8> kPeriodDays = {-1, 1, 7, 14, 30, 61, 183, 365};

bool isSection(const OptionKeySection& visit, const char* name)
{
    return EqualIgnoringCase(visit.section, name);
}

bool isGroup(const OptionKeySection& visit, GroupMask mask, int bit)
{
    return visit.group == OptionGroup{mask, bit};
}

// The three switches of [Evaporation] that every read resets (they are written, never read).
void resetEvaporationSwitches(ProgramOptionValues& values)
{
    values.Evaporation_Calculate_ablation = 1;
    values.Evaporation_Create_CS_references_file = 0;
    values.Evaporation_Create_PD_references_file = 0;
}

// The point count of the distributions: "NPsimple" without charge states, else "NPcharge_states".
void applyPointCount(OptionFileContext& context)
{
    Options& options = context.options;
    const int points = options.option.Display_ChargeState == 0 ? options.values.Distribution_NPsimple
                                                               : options.values.Distribution_NPcharge_states;
    // A distribution needs at least one bin; a file asking for none keeps the count in force.
    if (points < 1 || points == options.CurrentDistributionPoints)
        return;
    if (context.recomputeBlocks)
        context.recomputeBlocks(points);
    else
        options.CurrentDistributionPoints = points;
}

// The point counts of [Distribution] and the most each may ask for: a count beyond it (10^6 points took
// a gigabyte and 20 s at every start, 10^7 ran out of memory) is refused and the count in force kept.
struct PointCountKey {
    const char* key;
    int ProgramOptionValues::*field;
    long highest;
    const char* what;
};
constexpr PointCountKey kPointCountKeys[] = {
    {"NPsimple", &ProgramOptionValues::Distribution_NPsimple, kMaxDistributionPoints, "points of a distribution"},
    {"NPcharge_states", &ProgramOptionValues::Distribution_NPcharge_states, kMaxDistributionPoints,
     "points of a distribution"},
    {"NPwedge", &ProgramOptionValues::Distribution_NPwedge, kMaxWedgePoints, "points of a degrader profile"},
};

// The leading integer of a value text as written, held at +-10^18 instead of wrapping (the int reader of
// profile files wraps as the old 32-bit program did: 2147483648 read as a negative count).
long long writtenInteger(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex)
        text.remove_prefix(2);
    constexpr long long kHeld = 1000000000000000000LL;
    long long value = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9'                 ? c - '0'
                          : hex && c >= 'a' && c <= 'f'        ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F'        ? c - 'A' + 10
                                                               : -1;
        if (digit < 0)
            break;
        value = std::min(value * (hex ? 16 : 10) + digit, kHeld);
    }
    return negative ? -value : value;
}

// Keeps the count in force for every key of [Distribution] written beyond its limit; the refusals.
std::vector<std::string> refuseOversizedCounts(const ProfileFile& file, ProgramOptionValues& values,
                                               const ProgramOptionValues& inForce)
{
    std::vector<std::string> refused;
    for (const PointCountKey& k : kPointCountKeys) {
        if (!file.hasKey("Distribution", k.key))
            continue;
        const std::string text = file.getString("Distribution", k.key, "");
        const long long written = writtenInteger(text);
        if (written <= k.highest && written >= INT_MIN)
            continue;
        refused.push_back(StringPrintf("[Distribution] \"%s\" = %s: at most %ld %s are accepted; the value in "
                                       "force (%d) is kept.",
                                       k.key, text.c_str(), k.highest, k.what, inForce.*k.field));
        values.*k.field = inForce.*k.field;
    }
    return refused;
}

} // namespace

int VersionCheckPeriodDays(int periodicity)
{
    return kPeriodDays[static_cast<std::size_t>(std::clamp(periodicity, 0, 7))];
}

std::string NextCheckingDate(int periodicity, const CalendarDate& today)
{
    CalendarDate date = today;
    DateAddDays(date, VersionCheckPeriodDays(periodicity), false, today);
    return DateToText(date);
}

std::string OptionFilePath(const s_paths& paths, std::string_view name)
{
    std::string path(name);
    MakeFullPath(path, paths.userFolder + "options");
    return path;
}

bool HoldsOptionSection(const ProfileFile& file)
{
    for (const OptionKeySection& visit : OptionFileKeySections())
        if (file.hasSection(visit.section))
            return true;
    return false;
}

std::vector<std::string> ReadOptionValues(OptionFileContext& context, const ProfileFile& file)
{
    Options& options = context.options;
    MassChoice massChoice;
    OptionTargets targets{&options, &context.crossSectionFile, &context.gammaDetector, &massChoice};
    std::vector<std::string> refused;
    bool pointsApplied = false;
    for (const OptionKeySection& visit : OptionFileKeySections()) {
        if (isSection(visit, "Distribution"))
            options.values.Distribution_NPsimple = options.CurrentDistributionPoints;
        else if (isSection(visit, "Evaporation"))
            resetEvaporationSwitches(options.values);
        else if (isSection(visit, "MSP144") && context.msp144Detector)
            ReadCompoundFromIni(file, visit.section, *context.msp144Detector, kDefaultDetectorText);
        else if (isSection(visit, "DataTW"))
            options.dataTW.ClearRanges();
        else if (isSection(visit, "RadiationRes") && !pointsApplied) {
            applyPointCount(context);
            options.option.noKey10 = 3;
            options.option.noKey11 = 1;
            pointsApplied = true;
        }

        // The counts in force, to keep where the file asks for more than a distribution may hold.
        std::optional<ProgramOptionValues> inForce;
        if (isSection(visit, "Distribution"))
            inForce = options.values;

        ReadOptionKeys(file, visit, targets);

        if (inForce) {
            for (std::string& r : refuseOversizedCounts(file, options.values, *inForce))
                refused.push_back(std::move(r));
        } else if (isSection(visit, "Display")) {
            options.option.noKey9 = 0;
        } else if (isSection(visit, "RayFile")) {
            // Stored indices of fixed tables (field kinds, separator, mode, ...) must not reach past them.
            options.rayFile.ClampToTables();
        } else if (isSection(visit, "Plots")) {
            options.option.plotScope = 1;
        } else if (isSection(visit, "Mechanism") && isGroup(visit, GroupMask::Option, 6)) {
            if (context.mass) {
                context.mass->SetCode(massChoice.MassMethod, massChoice.MassDataBase, massChoice.MassFormula);
                context.mass->ApplyPendingCode();
            }
        } else if (isSection(visit, "Internet")) {
            ProgramOptionValues& values = options.values;
            values.Internet_periodicity = std::clamp(values.Internet_periodicity, 0, 7);
            const std::string next = NextCheckingDate(values.Internet_periodicity, context.today);
            for (const OptionKey& key : visit.keys)
                if (key.rule == KeyDefault::Computed)
                    ReadOptionKey(file, visit.section, key, targets, next);
        } else if (isSection(visit, "Fusion")) {
            ApplyFusionFloors(options.option);
        } else if (isSection(visit, "GammaDetector")) {
            // Only three quantities can be the computed one; another stored mode computes the efficiency.
            if (context.gammaDetector.mode < 0 || context.gammaDetector.mode > 2)
                context.gammaDetector.mode = 2;
        } else if (isSection(visit, "Scheme") && isGroup(visit, GroupMask::Option, 12)) {
            options.scheme.Width = std::max(options.scheme.Width, 1);
            options.scheme.Height = std::max(options.scheme.Height, 1);
        }
    }
    // A Leon power factor out of range is kept as the one the charge-state model uses.
    options.values.Mechanism_G_LeonP = LeonPowerFactor(options.values);
    return refused;
}

int WriteOptionValues(OptionFileContext& context, ProfileFile& file, bool writeAll)
{
    Options& options = context.options;
    MassChoice massChoice;
    if (context.mass)
        massChoice = {context.mass->GetFormulaIndex(), context.mass->GetTableIndex(),
                      context.mass->GetMassSource()};
    OptionTargets targets{&options, &context.crossSectionFile, &context.gammaDetector, &massChoice};
    int written = 0;
    for (const OptionKeySection& visit : OptionFileKeySections()) {
        if (!writeAll && !IsGroupMarked(options, visit.group))
            continue;
        if (isSection(visit, "MSP144") && context.msp144Detector)
            WriteCompoundToIni(file, visit.section, *context.msp144Detector);
        WriteOptionKeys(file, visit, targets);
        ++written;
    }
    return written;
}

Result<OptionFileRead> ReadOptionFile(OptionFileContext& context, std::string_view name)
{
    using ReadResult = Result<OptionFileRead>;
    const std::string path = OptionFilePath(context.options.paths, name);
    // A regular file only: a folder would read as an empty file, and a FIFO would hold the start.
    std::string text;
    std::string why;
    if (!ReadTextFile(ResolveStoredPath(path), text, &why))
        return ReadResult::failure(0, "Option file \"" + path + "\": the file cannot be opened; no option was "
                                      "changed.\n" + why);
    ProfileFile file;
    file.setText(text);
    if (file.readUtf16())
        return ReadResult::failure(0, "Option file \"" + path + "\": " + Utf16TextProblem("option files") +
                                          " No option was changed.");
    if (!HoldsOptionSection(file))
        return ReadResult::failure(0, "Option file \"" + path +
                                          "\": no option section found ([Distribution] ... [RadiationRes]); "
                                          "no option was changed.");
    std::vector<std::string> refused = ReadOptionValues(context, file);
    return ReadResult::success({path, std::move(refused)});
}

Result<int> WriteOptionFile(OptionFileContext& context, const char* name, bool writeAll)
{
    using WriteResult = Result<int>;
    Options& options = context.options;
    // A '?' in front suppresses the write; for the current name it is looked for before the folder is added.
    const std::string given = name ? std::string(name) : options.currentOptionFileName;
    const std::string path = name ? given : OptionFilePath(options.paths, given);
    if ((!given.empty() && given.front() == '?') || (!path.empty() && path.front() == '?'))
        return WriteResult::success(0);
    // Without a current option file (none could be read at start) there is no file to store the groups in:
    // nothing is written and the marks stay for a later write.
    if (given.empty())
        return WriteResult::success(0);
    const std::filesystem::path target = ResolveStoredPath(path);
    ProfileFile file;
    std::error_code ec;
    // A file that exists but cannot be read (UTF-16 text among them) is not replaced by one holding only
    // these sections.
    if (std::string why; !file.load(target, &why) && std::filesystem::exists(target, ec))
        return WriteResult::failure(0, "Option file \"" + path + "\" cannot be read; it was not changed.\n" +
                                           why);
    const int written = WriteOptionValues(context, file, writeAll);
    if (written > 0) {
        std::string error;
        if (!file.save(target, &error))
            return WriteResult::failure(0, "Option file \"" + path + "\" was not written: " + error);
    }
    if (!writeAll) {
        options.OptionGroupMask = 0;
        options.ConfigGroupMask = 0;
    }
    return WriteResult::success(written);
}

OptionFileContext OptionFileContextOf(Session& session)
{
    NuclearData& nuclear = session.nuclear;
    return OptionFileContext{
        .options = session.options,
        .crossSectionFile = MadeOnFirstUse(nuclear.crossSectionFile),
        .gammaDetector = MadeOnFirstUse(session.calculation.gammaDetector),
        .msp144Detector = session.msp144Detector.get(),
        .mass = nuclear.mass.get(),
        .recomputeBlocks = [&session](int points) { RecomputeBlocks(session, points); },
        .today = Today(),
    };
}

Result<OptionFileRead> ReadOptionFile(const char* name)
{
    OptionFileContext context = OptionFileContextOf(Global());
    return ReadOptionFile(context, name ? name : "");
}

Result<int> WriteOptionFile(const char* name, bool writeAll)
{
    OptionFileContext context = OptionFileContextOf(Global());
    return WriteOptionFile(context, name, writeAll);
}

} // namespace zefo
