#pragma once
// The list of production mechanisms from which a Monte Carlo run of a chosen nucleus takes its reaction.
// Entry 0..7 stand for the mechanisms 0..7; the ISOL mode (8) is never listed; entries 8, 9 and 10 stand
// for the secondary targets 1..3 (mechanisms 9..11) and are listed only for the reaction blocks the line has.
#include <string>
#include <vector>

namespace zefo {

struct ReactionListEntry {
    std::string text;   // "Projectile Fragmentation", ..., "Secondary Target ~3"
    int mechanism;      // production mechanism index
};

// The entries listed for a line with countedMatterBlocks production targets (the target and the
// reaction blocks behind the stripper, as CountedBlockOrdinal with no block counts them): secondary target
// k is listed when that count is above k.
std::vector<ReactionListEntry> ReactionListEntries(int countedMatterBlocks);

// Where a stored choice lands in a list of entryCount entries.
struct ReactionSelection {
    int entry;    // the entry to select
    int choice;   // the choice to keep: the stored one, or 0 when its entry is not listed
};
// The entry of mechanism choice (the entry of the same number up to 8, the one below it above 8); entry 0
// and choice 0 when that entry is not listed.
ReactionSelection SelectReactionEntry(int choice, int entryCount);

// The mechanism an entry stands for: the entry's number, plus one above 7.
int ReactionChoiceOfEntry(int entry);

} // namespace zefo
