/*
 * Builds page addresses by joining a base string held in the object to a query or file name made
 * from the arguments. Arguments are checked before any text is joined, so a refused call yields an
 * empty string rather than a partial address. The builders change no state, which lets the program
 * share one constant instance.
 */
#include "platform/ExternalLinks.h"

#include <cctype>

namespace zefo {

namespace {

bool ValidZ(int z) { return z >= 0 && z <= 130; }
// Testing a >= z keeps the neutron number a - z from going negative.
bool ValidNucleus(int z, int a) { return ValidZ(z) && a >= z && a - z <= 250; }

bool Alphanumeric(std::string_view text)
{
    if (text.empty()) return false;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

std::string ExternalLinks::NndcNucleus(int z, int n) const
{
    if (!ValidNucleus(z, z + n) || n < 0) return {};
    return nndcNucleus + "?z=" + std::to_string(z) + "&n=" + std::to_string(n);
}

std::string ExternalLinks::NndcElement(int z) const
{
    if (!ValidZ(z)) return {};
    return nndcElement + "?z=" + std::to_string(z);
}

std::string ExternalLinks::NndcChain(int z) const
{
    if (!ValidZ(z)) return {};
    return nndcChain + "?z=" + std::to_string(z);
}

std::string ExternalLinks::JaeaNucleus(int z, int a) const
{
    if (!ValidNucleus(z, a)) return {};
    return jaeaNucleus + "?" + std::to_string(z) + "," + std::to_string(a);
}

std::string ExternalLinks::TableOfIsotopes(int z, int a) const
{
    // Four digits at most, or the unsigned 4 - digits.size() below would wrap; z 72, a 178 gives
    // "720178".
    if (!ValidNucleus(z, a) || a > 9999) return {};
    std::string digits = std::to_string(a);
    return tableOfIsotopes + "?iZA=" + std::to_string(z) + std::string(4 - digits.size(), '0') + digits;
}

std::string ExternalLinks::Chemistry(std::string_view symbol) const
{
    // Symbols are stored in two characters; a blank second one is dropped.
    if (symbol.size() == 2 && symbol[1] == ' ') symbol.remove_suffix(1);
    if (symbol.empty() || symbol.size() > 2) return {};
    for (char c : symbol)
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    return chemistry + std::string(symbol) + ".html";
}

std::string ExternalLinks::IsomerChart(const std::string& documentationBase, int chart, std::string_view name) const
{
    // Without a blank, find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find(' '));
    if (chart < 0 || !Alphanumeric(name)) return {};
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return documentationBase + isomerCharts + "chart" + std::to_string(chart) + "/" + lower + ".gif";
}

const ExternalLinks& ProgramExternalLinks()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const ExternalLinks links;
    return links;
}

} // namespace zefo
