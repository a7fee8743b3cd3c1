#include "views/web_addresses.h"

#include "platform/ProfileFile.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace zefo {

namespace {

// The start sets them once; the program reads them from then on.
WebAddresses& programAddresses()
{
    static WebAddresses addresses;
    return addresses;
}

bool isMailAddress(const std::string& text)
{
    return text.find('@') != std::string::npos &&
           text.find_first_of(" \t?&<>\"") == std::string::npos;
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
