#pragma once
// The option groups of the option file and the two change masks. A dialog closed with OK and "Make default"
// marks its group; the next option-file write without a name stores exactly the marked groups. Groups 0..30
// belong to the option mask, three more groups to the configuration mask.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zefo {

struct Options;

enum class GroupMask { Option, Config };

struct OptionGroup {
    GroupMask mask = GroupMask::Option;
    int bit = 0;
    bool operator==(const OptionGroup&) const = default;
};

// One visit of the option-file writer: a section, or the keys of a section that belong to another group than
// the rest of it (key null: every key not named in a row of its own).
struct OptionGroupSection {
    const char* section;
    const char* key;
    OptionGroup group;
};

// The sections in the order the writer visits them ([Mechanism] and [Scheme] twice).
std::span<const OptionGroupSection> OptionGroupTable();

// The group that writes a key of the option file (section without brackets and key compared without regard
// to case); empty for a section the option file does not hold.
std::optional<OptionGroup> OptionGroupOfKey(std::string_view section, std::string_view key);

// Sets bit (group modulo 32) of the option mask and returns that bit's value.
std::uint32_t MarkOptionGroupChanged(Options& options, int group);
void MarkConfigGroupChanged(Options& options, int group);

// Whether a group is marked as changed.
bool IsGroupMarked(const Options& options, OptionGroup group);

} // namespace zefo
