#include "beamline/line_in_force.h"
#include "beamline/reaction_blocks.h"

#include "beamline/BLOCK_Compound_CS.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <vector>

namespace zefo {
namespace {

using test::BuildLine;

BLOCK_Compound_CS* matter(BLOCK* block) { return static_cast<BLOCK_Compound_CS*>(block); }

// A reaction block: reactions on and some material.
void makeReactionBlock(BLOCK* block)
{
    matter(block)->SetFlag(1);
    matter(block)->SetThickness(100.0, 1);
}

std::vector<bool> flags(const std::vector<BLOCK*>& blocks)
{
    std::vector<bool> on;
    for (BLOCK* b : blocks)
        on.push_back(matter(b)->GetFlag() != 0);
    return on;
}

TEST(ReactionBlocks, AtMostThreeBehindTheStripperKeepTheirFlag)
{
    ScopedSession state;
    // Target, stripper, then W M D W M M: five reaction blocks behind the stripper, a dipole among them.
    const auto line = BuildLine("WMDWMM");
    const std::vector<BLOCK*> reactions = {line[2], line[3], line[5], line[6], line[7]};
    for (BLOCK* b : reactions)
        makeReactionBlock(b);

    EXPECT_EQ(CountedBlockOrdinal(line[2]), 1);
    EXPECT_EQ(CountedBlockOrdinal(line[4]), 2);   // the dipole: two reaction blocks before it
    EXPECT_EQ(CountedBlockOrdinal(line[7]), 5);
    EXPECT_EQ(CountedBlockOrdinal(nullptr), 6);   // no block: the production targets, the target included
    EXPECT_EQ(NthCountedBlock(3), line[6]);

    EXPECT_EQ(LimitCountedMatterBlocks(), 4);
    EXPECT_EQ(flags(reactions), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(NthCountedBlock(2), line[5]);
    EXPECT_EQ(NthCountedBlock(3), nullptr);
    EXPECT_EQ(CountedBlockOrdinal(line[6]), 3);   // no longer a reaction block: three before it
    EXPECT_EQ(CountedBlockOrdinal(nullptr), 4);
    EXPECT_EQ(LimitCountedMatterBlocks(), 4);      // nothing more to clear
}

TEST(ReactionBlocks, CountStartsBehindTheStripperAndSkipsWhatCannotReact)
{
    ScopedSession state;
    const auto line = BuildLine("WMMW");
    // The target and stripper react by default but are not behind the stripper.
    matter(line[1])->SetThickness(10.0, 1);
    EXPECT_TRUE(IsCountedMatterBlock(line[1]));
    EXPECT_EQ(LimitCountedMatterBlocks(), 1);

    makeReactionBlock(line[2]);
    makeReactionBlock(line[3]);
    matter(line[3])->SetThickness(0.0, 1);    // no material
    makeReactionBlock(line[4]);
    line[4]->SetEnabled(false);               // disabled
    matter(line[5])->SetThickness(50.0, 1);   // material without the reactions flag
    for (int i : {3, 4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(IsCountedMatterBlock(line[i]));
    }
    EXPECT_TRUE(IsCountedMatterBlock(line[2]));
    EXPECT_EQ(LimitCountedMatterBlocks(), 2);
    EXPECT_EQ(NthCountedBlock(0), line[2]);
    EXPECT_EQ(NthCountedBlock(1), nullptr);
    EXPECT_EQ(CountedBlockOrdinal(line[4]), 2);   // disabled: never reached, the final count
}

TEST(ReactionBlocks, NothingBehindAnEnabledFaradayCupCounts)
{
    ScopedSession state;
    const auto line = BuildLine("WAM");
    makeReactionBlock(line[2]);
    makeReactionBlock(line[4]);
    EXPECT_TRUE(IsCountedMatterBlock(line[2]));
    EXPECT_FALSE(IsCountedMatterBlock(line[4]));
    EXPECT_EQ(LimitCountedMatterBlocks(), 2);
    EXPECT_EQ(NthCountedBlock(1), nullptr);
    EXPECT_TRUE(matter(line[4])->GetFlag());    // out of reach, but its flag is not touched

    line[3]->SetEnabled(false);                  // a disabled cup stops nothing
    EXPECT_TRUE(IsCountedMatterBlock(line[4]));
    EXPECT_EQ(LimitCountedMatterBlocks(), 3);
    EXPECT_EQ(CountedBlockOrdinal(line[4]), 2);
}

} // namespace
} // namespace zefo
