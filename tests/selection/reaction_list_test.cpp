// The production mechanisms a Monte Carlo run can take its reaction from, and how a stored choice lands.
#include "selection/reaction_list.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(ReactionListEntries, SecondaryTargetsOnlyForTheLinesReactionBlocks)
{
    const auto targetOnly = ReactionListEntries(1);
    ASSERT_EQ(targetOnly.size(), 8u);
    EXPECT_EQ(targetOnly.front().text, "Projectile Fragmentation");
    EXPECT_EQ(targetOnly[4].text, "Abrasion-Fission (Low Ex)");
    EXPECT_EQ(targetOnly.back().text, "Two body reaction");
    for (int entry = 0; entry < 8; ++entry)
        EXPECT_EQ(targetOnly[static_cast<std::size_t>(entry)].mechanism, entry);

    struct Row { int counted; std::size_t entries; const char* last; int lastMechanism; } rows[] = {
        {0, 8, "Two body reaction", 7},        // no target counted: none of the secondary targets either
        {2, 9, "Secondary Target ~1", 9},      // the ISOL mechanism (8) is never listed
        {3, 10, "Secondary Target ~2", 10},
        {4, 11, "Secondary Target ~3", 11},
        {9, 11, "Secondary Target ~3", 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counted);
        const auto entries = ReactionListEntries(row.counted);
        ASSERT_EQ(entries.size(), row.entries);
        EXPECT_EQ(entries.back().text, row.last);
        EXPECT_EQ(entries.back().mechanism, row.lastMechanism);
    }
}

TEST(ReactionListEntries, AStoredChoiceSelectsItsEntryOrFallsBackToTheFirst)
{
    struct Row { const char* what; int choice, entryCount; ReactionSelection expected; } rows[] = {
        {"fragmentation", 0, 8, {0, 0}},
        {"two-body", 7, 8, {7, 7}},
        {"secondary target 1 listed", 9, 9, {8, 9}},
        {"secondary target 3 with only one listed", 11, 9, {0, 0}},
        {"secondary target 2 with one listed", 10, 9, {0, 0}},
        {"secondary target 1 without any listed", 9, 8, {0, 0}},
        {"ISOL with no secondary target", 8, 8, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ReactionSelection got = SelectReactionEntry(row.choice, row.entryCount);
        EXPECT_EQ(got.entry, row.expected.entry);
        EXPECT_EQ(got.choice, row.expected.choice);
    }
    // Back from an entry to the mechanism it stands for.
    EXPECT_EQ(ReactionChoiceOfEntry(7), 7);
    EXPECT_EQ(ReactionChoiceOfEntry(8), 9);
    EXPECT_EQ(ReactionChoiceOfEntry(10), 11);
}
