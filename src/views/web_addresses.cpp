#include "views/web_addresses.h"

#include <algorithm>
#include <cctype>

namespace zefo {

const WebAddresses& ProgramWebAddresses()
{
    static const WebAddresses addresses = [] {
        WebAddresses a;
        a.documentationBase = "https://zefopp.example.org/";
        a.versionBases = {a.documentationBase, "https://zefopp-mirror1.example.net/zefopp/",
                          "https://zefopp-mirror2.example.com/zefopp/"};
        a.secondSite = "https://zefopp-mirror1.example.net/zefopp/";
        a.rateTableSite = "https://rates.zefopp.example.org/";
        a.laboratorySite = "https://lab.example.org/";
        a.europeanBeams = "https://beams.example.eu/";
        a.rikenAccelerator = "https://accelerator.example.org/";
        a.knowledgeBase = "https://nrv.example.org/";
        a.discoveryBase = "https://discovery.example.org/isotopes/";
        a.mailAddress = "zefopp@example.org";
        return a;
    }();
    return addresses;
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
