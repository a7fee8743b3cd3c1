#pragma once
// The answer of the version document on the program's web site: the latest version ("10.2.0": major,
// minor and build separated by points), a carriage return and a line feed, then a date or a short note.
#include <optional>
#include <string>
#include <string_view>

namespace zefo {

struct VersionReply {
    std::string latest;   // the first line
    std::string note;     // everything after the first CR LF, as it stands
    bool newer = false;   // latest is a later release than own, compared part by part as numbers
};

// Nothing when the answer holds no carriage return (not a version document).
std::optional<VersionReply> ParseVersionReply(std::string_view reply, std::string_view ownVersion);

} // namespace zefo
