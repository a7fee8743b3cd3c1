#include "selection/reaction_list.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kAlwaysListed = 8;          // entries 0..7
constexpr int kSecondaryTargets = 3;
constexpr int kLastPlainEntry = 7;        // above it the entries skip the ISOL mechanism
constexpr int kLastPlainChoice = 8;

constexpr const char* kEntryTexts[] = {
    "Projectile Fragmentation", "Fusion -> Residual", "Fusion -> Fission", "Coulomb fission",
    "Abrasion-Fission (Low Ex)", "Abrasion-Fission (Mid Ex)", "Abrasion-Fission (High Ex)",
    "Two body reaction", "Secondary Target ~1", "Secondary Target ~2", "Secondary Target ~3",
};
static_assert(sizeof kEntryTexts / sizeof kEntryTexts[0] == kAlwaysListed + kSecondaryTargets);

} // namespace

std::vector<ReactionListEntry> ReactionListEntries(int countedMatterBlocks)
{
    const int secondary = std::clamp(countedMatterBlocks - 1, 0, kSecondaryTargets);
    std::vector<ReactionListEntry> entries;
    for (int entry = 0; entry < kAlwaysListed + secondary; ++entry)
        entries.push_back({kEntryTexts[entry], ReactionChoiceOfEntry(entry)});
    return entries;
}

ReactionSelection SelectReactionEntry(int choice, int entryCount)
{
    const int entry = choice <= kLastPlainChoice ? choice : choice - 1;
    if (entry < 0 || entry >= entryCount)
        return {0, 0};
    return {entry, choice};
}

int ReactionChoiceOfEntry(int entry) { return entry > kLastPlainEntry ? entry + 1 : entry; }

} // namespace zefo
