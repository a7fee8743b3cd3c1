// The branching-ratio editor's cells and the element report on a fixture row of the status grid.
#include "nucdata/nuclear_data_in_force.h"
#include "radioactivity/branching_cells.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zefo;

// Each row loads a fresh set of cells, types into at most one of them and then compares names,
// texts and the state of the save button.
TEST(BranchingCells, LoadAndTyping)
{
    struct Row {
        const char* what;
        int status;
        // Fraction from 0 to 1 that goes to the first mode: 0.8 shows as 80 and leaves 20 for the
        // second. With two modes, -777 stands for no entry and gives 50 / 50.
        double table;
        const char* typedFirst;    // null: nothing typed
        const char* typedSecond;
        // Names are padded to eight characters, so the trailing spaces count in the comparison.
        const char* first;         // expected names and cell texts
        const char* second;
        const char* firstText;
        const char* secondText;
        bool save;
    };
    // A typed text stays in its cell as typed, while the other cell follows the number read from
    // it, limited to 100: "130" stays "130", yet the second cell shows 0. With "." no number is
    // read, so the second cell keeps 75 from the table's 0.25 and there is nothing to save.
    const Row rows[] = {
        {"stable: one mode, 100 %", 1, 0.3, nullptr, nullptr, "Stable  ", "", "100", "", false},
        {"single mode ignores typing", 3, 0.3, "40", nullptr, "Beta -  ", "", "100", "", false},
        {"status outside 0..18 reads as 0", 42, -777, nullptr, nullptr, "Unbound ", "", "100", "", false},
        {"unknown", 16, -777, nullptr, nullptr, "Unknown ", "", "100", "", false},
        {"alpha and beta+ from the table", 6, 0.8, nullptr, nullptr, "Alpha   ", "Beta +  ", "80", "20", false},
        {"missing entry: 50 / 50", 4, -777, nullptr, nullptr, "Beta +  ", "Beta -  ", "50", "50", false},
        {"table value above 1 is clamped", 18, 1.7, nullptr, nullptr, "Beta +  ", "Beta + p", "100", "0", false},
        {"typing 130 gives 100 and 0", 7, 0.5, "130", nullptr, "Alpha   ", "Beta -  ", "130", "0", true},
        {"typing the second cell", 17, 0.5, nullptr, "25.5", "Beta -  ", "Beta - n", "74.5", "25.5", true},
        {"typing no number changes nothing", 9, 0.25, ".", nullptr, "Proton  ", "Beta +  ", ".", "75", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BranchingCells cells;
        cells.Load(row.status, row.table);
        if (row.typedFirst)
            cells.TypeFirst(row.typedFirst);
        if (row.typedSecond)
            cells.TypeSecond(row.typedSecond);
        EXPECT_STREQ(cells.firstName(), row.first);
        EXPECT_STREQ(cells.secondName(), row.second);
        // Skips only the row that types into a single mode, where the text left in the first cell
        // is not checked.
        if (cells.hasSecondMode() || !row.typedFirst) {
            EXPECT_EQ(cells.firstText(), row.firstText);
        }
        EXPECT_EQ(cells.secondText(), row.secondText);
        EXPECT_EQ(cells.firstReadOnly(), !cells.hasSecondMode());
        EXPECT_EQ(cells.saveEnabled(), row.save);
        // Holds even where the text says 130, because the percentages are kept apart from the
        // typed text.
        EXPECT_NEAR(cells.first_percent() + cells.second_percent(), 100.0, 1e-12);
    }
}

TEST(BranchingCells, SaveWritesTheTableThatReadsBack)
{
    test::TempDir folder;
    s_me_table table(nullptr, 0, false);
    table.ClearFlag();
    BranchingCells cells;
    double error_unused = 0.0;
    // The typed 62.5 replaces whatever share the lookup gives here. Lookup takes the mass number,
    // 14 = 6 + 8, while Save takes Z and N.
    cells.Load(kStatusAlpha_Betap, table.Lookup(14, 6, error_unused));
    cells.TypeFirst("62.5");
    const std::string path = (folder / "branching_ratio.zbase").string();
    std::string error;
    ASSERT_TRUE(cells.Save(table, 6, 8, path, &error)) << error;
    EXPECT_FALSE(cells.saveEnabled());
    // The key 6008 carries Z 6 in front and N 8 in the last three digits; the value is the
    // fraction 0.625, not the percentage.
    EXPECT_NE(test::ReadFile(path).find("6008 6.250000e-01"), std::string::npos) << test::ReadFile(path);

    // A second table, so that the value can only come from the file.
    s_me_table back(nullptr, 0, false);
    back.ClearFlag();
    ASSERT_TRUE(back.Read(path));
    double e = 0.0;
    EXPECT_NEAR(back.Lookup(14, 6, e), 0.625, 1e-6);
}

TEST(BranchingCells, FailedSaveKeepsSaveEnabled)
{
    test::TempDir folder;
    s_me_table table(nullptr, 0, false);
    BranchingCells cells;
    cells.Load(kStatusBetap_Betam, -777);
    // Moves the shares from 50 / 50 to 10 / 90, which enables saving.
    cells.TypeFirst("10");
    std::string error;
    // The parent folder does not exist, so the file cannot be created. The edit must stay savable
    // for another try.
    EXPECT_FALSE(cells.Save(table, 6, 8, (folder / "no such folder" / "b.zbase").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(cells.saveEnabled());
}

TEST(BranchingReport, ListsTheElementsIsotopesButNotTheAbsentOnes)
{
    test::InstalledSession session;
    NuclearData& data = session.state().nuclear;
    const int Z = 6;
    const int statuses[][2] = {{2, kStatusUnknown}, {6, kStatusStable}, {8, kStatusBetap_Betam},
                               {9, kStatusAlpha_Betap}, {1, kStatusUnbound}, {3, kStatusDoesntexist}};
    // Blanks the whole isotope chain first, so that only the statuses set below can reach the
    // report.
    for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N)
        SetIsotopeStatus(data, Celement(Z, N, Z, 0), kStatusDoesntexist);
    for (const auto& [N, status] : statuses)
        SetIsotopeStatus(data, Celement(Z, N, Z, 0), status);
    // With the table emptied, A = 14 has no entry and must print 50 / 50; only A = 15 gets a share
    // of its own.
    data.branchingRatios->Clear();
    data.branchingRatios->SetEntry(15, 6, 0.8, -777);

    const std::vector<std::string> lines = BranchingReport(session.state().options, data, Z);
    // Six heading lines, four isotopes and five closing lines. N = 1 (unbound) and N = 3
    // (nonexistent) get no line.
    ASSERT_EQ(lines.size(), 6u + 4u + 5u);
    EXPECT_EQ(lines[1], "  Z=6  (Carbon)");
    EXPECT_EQ(lines[4], "| A  |  decay1  |branch,%|  decay2  |branch,%|  T 1/2, s |Abundance,%|");
    EXPECT_EQ(lines[6].rfind("|  8 | Unknown  |..100...|..........|........|", 0), 0u) << lines[6];
    EXPECT_EQ(lines[7].rfind("| 12 | Stable   |..100...|..........|........|...........|..", 0), 0u) << lines[7];
    // The prefix above ends inside the abundance column; a line with nothing but dots there would
    // mean the abundance was not filled in.
    EXPECT_NE(lines[7], "| 12 | Stable   |..100...|..........|........|...........|...........|");   // abundance
    EXPECT_EQ(lines[8].rfind("| 14 | Beta +   |  50.00 | Beta -   |  50.00 | ", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9].rfind("| 15 | Alpha    |  80.00 | Beta +   |  20.00 |", 0), 0u) << lines[9];
    for (int i = 6; i <= 9; ++i)
        EXPECT_EQ(lines[i].size(), lines[4].size()) << lines[i];   // the columns line up under the header
    EXPECT_EQ(lines[10], lines[3]);
    EXPECT_EQ(lines.back(), "See the AME dialog for details");
}
