#include "options/option_groups.h"

#include "options/Options.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(OptionGroupMask, MarkingSetsOneBitModulo32)
{
    Options options;
    EXPECT_EQ(MarkOptionGroupChanged(options, 32), 1u);   // group 32 is group 0
    EXPECT_EQ(options.OptionGroupMask, 1u);
    EXPECT_EQ(MarkOptionGroupChanged(options, 14), 1u << 14);
    EXPECT_EQ(MarkOptionGroupChanged(options, 14), 1u << 14);   // twice: still one bit
    EXPECT_EQ(options.OptionGroupMask, (1u << 14) | 1u);
    EXPECT_EQ(options.ConfigGroupMask, 0u);
    MarkConfigGroupChanged(options, 2);
    EXPECT_EQ(options.ConfigGroupMask, 4u);
    EXPECT_TRUE(IsGroupMarked(options, {GroupMask::Option, 14}));
    EXPECT_FALSE(IsGroupMarked(options, {GroupMask::Config, 0}));
}

// The writer stores a key when its group is marked: the section decides, except where a key of a section
// belongs to another group.
TEST(OptionGroupOfKey, SectionsAndTheirExceptions)
{
    struct Row { const char* section; const char* key; GroupMask mask; int bit; } rows[] = {
        {"Distribution", "NPsimple", GroupMask::Option, 0},
        {"Display", "ChargeState", GroupMask::Option, 0},
        {"Scheme", "Work", GroupMask::Option, 0},
        {"scheme", "dipole", GroupMask::Option, 12},        // case does not matter
        {"Plots", "dE-detector", GroupMask::Option, 1},
        {"Mechanism", "Reaction", GroupMask::Option, 6},
        {"Mechanism", "MinZ_Global", GroupMask::Option, 6},
        {"Mechanism", "CrossSection", GroupMask::Option, 7},
        {"Mechanism", "EPAX_p_H", GroupMask::Option, 7},
        {"Velocity", "V0", GroupMask::Option, 7},
        {"Fusion", "H_omega", GroupMask::Option, 14},
        {"RayFile", "Nrays", GroupMask::Option, 30},
        {"Levmar", "Niter", GroupMask::Config, 0},
        {"RadiationRes", "IrrTime", GroupMask::Config, 1},
        {"RadiationRes", "AbsErr", GroupMask::Config, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + " " + row.key);
        const auto group = OptionGroupOfKey(row.section, row.key);
        ASSERT_TRUE(group);
        EXPECT_EQ(*group, (OptionGroup{row.mask, row.bit}));
    }
    EXPECT_FALSE(OptionGroupOfKey("DefaultFiles", "OptionFile"));   // a settings-file section
    // No section is written under bits 2 and 13.
    for (const OptionGroupSection& row : OptionGroupTable())
        if (row.group.mask == GroupMask::Option) {
            EXPECT_TRUE(row.group.bit != 2 && row.group.bit != 13) << row.section;
        }
}

TEST(OptionRecords, StartValuesAndFileDefaults)
{
    const Options options;
    EXPECT_EQ(options.resolution.defectMicron, 1.0);                        // the program's start value
    EXPECT_EQ(s_resolution_options::FileDefaults().defectMicron, 0.5);    // a missing key
    EXPECT_EQ(options.scheme.colours[kSchemeSelected], 16776960u);
    EXPECT_EQ(options.scheme.decayBackground[1], 12632256u);               // "Stable"
    EXPECT_EQ(options.dataTW.Tmin, -777.0);
    EXPECT_EQ(options.plotDetectors.conditionBlock, "A10");
    EXPECT_EQ(options.secondaryTarget.regions[s_ST_option::kDaughterRegion], (s_nuclide_region{1, 0, 100, 200}));
    EXPECT_EQ(options.rayFile.order[14], 14);
    EXPECT_EQ(options.currentConfigurationName, "*");
}
