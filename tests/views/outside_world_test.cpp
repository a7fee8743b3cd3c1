#include "views/outside_world.h"

#include "nucdata/Celement.h"
#include "platform/user_hooks.h"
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

// The Help menu names the user folder as this platform writes it, the home folder as "~".
TEST(OutsideWorld, TheUserFolderIsNamedAsThisPlatformWritesIt)
{
    struct Row { const char* folder; const char* home; const char* expected; };
    const Row rows[] = {
        {"/home/ana/Documents/ZEFO/", "/home/ana", "~/Documents/ZEFO"},
        {"/home/ana/Documents/ZEFO", "/home/ana/", "~/Documents/ZEFO"},
        {"/home/ana/", "/home/ana", "~"},
        {"/home/anaconda/ZEFO/", "/home/ana", "/home/anaconda/ZEFO"},   // a name that only begins alike
        {"/opt/zefo/", "/home/ana", "/opt/zefo"},
        {"/opt/zefo/", "", "/opt/zefo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(UserFolderText(row.folder, row.home), row.expected);
    }
    EXPECT_EQ(PackageUpdateMenuText("/home/ana/Documents/ZEFO/", "/home/ana", false),
              "Update ~/Documents/ZEFO with last installation user files");
    // Working in its own folder (the item greyed out), the program names no folder of the machine.
    EXPECT_EQ(PackageUpdateMenuText("/opt/zefo/", "/home/ana", true),
              "Update the user folder with last installation user files");
}

// A web link without a published address gives no address (the item then says so), never a half one.
TEST(OutsideWorld, WebLinksWithoutAnAddressGiveNone)
{
    const WebAddresses none;
    WebAddresses some;
    some.rateTableSite = "https://rates.test/";
    some.mailAddress = "makers@rates.test";
    for (const int command : {26222, 26227, 26231, 26240, 26241, 26242, 14250, 14251, 14252, 14241}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(IsWebLinkCommand(command));
        EXPECT_EQ(WebLinkAddress(command, none), "");
    }
    EXPECT_EQ(WebLinkAddress(26222, some), "https://rates.test/durm/rates/votl_pac35_rates.html");
    EXPECT_EQ(WebLinkAddress(14241, some), "mailto:makers@rates.test?subject=ZEFO%2B%2B%20-%20Version%2010.1.71");
    EXPECT_FALSE(IsWebLinkCommand(14758));   // an outside program
    Celement tin;
    tin.SetFromCode(50 * 1000 + 82);
    EXPECT_EQ(DiscoveryAbstractAddress(tin, none), "");
}
