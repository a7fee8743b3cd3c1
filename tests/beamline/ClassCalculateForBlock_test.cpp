/*
 * Checks how a block such as the wedge remembers another block of the line as its reference. What
 * is kept is a name, and the block is looked up by that name again at each query, so renaming,
 * moving, disabling or deleting it changes the answer. A valid reference is enabled and does not
 * stand before the owner.
 */
#include "beamline/ClassCalculateForBlock.h"

#include "beamline/BLOCK_Wedge.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;
using test::Append;

namespace {

// target, stripper, drift "before", wedge (the owner), drift "after".
struct WedgeLine {
    // Must stay the first member: members are initialized in this order, and the blocks below are
    // appended to the line of this session.
    ScopedSession state;
    BLOCK* before = Append(blockkind::kDrift, "before");
    BLOCK_Wedge* wedge = static_cast<BLOCK_Wedge*>(Append(blockkind::kWedge));
    BLOCK* after = Append(blockkind::kDrift, "after");
};

} // namespace

TEST(ClassCalculateForBlock, ReferenceNameIsCutAtTheLineFeed)
{
    WedgeLine line;
    ClassCalculateForBlock& reference = *line.wedge;
    EXPECT_EQ(reference.GetReferenceName(), nullptr);
    const char text[] = "after\nrest";
    reference.SetReferenceName(text);
    EXPECT_STREQ(reference.GetReferenceName(), "after");
    EXPECT_STREQ(text, "after\nrest");   // the caller's text is left as it was
    // Nothing is left in front of the line feed, and an empty name counts as no reference, so the
    // result is null and not "".
    reference.SetReferenceName("\nafter");
    EXPECT_EQ(reference.GetReferenceName(), nullptr);
    reference.SetReferenceName("after");
    reference.SetReferenceName(nullptr);
    EXPECT_EQ(reference.GetReferenceName(), nullptr);
}

TEST(ClassCalculateForBlock, OnlyEnabledBlocksNotBeforeTheOwnerAreReferences)
{
    WedgeLine line;
    ClassCalculateForBlock& reference = *line.wedge;
    EXPECT_EQ(reference.SetReferenceBlock(line.after), 1);
    EXPECT_STREQ(reference.GetReferenceName(), "after");
    EXPECT_TRUE(reference.IsReferenceBlock(line.after));
    EXPECT_EQ(reference.FindReferenceBlock(), line.after);

    // A refused block does not leave the old reference in place: the name "after" set above is
    // cleared.
    EXPECT_EQ(reference.SetReferenceBlock(line.before), 0);   // before the owner
    EXPECT_EQ(reference.GetReferenceName(), nullptr);
    EXPECT_EQ(reference.SetReferenceBlock(line.wedge), 1);    // the owner itself is not before itself
    EXPECT_EQ(reference.FindReferenceBlock(), line.wedge);

    reference.SetReferenceBlock(line.after);
    line.after->SetEnabled(false);
    EXPECT_FALSE(reference.IsReferenceBlock(line.after));
    EXPECT_EQ(reference.FindReferenceBlock(), nullptr);
    EXPECT_EQ(reference.SetReferenceBlock(line.after), 0);
    EXPECT_EQ(reference.SetReferenceBlock(nullptr), 0);
}

TEST(ClassCalculateForBlock, ReferenceIsLostWhenTheBlockIsRenamedMovedOrRemoved)
{
    WedgeLine line;
    ClassCalculateForBlock& reference = *line.wedge;
    reference.SetReferenceBlock(line.after);
    line.after->SetName("renamed", true);
    EXPECT_EQ(reference.FindReferenceBlock(), nullptr);
    EXPECT_FALSE(reference.IsReferenceBlock(line.after));

    // Giving the block its old name back is enough to make it the reference again, so the false
    // result below comes from its place alone.
    line.after->SetName("after", true);
    line.after->MoveAfter(line.before);   // now in front of the owner
    EXPECT_FALSE(reference.IsReferenceBlock(line.after));
    EXPECT_EQ(reference.FindReferenceBlock(), nullptr);

    line.after->MoveAfter(line.wedge);
    EXPECT_EQ(reference.FindReferenceBlock(), line.after);
    // The stored name outlives the block, but the lookup must find nothing.
    delete line.after;
    EXPECT_EQ(reference.FindReferenceBlock(), nullptr);
    EXPECT_STREQ(reference.GetReferenceName(), "after");
}
