#include "options/mechanism_mask.h"

#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(MechanismMask, CurrentMechanismReplacesAMaskWithoutIt)
{
    Options o;
    o.option.Mechanism_Reaction = 3;
    o.MechanismMask = 0;
    EnsureCurrentMechanismSelected(o);
    EXPECT_EQ(o.MechanismMask, 0x08u);
    o.MechanismMask = 0x01;
    EnsureCurrentMechanismSelected(o);
    EXPECT_EQ(o.MechanismMask, 0x08u);   // bit 0 is dropped, not kept beside bit 3
    o.MechanismMask = 0x09;
    EnsureCurrentMechanismSelected(o);
    EXPECT_EQ(o.MechanismMask, 0x09u);   // already selected: the others stay
}

// After a document is read the abrasion-fission bits follow the regions in use it keeps ([AbrasionFission]
// HML), as the abrasion-fission dialog's OK set them; the current region stays, the other mechanisms too.
TEST(MechanismMask, AbrasionFissionBitsFollowTheRegionsInUse)
{
    struct Row { const char* what; int reaction, HML; std::uint32_t before, after; };
    const Row rows[] = {
        {"all three regions", 4, 7, 0x10, 0x70},
        {"low and high, with fragmentation beside", 6, 5, 0x41, 0x51},
        {"a region left out stays off but the current one", 5, 1, 0x70, 0x30},
        {"another mechanism: untouched", 0, 7, 0x01, 0x01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options o;
        o.option.Mechanism_Reaction = row.reaction;
        o.option.AbrasionFission_HML = row.HML;
        o.MechanismMask = row.before;
        SelectAbrasionFissionRegionsInUse(o);
        EXPECT_EQ(o.MechanismMask, row.after);
    }
}

TEST(MechanismMask, AbrasionFissionRegionsCountOnce)
{
    struct Row { const char* what; std::uint32_t mask; int count; bool abrasionFission; };
    const Row rows[] = {
        {"regions 4, 5 and 6", 0x70, 1, true},
        {"0, 5 and a secondary target", (1u << 0) | (1u << 5) | (1u << 9), 2, true},
        {"0..3, two-body, ISOL", 0x18F, 6, false},
        {"secondary targets only", 0xE00, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CountSelectedMechanisms(row.mask), row.count);
        EXPECT_EQ(IsAbrasionFissionSelected(row.mask), row.abrasionFission);
    }
}

TEST(MechanismMask, BitsSaveAndRestore)
{
    Options o;
    o.option.Mechanism_Reaction = 5;
    o.MechanismMask = 0;
    EXPECT_EQ(SetMechanismBit(o, 4), 0x10u);
    EXPECT_EQ(SetMechanismBit(o, 36), 0x10u);   // modulo 32
    SetMechanismBit(o, 6);
    EXPECT_TRUE(IsMechanismSelected(o.MechanismMask, 6));
    EXPECT_EQ(ClearMechanismBit(o, 6), ~0x40u);
    EXPECT_FALSE(IsMechanismSelected(o.MechanismMask, 6));
    EXPECT_EQ(o.MechanismMask, 0x10u);

    SaveMechanismMask(o);
    SelectOnlyCurrentMechanism(o);
    EXPECT_EQ(o.MechanismMask, 0x20u);
    RestoreMechanismMask(o);
    EXPECT_EQ(o.MechanismMask, 0x10u);
}

TEST(MechanismMask, TwoOptionRecordsKeepTheirOwnMasks)
{
    Options first, second;
    first.option.Mechanism_Reaction = 2;
    second.option.Mechanism_Reaction = 7;
    SelectOnlyCurrentMechanism(first);
    SelectOnlyCurrentMechanism(second);
    SetMechanismBit(first, 4);
    EXPECT_EQ(first.MechanismMask, 0x14u);
    EXPECT_EQ(second.MechanismMask, 0x80u);
}
