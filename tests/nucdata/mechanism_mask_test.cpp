#include "nucdata/mechanism_mask.h"

#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(MechanismMask, CurrentMechanismReplacesAMaskWithoutIt)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.Mechanism_Reaction = 3;
    g.options.MechanismMask = 0;
    EnsureCurrentMechanismSelected();
    EXPECT_EQ(g.options.MechanismMask, 0x08u);
    g.options.MechanismMask = 0x01;
    EnsureCurrentMechanismSelected();
    EXPECT_EQ(g.options.MechanismMask, 0x08u);   // bit 0 is dropped, not kept beside bit 3
    g.options.MechanismMask = 0x09;
    EnsureCurrentMechanismSelected();
    EXPECT_EQ(g.options.MechanismMask, 0x09u);   // already selected: the others stay
}

TEST(MechanismMask, AbrasionFissionRegionsCountOnce)
{
    ScopedSession state;
    Session& g = state.state();
    struct Row { const char* what; std::uint32_t mask; int count; bool abrasionFission; };
    const Row rows[] = {
        {"regions 4, 5 and 6", 0x70, 1, true},
        {"0, 5 and a secondary target", (1u << 0) | (1u << 5) | (1u << 9), 2, true},
        {"0..3, two-body, ISOL", 0x18F, 6, false},
        {"secondary targets only", 0xE00, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g.options.MechanismMask = row.mask;
        EXPECT_EQ(CountSelectedMechanisms(), row.count);
        EXPECT_EQ(IsAbrasionFissionSelected(), row.abrasionFission);
    }
}

TEST(MechanismMask, BitsSaveAndRestore)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.Mechanism_Reaction = 5;
    g.options.MechanismMask = 0;
    EXPECT_EQ(SetMechanismBit(4), 0x10u);
    EXPECT_EQ(SetMechanismBit(36), 0x10u);   // modulo 32
    SetMechanismBit(6);
    EXPECT_TRUE(IsMechanismSelected(6));
    EXPECT_EQ(ClearMechanismBit(6), ~0x40u);
    EXPECT_FALSE(IsMechanismSelected(6));
    EXPECT_EQ(g.options.MechanismMask, 0x10u);

    SaveMechanismMask();
    SelectOnlyCurrentMechanism();
    EXPECT_EQ(g.options.MechanismMask, 0x20u);
    RestoreMechanismMask();
    EXPECT_EQ(g.options.MechanismMask, 0x10u);
}
