#pragma once
// Outside web pages about a nucleus or an element, all https. The bases are kept in one table; the
// queries are built only from integers and element symbols, so nothing a user types reaches an address.
#include <string>
#include <string_view>

namespace zefo {

struct ExternalLinks {
    std::string nndcNucleus = "https://www.nndc.bnl.gov/nudat3/reCenter.jsp";        // ?z=&n=
    std::string nndcElement = "https://www.nndc.bnl.gov/nudat3/reCenter.jsp";        // ?z=
    std::string nndcChain = "https://www.nndc.bnl.gov/nudat3/wcbyz.jsp";             // ?z=, the isotope chain
    std::string jaeaNucleus = "https://wwwndc.jaea.go.jp/cgi-bin/nuclinfo2010";     // ?Z,A
    std::string tableOfIsotopes = "https://ie.lbl.gov/toi/nuclide.asp";              // ?iZA=ZAAAA
    std::string chemistry = "https://www.webelements.com/";                          // <symbol>.html
    std::string isomerCharts = "isomers/";   // under the documentation base: chart<n>/<name>.gif
    // The heat-capacity article of the stripper-foil calculator's "Table" button.
    std::string heatCapacityArticle = "https://en.wikipedia.org/wiki/Thermal_capacity#Heat_capacity";

    // Each returns "" when an argument is out of range (Z 0..130, N 0..250, A = Z + N) or the symbol is
    // not one or two letters.
    std::string NndcNucleus(int z, int n) const;
    std::string NndcElement(int z) const;
    std::string NndcChain(int z) const;
    std::string JaeaNucleus(int z, int a) const;
    std::string TableOfIsotopes(int z, int a) const;
    std::string Chemistry(std::string_view symbol) const;
    // `name` is the nucleus name such as "178Hf" (digits and letters only); it is cut at its first blank
    // and turned to lower case.
    std::string IsomerChart(const std::string& documentationBase, int chart, std::string_view name) const;
};

const ExternalLinks& ProgramExternalLinks();

} // namespace zefo
