/*
 * Pins the exact text the link builders append to the base addresses of ProgramExternalLinks, and
 * the empty string they return for input they refuse. Expected values are built from the same
 * bases, so a base may change as long as it stays https.
 */
#include "platform/ExternalLinks.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(ExternalLinksTest, AddressesAreHttpsAndBuiltFromNumbersAndSymbols)
{
    const ExternalLinks& links = ProgramExternalLinks();
    EXPECT_EQ(links.NndcNucleus(82, 126), links.nndcNucleus + "?z=82&n=126");
    EXPECT_EQ(links.NndcElement(6), links.nndcElement + "?z=6");
    EXPECT_EQ(links.NndcChain(6), links.nndcChain + "?z=6");
    EXPECT_EQ(links.JaeaNucleus(82, 208), links.jaeaNucleus + "?82,208");
    // One number carries both values, Z x 10000 + A: 6 x 10000 + 14 = 60014.
    EXPECT_EQ(links.TableOfIsotopes(6, 14), links.tableOfIsotopes + "?iZA=60014");
    EXPECT_EQ(links.Chemistry("C "), links.chemistry + "C.html");
    EXPECT_EQ(links.Chemistry("Pb"), links.chemistry + "Pb.html");
    // The blank and the text after it are dropped and the letters lowered, so "178Hf m" gives
    // 178hf.gif.
    EXPECT_EQ(links.IsomerChart("https://docs.example/", 3, "178Hf m"), "https://docs.example/isomers/chart3/178hf.gif");
    for (const std::string& base : {links.nndcNucleus, links.nndcElement, links.nndcChain, links.jaeaNucleus, links.tableOfIsotopes,
                                    links.chemistry}) {
        // A search limited to position 0 matches only a prefix.
        EXPECT_EQ(base.rfind("https://", 0), 0u) << base;
    }
}

TEST(ExternalLinksTest, RefusesWhatIsNotANucleusOrASymbol)
{
    const ExternalLinks& links = ProgramExternalLinks();
    EXPECT_EQ(links.NndcNucleus(-1, 5), "");
    EXPECT_EQ(links.NndcNucleus(131, 5), "");
    EXPECT_EQ(links.NndcNucleus(5, -1), "");
    EXPECT_EQ(links.JaeaNucleus(10, 5), "");   // A below Z
    EXPECT_EQ(links.NndcChain(131), "");
    EXPECT_EQ(links.Chemistry("P&b"), "");
    EXPECT_EQ(links.Chemistry("?"), "");
    EXPECT_EQ(links.Chemistry(""), "");
    EXPECT_EQ(links.IsomerChart("https://d/", 1, "../x"), "");
    EXPECT_EQ(links.IsomerChart("https://d/", -1, "178Hf"), "");
}

} // namespace
} // namespace zefo
