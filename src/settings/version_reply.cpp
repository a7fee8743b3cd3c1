#include "settings/version_reply.h"

#include "session/s_version.h"

namespace zefo {

std::optional<VersionReply> ParseVersionReply(std::string_view reply, std::string_view ownVersion)
{
    const std::size_t cr = reply.find('\r');
    if (cr == std::string_view::npos)
        return std::nullopt;
    VersionReply parsed;
    parsed.latest = std::string(reply.substr(0, cr));
    // The line feed after the carriage return is skipped with it.
    if (cr + 2 <= reply.size())
        parsed.note = std::string(reply.substr(cr + 2));
    parsed.newer = s_version(parsed.latest).Number() > s_version(ownVersion).Number();
    return parsed;
}

} // namespace zefo
