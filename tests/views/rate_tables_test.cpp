#include "views/rate_tables.h"

#include "session/Session.h"
#include "session/global_state.h"
#include "support/test_support.h"
#include "views/web_addresses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zefo;

namespace {

// A program folder with one rate file of the table's name holding the given text (none when null).
struct RateFolder {
    test::TempDir dir;
    std::string folder() const { return dir.path().string() + "/"; }
    void write(int index, const char* text) const
    {
        std::filesystem::create_directories(dir.path() / "bin/rates");
        std::ofstream(dir.path() / "bin/rates" / RateTable(index).rateFile) << text;
    }
};

} // namespace

TEST(RateTables, MissingAndEmptyFilesGiveTheirMessagesAndNothingToPlot)
{
    ScopedSession state;
    RateFolder program;
    RateTableRead absent = ReadRateTable(program.folder(), 1, false);
    EXPECT_FALSE(absent.ok);
    EXPECT_EQ(absent.messageCaption, "File is absent!");
    // What it needs and where it goes, not a bare path.
    EXPECT_EQ(absent.messageText,
              "Needs the rate table \"DURM_rate108.cs\" in the folder \"bin/rates/\" of the "
              "program's folder. The program does not ship it: the table is the facility's own "
              "prediction, not public data.\nThat folder is " +
                  program.folder() + "bin/rates/");

    program.write(1, "! only a comment\n");
    RateTableRead empty = ReadRateTable(program.folder(), 1, false);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.messageCaption, "No data in the file!!");
}

TEST(RateTables, RangesAreTheCellEdgesWidenedByATenth)
{
    ScopedSession state;
    RateFolder program;
    struct Row { const char* what; const char* text; double xMin, xMax, yMin, yMax, rMin, rMax; };
    const Row rows[] = {
        // 132Sn (Z 50, N 82) alone: one nucleus gives N - 0.6 .. N + 0.6 and Z - 0.6 .. Z + 0.6
        {"one nucleus", "50 82 1.5e3\n", 81.4, 82.6, 49.4, 50.6, 1.5e3, 1.5e3},
        {"several, CR LF", "50 82 1e2\r\n28 50 3e-4\r\n92 146 7\r\n", 49.4, 146.6, 27.4, 92.6, 3e-4, 1e2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        program.write(0, row.text);
        const RateTableRead read = ReadRateTable(program.folder(), 0, false);
        ASSERT_TRUE(read.ok) << read.messageCaption << ": " << read.messageText;
        const RateTablePoints& p = read.points;
        EXPECT_NEAR(p.xMin, row.xMin, 1e-12);
        EXPECT_NEAR(p.xMax, row.xMax, 1e-12);
        EXPECT_NEAR(p.yMin, row.yMin, 1e-12);
        EXPECT_NEAR(p.yMax, row.yMax, 1e-12);
        EXPECT_DOUBLE_EQ(p.rateMin, row.rMin);
        EXPECT_DOUBLE_EQ(p.rateMax, row.rMax);
        EXPECT_EQ(p.graphKind, 25);
    }
}

TEST(RateTables, TheIsolTableHasNoGridFilesAndBeamsMapsUseTheirGrid)
{
    ScopedSession state;
    RateFolder program;
    program.write(3, "50 82 10\n");
    const RateTableRead isol = ReadRateTable(program.folder(), 3, false);
    ASSERT_TRUE(isol.ok);
    EXPECT_TRUE(isol.points.statusPath.empty());
    EXPECT_TRUE(isol.points.listPath.empty());
    EXPECT_EQ(RateTable(3).title, std::string("ISOL rates (v.1.0)"));

    program.write(2, "50 82 10\n");
    const RateTableRead beams = ReadRateTable(program.folder(), 2, true);
    ASSERT_TRUE(beams.ok);
    EXPECT_EQ(beams.points.graphKind, 35);
    EXPECT_EQ(beams.points.statusPath, program.folder() + "bin/rates/DURM_rate107.iso");
    EXPECT_EQ(beams.points.listPath, program.folder() + "bin/rates/DURM_rate.isolist");
}

TEST(RateTables, EveryWebAddressIsHttpsAndLabelsNameTheirPages)
{
    const WebAddresses& web = ProgramWebAddresses();
    // An address is https, or empty where the project has published none (no made-up host is opened).
    for (const std::string& a : {web.documentationBase, web.versionBases[1], web.versionBases[2],
                                 web.rateTableSite, web.laboratorySite, web.europeanBeams, web.rikenAccelerator,
                                 web.knowledgeBase, web.discoveryBase, web.downloadPage()}) {
        SCOPED_TRACE(a);
        if (a.empty())
            continue;
        EXPECT_TRUE(IsAllowedWebAddress(a));
        EXPECT_EQ(a.back(), '/');
        EXPECT_EQ(a.find("example."), std::string::npos);
    }
    EXPECT_EQ(web.versionBases[0], web.documentationBase);
    for (const char* refused : {"http://zefo.test/", "ftp://zefo.test/", "file:///etc/passwd", "https://"})
        EXPECT_FALSE(IsAllowedWebAddress(refused)) << refused;
    EXPECT_TRUE(IsAllowedWebAddress("http://127.0.0.1:8080/version"));

    EXPECT_NE(RateTableLabels(0)[0].find("durm/rates/votl_pac35_rates.html$   The rates"), std::string::npos);
    EXPECT_NE(RateTableLabels(3)[1].find("9_8/ISOL/ISOLatZEFO.pdf\" for details"), std::string::npos);
    EXPECT_EQ(RateTableLabels(4)[1], RateTableLabels(5)[1]);
}
