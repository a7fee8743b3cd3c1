#include "views/outside_world.h"

#include "nucdata/Celement.h"
#include "views/web_addresses.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(OutsideWorld, OutsideProgramsAndLinksByCommand)
{
    ASSERT_NE(FindOutsideProgram(14758), nullptr);
    EXPECT_STREQ(FindOutsideProgram(14758)->file, "moter.exe");
    EXPECT_FALSE(FindOutsideProgram(14758)->zefoArgument);
    EXPECT_EQ(FindOutsideProgram(12345), nullptr);
    for (const OutsideProgram& p : OutsidePrograms())
        EXPECT_EQ(WebLinkAddress(p.command, ProgramWebAddresses()), "") << p.command;
    EXPECT_EQ(WebLinkAddress(12345, ProgramWebAddresses()), "");
}

TEST(OutsideWorld, TheDiscoveryAbstractIsNamedAfterTheNucleus)
{
    WebAddresses web;
    web.discoveryBase = "https://discovery.example.org/";
    struct Row { int Z, N; const char* expected; };
    const Row rows[] = {
        {50, 82, "https://discovery.example.org/50-tin/50-Sn-132.pdf"},
        {6, 8, "https://discovery.example.org/06-carbon/6-C-14.pdf"},   // one-letter symbol: no blank
    };
    for (const Row& row : rows) {
        Celement nucleus;
        nucleus.SetFromCode(row.Z * 1000 + row.N);
        EXPECT_EQ(DiscoveryAbstractAddress(nucleus, web), row.expected);
    }
    EXPECT_EQ(DiscoveryAbstractAddress(Celement(), web), "");   // no nucleus chosen: nothing to open
}
