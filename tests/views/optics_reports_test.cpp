#include "beamline/line_in_force.h"
#include "views/optics_reports.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"
#include "session/global_state.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

struct LineFixture {
    ScopedSession state;
    std::tm now{};
    LineFixture()
    {
        now.tm_mday = 4;
        now.tm_mon = 0;
        now.tm_year = 118;
        now.tm_hour = 9;
        now.tm_min = 5;
        now.tm_sec = 7;
    }
    BeamLine& line() { return *state.state().lineSetup.line; }
    BLOCK_Drift& drift(const char* name, double length_m)
    {
        auto* block = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, name, line().tail()));
        block->SetLength(length_m, false);
        return *block;
    }
};

} // namespace

TEST(OpticsReports, ALineWithoutLinksEndsWithTheCountsAndNoClosingRule)
{
    LineFixture f;
    f.drift("D1", 2.0);
    int reads = 0;
    const LinkedMatrixReport report =
        MakeLinkedMatrixReport(f.line(), " Z E F O ++   [Noname]", f.now, [&reads](BLOCK_Optic&) { return ++reads; });
    EXPECT_EQ(reads, 0);
    ASSERT_GE(report.lines.size(), 9u);
    EXPECT_EQ(report.lines[1], " Z E F O ++   [Noname]");
    EXPECT_EQ(report.lines[2], "04-01-2018  09:05:07");
    EXPECT_EQ(report.lines[4], std::string(87, '-'));
    EXPECT_EQ(report.lines.size(), 9u);
    EXPECT_EQ(report.lines[7], " ");
    EXPECT_EQ(report.lines[8], "Number of links: 0      Number of good links: 0");
}

TEST(OpticsReports, LinkedBlocksAreReadAgainAndBrokenLinksSayWhy)
{
    LineFixture f;
    f.drift("D1", 1.0).SetLinkedMapName("maps/good.map");
    f.drift("D2", 1.0).SetLinkedMapName("maps/gone.map");
    BLOCK_Drift& off = f.drift("D3", 1.0);
    off.SetLinkedMapName("maps/off.map");
    off.SetEnabled(false);   // not visited
    f.drift("D4", 1.0).SetLinkedMapName("maps/bad.map");
    const LinkedMatrixReport report = MakeLinkedMatrixReport(f.line(), "caption", f.now, [](BLOCK_Optic& b) {
        const std::string file = b.GetLinkedMapName();
        return file == "maps/good.map" ? 412 : file == "maps/gone.map" ? -1 : -3;
    });
    EXPECT_EQ(report.links, 3);
    EXPECT_EQ(report.goodLinks, 1);
    ASSERT_EQ(report.lines.size(), 14u);
    // Kind at column 0, quoted name at 12, the line count at 31, the file at 59.
    EXPECT_EQ(report.lines[7], "Drift       \"D1\"" + std::string(15, ' ') + "412" + std::string(25, ' ') + "maps/good.map");
    EXPECT_EQ(report.lines[8].substr(25, 24), "Link is broken! No file!");
    EXPECT_EQ(report.lines[9].substr(0, 16), "Drift       \"D4\"");
    EXPECT_EQ(report.lines[9].substr(25, 31), "COSY line iterparetation error!");
    EXPECT_EQ(report.lines[9].substr(59), "maps/bad.map");
    // A broken file keeps the block's matrices, and the report says so under its line.
    EXPECT_EQ(report.lines[10], "Map not read: maps/bad.map (code -3)");
    EXPECT_EQ(report.lines[11], std::string(87, '-'));
    EXPECT_EQ(report.lines[13], "Number of links: 3      Number of good links: 1");
}

TEST(OpticsReports, RecalculationMeasuresTheChangeOfTheMatrixSum)
{
    LineFixture f;
    // A 2 m drift's own matrix sums to 6 + 2 x 2 = 10 (mm, mrad units). Spoiled before the recalculation:
    struct Row { const char* name; double sumBefore; const char* status; const char* delta; };
    const Row rows[] = {
        {"small", 10.0 / 1.005, "   checked", "+0.500%"},          // 0.5 %: checked, the change shown
        {"tiny", 10.0 / (1.0 + 5e-6), "   checked", ""},           // below 1e-5: no change shown
        {"zero", 0.0, "== MODIFIED ==", "+900.000%"},              // a zero sum is measured against 1
        {"large", 5.0, "== MODIFIED ==", "+100.000%"},
    };
    for (const Row& row : rows) {
        BLOCK_Drift& d = f.drift(row.name, 2.0);
        d.OwnMatrix()(0, 0) += row.sumBefore - d.OwnMatrix().SumOfElements();
    }
    f.drift("slit", 0.0);
    f.drift("linked", 1.0).SetLinkedMapName("x.map");
    const RecalculationReport report = MakeRecalculationReport(f.line(), "caption", f.now);
    EXPECT_EQ(report.opticalBlocks, 6);
    EXPECT_EQ(report.links, 1);
    EXPECT_EQ(report.updated, 5);
    EXPECT_EQ(report.modified, 2);
    ASSERT_EQ(report.lines.size(), 7u + 6u + 6u);
    EXPECT_EQ(report.lines[4], std::string(108, '-'));
    for (std::size_t i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        const std::string& line = report.lines[7 + i];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.size(), 98u);
        EXPECT_EQ(line.substr(0, 11), "  " + std::to_string(i + 1) + ":  Drift");
        EXPECT_EQ(line.substr(17, std::string(row.name).size() + 2), "\"" + std::string(row.name) + "\"");
        EXPECT_EQ(line.substr(40, 9), "standard ");
        EXPECT_EQ(line.substr(54, std::string(row.status).size()), row.status);
        EXPECT_EQ(line.substr(70, std::string(row.delta).size()), row.delta);
        if (row.delta[0] == '\0') {
            EXPECT_EQ(line.find_first_not_of(' ', 70), std::string::npos);
        }
    }
    EXPECT_EQ(report.lines[11].substr(40, 5), "SLITS");
    EXPECT_EQ(report.lines[12].substr(54, 13), "__cosy-link__");
    EXPECT_EQ(report.lines[13], std::string(108, '-'));
    EXPECT_EQ(report.lines[15], "Number of optical blocks: 6");
    EXPECT_EQ(report.lines[18], "Number of modified blocks: 2");
}

TEST(OpticsReports, NamesArePrintedAsTextWhateverTheyHold)
{
    LineFixture f;
    f.drift("50%", 1.0).SetLinkedMapName("%s%n.map");
    const std::string longName(300, 'q');
    f.drift(longName.c_str(), 1.0);
    const LinkedMatrixReport links =
        MakeLinkedMatrixReport(f.line(), "%n caption", f.now, [](BLOCK_Optic&) { return 12; });
    EXPECT_EQ(links.lines[1], "%n caption");
    ASSERT_EQ(links.links, 1);
    EXPECT_EQ(links.lines[7].substr(12, 5), "\"50%\"");
    EXPECT_EQ(links.lines[7].substr(59), "%s%n.map");

    const RecalculationReport report = MakeRecalculationReport(f.line(), "caption", f.now);
    ASSERT_EQ(report.opticalBlocks, 2);
    EXPECT_EQ(report.lines[7].substr(17, 5), "\"50%\"");
    // The long name runs on from its column, under the values written after it, up to the line's end.
    EXPECT_EQ(report.lines[8].substr(17, 23), "\"" + std::string(22, 'q'));
    EXPECT_EQ(report.lines[8].substr(40, 9), "standardq");
    EXPECT_EQ(report.lines[8].size(), 98u);
}
