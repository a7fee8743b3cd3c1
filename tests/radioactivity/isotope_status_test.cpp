// The grid-wide operations of the isotope status editor: the particle-bound search on the installed
// masses (with planted energetics for a proton emitter), the decay-mode table reader on small files and
// on the shipped table, and the "Unknown" to "Doesn't exist!" transformation.
#include "nucdata/nuclear_data_in_force.h"
#include "radioactivity/isotope_status.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/decay_modes.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/proton_emission.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zefo;

namespace {

int gridStatusOf(const NuclideStatusGrids& grids, int Z, int N) { return IsotopeStatusIn(grids, Z, N); }

class ParticleBoundSearchTest : public ::testing::Test {
protected:
    ParticleBoundSearchTest() { grids().status.fill('0'); }
    Session& state() { return session.state(); }
    NuclideStatusGrids& grids() { return IsotopeGrids(state().nuclear); }

    test::InstalledSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

} // namespace

TEST_F(ParticleBoundSearchTest, MarksBoundNucleiUnknownAndLeavesUnboundOnes)
{
    SetIsotopeStatus(state().nuclear, Celement(20, 20, 20, 0), kStatusStable);   // not a candidate
    const ParticleBoundSearchResult result = SearchParticleBound(state().options, state().nuclear);
    EXPECT_FALSE(result.cancelled);
    EXPECT_GT(result.marked, 1000);
    EXPECT_EQ(gridStatusOf(grids(), 82, 126), kStatusUnknown);    // 208Pb
    EXPECT_EQ(gridStatusOf(grids(), 50, 82), kStatusUnknown);     // 132Sn
    EXPECT_EQ(gridStatusOf(grids(), 20, 20), kStatusStable);      // only cells of status 0 change
    EXPECT_EQ(gridStatusOf(grids(), 8, 40), kStatusDoesntexist);  // far beyond the neutron drip line
    EXPECT_EQ(gridStatusOf(grids(), 50, 20), kStatusDoesntexist); // far beyond the proton drip line
    for (int N = 1; N <= 10; ++N)   // (0, 0) reads as -1, no nucleus at all
        EXPECT_EQ(gridStatusOf(grids(), 0, N), 0) << "row 0 holds no nucleus, N " << N;
    ASSERT_EQ(hooks.progressCaptions.size(), 1u);
    EXPECT_EQ(hooks.progressCaptions[0], "Search particle bound isotopes");
    EXPECT_EQ(hooks.progressOffsets[0], (ProgressOffset{300, 200}));
    EXPECT_EQ(hooks.progressPercents.back(), 100);
    EXPECT_EQ(hooks.progressStops, 1);
}

TEST_F(ParticleBoundSearchTest, EscapeKeepsTheRowsDone)
{
    hooks.escapeAtPoll = 12;   // polled once a row from Z = 0: rows 0..10 are done
    const ParticleBoundSearchResult result = SearchParticleBound(state().options, state().nuclear);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(gridStatusOf(grids(), 10, 10), kStatusUnknown);        // 20Ne, done
    EXPECT_EQ(gridStatusOf(grids(), 11, 12), kStatusDoesntexist);    // 23Na, not reached
    EXPECT_EQ(hooks.progressStops, 1);
}

TEST_F(ParticleBoundSearchTest, ProtonEmittersCountAboveTheThresholdWhenIncluded)
{
    // Energetics of a proton emitter held by the barrier (decay description 5) planted around 18Ne.
    const test::DecayLandscape& emitter = test::LandscapeOfCode(kDecayProtonEmitter);
    s_me_table& table = state().nuclear.mass->currentTable();
    const auto plant = [&](int Z, int N, double me) { table.SetEntry(Z + N, Z, me, 0.001); };
    const test::Energetics& e = emitter.energies;
    const int Z = emitter.Z, N = emitter.N;
    plant(Z, N, e.massExcess);
    plant(Z, N - 1, e.massExcess + e.Sn - kNeutronMassExcess_MeV);
    plant(Z, N - 2, e.massExcess + e.S2n - kTwoNeutronMassExcess_MeV);
    plant(Z - 1, N, e.massExcess + e.Sp - kHydrogenMassExcess_MeV);
    plant(Z - 2, N, e.massExcess + e.S2p - kTwoHydrogenMassExcess_MeV);
    plant(Z - 2, N - 2, e.massExcess - e.Qalpha - kHelium4MassExcess_MeV);
    plant(Z + 1, N - 1, e.massExcess - e.QbetaMinus);
    plant(Z - 1, N + 1, e.massExcess - e.QbetaPlus);
    const Celement nucleus(Z, N, Z, 0);
    ASSERT_EQ(DecayModeText(state().nuclear, nucleus, nullptr, nullptr), kDecayProtonEmitter);
    const double halfLife_s = ProtonEmissionHalfLife(state().options, state().nuclear, nucleus, nullptr);
    ASSERT_GT(halfLife_s, 0.0);
    ASSERT_LT(halfLife_s, 1e19);

    struct Row { const char* what; bool include; double threshold_s; int expected; };
    const Row rows[] = {
        {"included, half-life above the threshold", true, halfLife_s * 0.5, kStatusUnknown},
        {"included, half-life below the threshold", true, halfLife_s * 2.0, kStatusDoesntexist},
        {"left out", false, 0.0, kStatusDoesntexist},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        grids().status.fill('0');
        hooks.escapePolls = 0;
        hooks.escapeAtPoll = hooks.escapePolls + Z + 2;   // stop after the emitter's row
        ParticleBoundSearch search;
        search.includeUnbound = row.include;
        search.thresholdUnbound_s = row.threshold_s;
        (void)SearchParticleBound(state().options, state().nuclear, search);
        EXPECT_EQ(gridStatusOf(grids(), Z, N), row.expected);
    }
}

TEST(TransformUnknownToNonExistent, OnlyUnknownCellsChange)
{
    NuclideStatusGrids grids;
    grids.status[10] = '0' + kStatusUnknown;
    grids.status[20] = '0' + kStatusUnbound;
    grids.status[NuclideStatusGrids::kCells - 1] = '0' + kStatusUnknown;
    grids.status[30] = '0' + kStatusStable;
    EXPECT_EQ(TransformUnknownToNonExistent(grids), 2);
    EXPECT_EQ(grids.status[10], '0');
    EXPECT_EQ(grids.status[NuclideStatusGrids::kCells - 1], '0');
    EXPECT_EQ(grids.status[20], '0' + kStatusUnbound);
    EXPECT_EQ(grids.status[30], '0' + kStatusStable);
}

TEST(ReadDecayModeTable, LinesCommentsAndTheEndOfTheTable)
{
    struct Row {
        const char* what;
        std::string file;
        int applied;
        std::vector<std::pair<int, int>> cells;   // (Z * 1000 + N, status) expected after the read
    };
    const Row rows[] = {
        {"comments, blanks, fractions cut, CR LF",
         "! a comment\r\n82126 1\r\n  9009\t2\r\n8008 15.7\r\n", 3, {{82126, 1}, {9009, 2}, {8008, 15}}},
        {"a code starting with a letter ends it", "82126 1\nPb208 1\n9009 2\n", 1, {{82126, 1}, {9009, 0}}},
        {"an empty line ends it", "82126 1\n\n9009 2\n", 1, {{9009, 0}}},
        {"nuclei and statuses out of range are passed over",
         "201000 1\n5600 1\n9009 19\n9010 -1\n9011\n9012 x\n6006 1\n", 1,
         {{6006, 1}, {9009, 0}, {9010, 0}, {9011, 0}, {9012, 0}}},
        {"only the first 80 characters of a line count",
         "82126                                                                            3\n50082 3\n", 1,
         {{82126, 0}, {50082, 3}}},
        // A file saved as "UTF-8 with BOM" ended the table at its first line, every status set to 0; two
        // files joined, each with a mark, ended it at the second. The 80 characters count behind the marks.
        {"byte-order marks in front of the file and of a later line",
         "\xEF\xBB\xBF" "82126 1\n\xEF\xBB\xBF\xEF\xBB\xBF" "9009 2\r\n\xEF\xBB\xBF! a comment\n"
         "\xEF\xBB\xBF" "8008" + std::string(75, ' ') + "3\n", 3, {{82126, 1}, {9009, 2}, {8008, 3}}},
        {"lines ended by CR alone", "82126 1\r9009 2\r", 2, {{82126, 1}, {9009, 2}}},
    };
    test::TempDir folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NuclideStatusGrids grids;
        grids.status.fill('0' + kStatusUnknown);   // everything is reset when the file opens
        test::WriteFile(folder / "table.txt", row.file);
        const DecayModeTableRead read = ReadDecayModeTable(grids, folder / "table.txt");
        EXPECT_TRUE(read.opened);
        EXPECT_EQ(read.applied, row.applied);
        for (const auto& [code, status] : row.cells)
            EXPECT_EQ(IsotopeStatusIn(grids, code / 1000, code % 1000), status) << code;
        EXPECT_EQ(IsotopeStatusIn(grids, 1, 0), 0);
    }
}

// A table that gives no status is refused with the reason and leaves the grid as it was: it set every
// status to 0 first, so a first line the reader does not take lost every status the user had, without a
// word.
TEST(ReadDecayModeTable, TableThatAppliesNoLineIsRefusedAndChangesNothing)
{
    struct Row {
        const char* what;
        const char* file;
        int lines;
        const char* reason;
    };
    const Row rows[] = {
        {"a first code of 0 ends the table at once", "0 1\n82126 1\n", 1, "Line 1 (\"0 1\") starts with no nucleus"},
        {"a code starting with a letter", "! lead\nPb208 1\n82126 1\n", 2, "Line 2 (\"Pb208 1\")"},
        {"a control character shows as '?'", "\x01" "82126 1\n", 1, "Line 1 (\"?82126 1\")"},
        {"statuses out of range and nuclei beyond the grid", "9009 19\n9010 -1\n201000 1\n", 3,
         "No line holds a nucleus code"},
        {"comments alone", "! nothing but a comment\n", 1, "No line holds a nucleus code"},
        {"an empty file", "", 0, "No line holds a nucleus code"},
    };
    test::TempDir folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NuclideStatusGrids grids;
        grids.status.fill('0' + kStatusUnknown);
        grids.status[82 * NuclideStatusGrids::kRowLength + 126] = '0' + kStatusStable;
        const NuclideStatusGrids::Grid before = grids.status;
        test::WriteFile(folder / "table.txt", row.file);
        const DecayModeTableRead read = ReadDecayModeTable(grids, folder / "table.txt");
        EXPECT_TRUE(read.opened);
        EXPECT_EQ(read.applied, 0);
        EXPECT_EQ(read.lines, row.lines);
        EXPECT_TRUE(grids.status == before);
        EXPECT_TRUE(read.problem.starts_with("The decay-mode table \"" + (folder / "table.txt").string() +
                                             "\" gives no status; the statuses were not changed.\n"))
            << read.problem;
        EXPECT_NE(read.problem.find(row.reason), std::string::npos) << read.problem;
    }
    // A table that applies a line is no problem.
    NuclideStatusGrids grids;
    test::WriteFile(folder / "table.txt", "82126 1\n");
    EXPECT_TRUE(ReadDecayModeTable(grids, folder / "table.txt").problem.empty());
}

// No table, a folder (it read as an empty table that cleared the grid) or a FIFO (it held the open): the
// grid stays as it was.
TEST(ReadDecayModeTable, MissingFileLeavesTheGrid)
{
    test::TempDir folder;
    std::filesystem::create_directory(folder / "folder.txt");
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    for (const char* name : {"absent.txt", "folder.txt", "pipe.txt"}) {
        SCOPED_TRACE(name);
        NuclideStatusGrids grids;
        grids.status[600] = '0' + kStatusStable;
        const DecayModeTableRead read = ReadDecayModeTable(grids, folder / name);
        EXPECT_FALSE(read.opened);
        EXPECT_EQ(grids.status[600], '0' + kStatusStable);
    }
}

TEST(ReadDecayModeTable, ShippedTable)
{
    NuclideStatusGrids grids;
    const DecayModeTableRead read = ReadDecayModeTable(grids, test::SourceDataDir() / "nubtab03_mode.txt");
    ASSERT_TRUE(read.opened);
    EXPECT_GT(read.applied, 3000);
    EXPECT_EQ(IsotopeStatusIn(grids, 82, 126), kStatusStable);   // 208Pb
    EXPECT_EQ(IsotopeStatusIn(grids, 9, 9), kStatusBetap);       // 18F
    EXPECT_EQ(IsotopeStatusIn(grids, 6, 8), kStatusBetam);       // 14C
    EXPECT_EQ(IsotopeStatusIn(grids, 92, 146), kStatusAlpha);    // 238U
}

TEST(ReadDecayModeTable, PathIsInTheUserBin)
{
    Options options;
    options.paths.userFolder = "/home/me/zefo/";
    EXPECT_EQ(DecayModeTablePath(options).generic_string(), "/home/me/zefo/bin/nubtab03_mode.txt");
}
