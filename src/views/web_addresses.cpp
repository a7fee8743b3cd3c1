#include "views/web_addresses.h"

#include "platform/ProfileFile.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

namespace zefo {

namespace {

// The start sets them once; the program reads them from then on.
WebAddresses& programAddresses()
{
    static WebAddresses addresses;
    return addresses;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAsciiLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// The characters of text are those an address part may hold: unreserved ones, "%" with two hex digits,
// sub-delimiters and the extra ones given. A blank, a control character, '"', '<', '>', '\\' or a byte
// above ASCII is none.
bool holdsOnly(std::string_view text, std::string_view extra)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// What the program judges of an address: its scheme and host (lower case) and whether it names a user.
struct AddressParts {
    std::string scheme;
    std::string host;
    bool userPart = false;
};

// The parts of an absolute address "scheme://authority/path?query#fragment" (RFC 3986); none when the
// text is no such address: a character an address cannot hold, no "//", an empty host, a port that is no
// number.
std::optional<AddressParts> addressParts(std::string_view address)
{
    const auto lower = [](std::string_view text) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(address[0]))
        return std::nullopt;
    const std::string_view scheme = address.substr(0, colon);
    for (const char c : scheme)
        if (!isAsciiLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    std::string_view rest = address.substr(colon + 1);
    if (!rest.starts_with("//"))
        return std::nullopt;
    rest.remove_prefix(2);
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view tail = rest.substr(authorityEnd);

    AddressParts parts;
    parts.scheme = lower(scheme);
    // Everything up to the last '@' is a user part, which an address of this program never has: with it
    // "http://localhost:@elsewhere/" names the host behind the '@'.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        if (!holdsOnly(authority.substr(0, at), ":"))
            return std::nullopt;
        parts.userPart = true;
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view port;
    if (authority.starts_with('[')) {   // an IPv6 literal
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(0, close + 1);
        for (const char c : host.substr(1, host.size() - 2))
            if (!isHexDigit(c) && c != ':' && c != '.')
                return std::nullopt;
        port = authority.substr(close + 1);
    } else {
        const std::size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        port = portColon == std::string_view::npos ? std::string_view() : authority.substr(portColon);
        if (!holdsOnly(host, ""))
            return std::nullopt;
    }
    if (host.empty() || host == "[]")
        return std::nullopt;
    if (!port.empty()) {
        if (port.front() != ':')
            return std::nullopt;
        long number = 0;
        for (const char c : port.substr(1)) {
            if (!isDigit(c))
                return std::nullopt;
            number = number * 10 + (c - '0');
            if (number > 65535)
                return std::nullopt;
        }
    }
    // Path and query hold the characters of a path segment and '/', '?'; a fragment after one '#' also.
    const std::size_t hash = tail.find('#');
    if (!holdsOnly(tail.substr(0, hash), ":@/?"))
        return std::nullopt;
    if (hash != std::string_view::npos && !holdsOnly(tail.substr(hash + 1), ":@/?"))
        return std::nullopt;
    parts.host = lower(host);
    return parts;
}

// "local@domain" with one '@', the local part of letters, digits and "-._~!$'*+=", the domain of labels
// of letters, digits and '-'. None of "?&%#/" can then add a query to the "mailto:" address or hide one
// in an encoding ("a@b.test%3Fattach=/etc/passwd").
bool isMailAddress(std::string_view text)
{
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size())
        return false;
    for (const char c : text.substr(0, at))
        if (!isUnreserved(c) && std::string_view("!$'*+=").find(c) == std::string_view::npos)
            return false;
    const std::string_view domain = text.substr(at + 1);
    if (domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return false;
    for (const char c : domain)
        if (!isAsciiLetter(c) && !isDigit(c) && c != '-' && c != '.')
            return false;
    return true;
}

} // namespace

WebAddresses ReadWebAddresses(const std::string& settingsFile)
{
    WebAddresses web;
    web.settingsFile = settingsFile;
    const auto read = [&settingsFile](const char* key) {
        std::string address = GetPrivateProfileString("WebAddresses", key, "", settingsFile);
        return IsAllowedWebAddress(address) ? address : std::string();
    };
    web.documentationBase = read("Documentation");
    web.versionBases = {web.documentationBase, read("VersionServer2"), read("VersionServer3")};
    web.secondSite = read("SecondSite");
    web.rateTableSite = read("RateTables");
    web.laboratorySite = read("Laboratory");
    web.europeanBeams = read("EuropeanBeams");
    web.rikenAccelerator = read("RikenAccelerator");
    web.knowledgeBase = read("KnowledgeBase");
    web.discoveryBase = read("DiscoveryAbstracts");
    web.threeBodyKinematics = read("ThreeBodyKinematics");
    const std::string mail = GetPrivateProfileString("WebAddresses", "Mail", "", settingsFile);
    web.mailAddress = isMailAddress(mail) ? mail : std::string();
    return web;
}

const WebAddresses& ProgramWebAddresses() { return programAddresses(); }

void SetProgramWebAddresses(WebAddresses addresses) { programAddresses() = std::move(addresses); }

std::string NoWebAddressText(const std::string& what)
{
    const std::string& file = ProgramWebAddresses().settingsFile;
    return "ZEFO++ has no web address configured for\n" + what + ".\nSuch addresses are set in the section [WebAddresses] of " +
           (file.empty() ? std::string("zefopp.ini in the user folder") : file) + " (see the user guide).";
}

bool OpenWebPage(const std::string& base, const std::string& path, const std::string& what)
{
    if (base.empty()) {
        MessageBox(kNoWebAddressCaption, NoWebAddressText(what), MB_ICONINFORMATION);
        return false;
    }
    return Hooks().openDocument(base + path);
}

bool IsAllowedWebAddress(const std::string& address)
{
    const std::optional<AddressParts> parts = addressParts(address);
    if (!parts || parts->userPart)
        return false;
    if (parts->scheme == "https")
        return true;
    return parts->scheme == "http" && (parts->host == "127.0.0.1" || parts->host == "localhost");
}

} // namespace zefo
