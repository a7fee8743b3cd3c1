/*
 * Maps sections and keys of the option file to change groups and keeps the marks of changed groups
 * in two 32-bit masks. One constant table serves both the writer, which walks its rows in order,
 * and the lookup of a single key. Marking and testing reduce the group number in the same way, so
 * a mark is found again under the number that set it.
 */
#include "options/option_groups.h"

#include "base/number_text.h"
#include "options/Options.h"

#include <array>

namespace zefo {

namespace {

constexpr OptionGroup option(int bit) { return {GroupMask::Option, bit}; }
constexpr OptionGroup config(int bit) { return {GroupMask::Config, bit}; }

// Bits 2 and 13 write no section: bit 2 is set when the program ends, nothing sets bit 13.
constexpr std::array<OptionGroupSection, 43> kTable = {{
    {"Distribution", nullptr, option(0)},
    {"Display", nullptr, option(0)},
    {"Scheme", "Work", option(0)},
    {"Resolution", nullptr, option(1)},
    {"Plots", nullptr, option(1)},
    {"Evaporation", nullptr, option(3)},
    {"EvapAuto", nullptr, option(4)},
    {"Excitation", nullptr, option(5)},
    {"Mechanism", nullptr, option(6)},
    {"Velocity", nullptr, option(7)},
    {"Momentum", nullptr, option(7)},
    {"Mechanism", "CrossSection", option(7)},
    {"Mechanism", "EPAX_p_Norm", option(7)},
    {"Mechanism", "EPAX_p_Un", option(7)},
    {"Mechanism", "EPAX_p_Up0", option(7)},
    {"Mechanism", "EPAX_p_Up1", option(7)},
    {"Mechanism", "EPAX_p_Up2", option(7)},
    {"Mechanism", "EPAX_p_H", option(7)},
    {"Friedman", nullptr, option(8)},
    {"Convolution", nullptr, option(9)},
    {"Internet", nullptr, option(10)},
    {"MSP144", nullptr, option(11)},
    {"Scheme", nullptr, option(12)},
    {"Fusion", nullptr, option(14)},
    {"Fission", nullptr, option(15)},
    {"CoulombFission", nullptr, option(16)},
    {"AbrasionFission", nullptr, option(17)},
    {"CSfile", nullptr, option(18)},
    {"ChargeSuppression", nullptr, option(19)},
    {"FisCS_suppression", nullptr, option(20)},
    {"FissionBarrier", nullptr, option(21)},
    {"SecReactions", nullptr, option(22)},
    {"DataFit", nullptr, option(23)},
    {"TargetOptimization", nullptr, option(24)},
    {"DataTW", nullptr, option(25)},
    {"GammaDetector", nullptr, option(26)},
    {"SecTarget", nullptr, option(27)},
    {"MC_options", nullptr, option(28)},
    {"ProtonPickup", nullptr, option(29)},
    {"RayFile", nullptr, option(30)},
    {"Levmar", nullptr, config(0)},
    {"RadiationRes", nullptr, config(2)},
    {"RadiationRes", "IrrRate", config(1)},
}};

// The two other keys of the irradiation group; kept beside the table so the table stays one row a visit.
constexpr const char* kIrradiationKeys[] = {"IrrTime", "DecayTime"};

} // namespace

// The span views constant static storage, so it stays valid for the whole run.
std::span<const OptionGroupSection> OptionGroupTable() { return kTable; }

std::optional<OptionGroup> OptionGroupOfKey(std::string_view section, std::string_view key)
{
    // These two keys have no table row. Without this check they would fall to the row of the whole
    // section and get configuration bit 2 instead of 1.
    if (EqualIgnoringCase(section, "RadiationRes"))
        for (const char* irradiation : kIrradiationKeys)
            if (EqualIgnoringCase(key, irradiation))
                return config(1);
    // The group of the whole section is only remembered at first, since a row naming the key may
    // come later: [Mechanism] has its general row (bit 6) before the one for "CrossSection" (bit
    // 7).
    std::optional<OptionGroup> sectionGroup;
    for (const OptionGroupSection& row : kTable) {
        if (!EqualIgnoringCase(section, row.section))
            continue;
        // A row naming the key wins at once, wherever it stands: "Work" in [Scheme] gives bit 0,
        // the other keys of that section bit 12.
        if (row.key && EqualIgnoringCase(key, row.key))
            return row.group;
        // Only the first general row of a section counts; later ones would not replace it.
        if (!row.key && !sectionGroup)
            sectionGroup = row.group;
    }
    // Still empty when no row matched the section. An unknown key in a known section gets the
    // section's group.
    return sectionGroup;
}

std::uint32_t MarkOptionGroupChanged(Options& options, int group)
{
    // The unsigned modulo keeps the shift below 32, as a larger one would be undefined: group 33
    // marks bit 1. Marks add up, and marking twice changes nothing.
    const std::uint32_t bit = std::uint32_t{1} << (static_cast<unsigned>(group) % 32u);
    options.OptionGroupMask |= bit;
    return bit;
}

void MarkConfigGroupChanged(Options& options, int group)
{
    options.ConfigGroupMask |= std::uint32_t{1} << (static_cast<unsigned>(group) % 32u);
}

bool IsGroupMarked(const Options& options, OptionGroup group)
{
    // The same bit number means different groups in the two masks, so the mask must be chosen
    // before the bit is tested.
    const std::uint32_t mask = group.mask == GroupMask::Option ? options.OptionGroupMask : options.ConfigGroupMask;
    return (mask >> (static_cast<unsigned>(group.bit) % 32u)) & 1u;
}

} // namespace zefo
