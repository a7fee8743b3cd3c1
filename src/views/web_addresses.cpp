#include "views/web_addresses.h"

#include "platform/user_hooks.h"

#include <algorithm>
#include <cctype>

namespace zefo {

const WebAddresses& ProgramWebAddresses()
{
    // The project has published none of its own addresses (documents, mirrors, rate pages, mail): they
    // stay empty, and the commands that would open them say so. Laboratories' pages are not linked either:
    // the program's links go to its own README or to public nuclear-data services.
    static const WebAddresses addresses{};
    return addresses;
}

std::string NoWebAddressText(const std::string& what)
{
    return "ZEFO++ has no web address for\n" + what + "\nyet: the project has not published one.";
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
    std::string lower(address);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("https://", 0) == 0)
        return lower.size() > 8;
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (lower.rfind(local, 0) == 0)
            return true;
    return false;
}

} // namespace zefo
