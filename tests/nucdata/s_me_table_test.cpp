#include "nucdata/s_me_table.h"

#include "nucdata/Celement.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/mass_lookup.h"
#include "nucdata/s_mass.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// A program state past the start-up's grid stage with a mass holder (formula 2) whose tables are empty.
struct MassState {
    ScopedSession state;
    test::TempDir dir;
    std::unique_ptr<s_mass> holder;
    explicit MassState(int source = 0, int formula = 2)
    {
        state.state().options.paths.workFolder = dir.path().string() + "/";
        state.state().nuclear.SetupStage = 2;
        holder = std::make_unique<s_mass>(source, 0, formula);
    }
    s_me_table& table() { return holder->databaseTable(); }
};

double F(int A, int Z) { return LiquidDropMassExcess(A, Z, 2, true); }

double lookup(s_me_table& table, int A, int Z)
{
    double error = 0.0;
    return table.MassExcess(A, Z, error);
}

} // namespace

TEST(s_me_table, LookupRulesOfAMassTable)
{
    MassState m;
    s_me_table& table = m.table();
    table.SetEntry(56, 26, -60.6, 0.001);
    double error = 99.0;
    EXPECT_NEAR(table.MassExcess(3, 0, error), 24.2139513, 1e-9);   // three neutrons
    EXPECT_EQ(error, 99.0);
    EXPECT_EQ(table.MassExcess(26 + 501, 26, error), 0.0);           // N = 501 lies beyond the grid
    EXPECT_NEAR(table.MassExcess(56, 26, error), -60.6, 1e-5);
    EXPECT_NEAR(error, 0.001, 1e-9);

    m.state.state().nuclear.SetupStage = 1;   // before the isotope grids exist the mass number stands in
    EXPECT_EQ(table.MassExcess(56, 26, error), 56.0);
}

TEST(s_me_table, StoresIgnoreNucleiOutsideTheGrid)
{
    MassState m;
    s_me_table& table = m.table();
    table.SetEntry(20, 10, -7.0, 0.1);
    struct Case { const char* what; int A, Z; };
    const Case cases[] = {
        {"A = 0", 0, 0},        {"A above 700", 701, 200}, {"Z above 200", 450, 201},
        {"N above 500", 601, 100}, {"negative Z", 5, -1},
        {"negative N (would alias the row below)", 9, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.SetEntryFlagged(c.A, c.Z, 1.5, 0.1, 1);
        EXPECT_FALSE(table.IsKnown(c.A, c.Z));
    }
    EXPECT_FALSE(table.IsKnown(9 + 500, 9));   // the last cell of row 9 is not written through (A 9, Z 10)
    EXPECT_EQ(table.minA(10), 20);
    EXPECT_EQ(table.maxA(10), 20);
    EXPECT_EQ(table.minA(9), -777);
}

TEST(s_me_table, ValueTablesReportGapsInsteadOfExtrapolating)
{
    ScopedSession state;   // value tables do not depend on the start-up stage
    s_me_table halfLives(nullptr, 0, false);
    halfLives.ClearFlag();
    halfLives.SetEntry(1, 0, 613.9, 0.6);   // the free neutron's half-life lives in row Z = 0
    double error = 0.0;
    EXPECT_NEAR(halfLives.MassExcess(1, 0, error), 613.9, 1e-3);
    EXPECT_EQ(halfLives.MassExcess(2, 0, error), -777.0);
    EXPECT_EQ(halfLives.MassExcess(56, 26, error), -777.0);
    EXPECT_EQ(error, -777.0);
    EXPECT_FALSE(halfLives.IsKnown(56, 26));
    EXPECT_EQ(halfLives.FlagOf(1, 0), -777);   // no flags kept
    const Celement iron(26, 30, 0, 0);
    EXPECT_EQ(LookupMassTable(halfLives, iron, error), -777.0);
}

TEST(s_me_table, ReadsTheTextFormat)
{
    MassState m;
    const auto file = m.dir / "user.zmx";
    test::WriteFile(file, "! user masses, MeV\n"
                          "26030 -20.5 0.3\r\n"
                          "26031, -19.0\n"
                          "26032 abc 0.1\n"                    // a word for the value: skipped
                          "30 1.0\n"                           // Z = 0: skipped
                          "201010 5.0\n"                       // Z = 201: skipped
                          "26600 1.0\n"                        // N = 600: skipped
                          "! " + std::string(300, 'x') + "\n"  // an over-long comment stays one line
                          "\n"
                          "   \t\n"
                          "8008 -4.737 0.01\n"                 // after blank lines: still read
                          "26033\n"                            // a key alone: skipped, read on
                          "27000 9.9\n");
    s_me_table& table = m.holder->userTable();
    table.SetEntry(100, 40, -1.0, 0.1);   // replaced by the read
    ASSERT_TRUE(table.Read(file.string()));

    double error = 0.0;
    EXPECT_NEAR(table.MassExcess(56, 26, error), -20.5, 1e-6);
    EXPECT_NEAR(error, 0.3, 1e-6);
    EXPECT_EQ(table.FlagOf(56, 26), 1);
    EXPECT_NEAR(table.MassExcess(57, 26, error), -19.0, 1e-6);
    EXPECT_EQ(error, -777.0);
    EXPECT_NEAR(table.MassExcess(16, 8, error), -4.737, 1e-6);
    EXPECT_FALSE(table.IsKnown(58, 26));
    EXPECT_FALSE(table.IsKnown(59, 26));
    EXPECT_TRUE(table.IsKnown(27, 27));
    EXPECT_FALSE(table.IsKnown(100, 40));
    EXPECT_EQ(table.count(), 4);
    // The hydrogen isotopes come with every table read.
    EXPECT_NEAR(table.MassExcess(3, 1, error), 14.9498, 1e-5);
    EXPECT_NEAR(error, 2.21e-6, 1e-12);
    EXPECT_EQ(table.FlagOf(7, 1), 1);
    EXPECT_EQ(table.minA(1), 1);
    EXPECT_EQ(table.maxA(1), 7);
}

TEST(s_me_table, ReadsOnPastLinesItCannotTakeAndNamesThem)
{
    // Every row: the file holds 26030 (56Fe) before the line under test and 8008 (16O) after it.
    struct Row { const char* what; std::string line; const char* reported; };
    const Row rows[] = {
        {"a '#' comment", "# masses of my own", nullptr},
        {"a key without a value", "26031", "line 2"},
        {"a key without a value, then blanks", "26031 \t ", "line 2"},
        {"no key", "mass table", "line 2"},
        {"a value too large for a double", "26031 1e400", "line 2"},
        {"minus infinity", "26031 -inf 0.1", "line 2"},
        {"an uncertainty too large for a double", "26031 -20.5 1e999", "line 2"},
        {"a value too large for the table's floats", "26031 1e300", "line 2"},
        {"a NUL byte", std::string("26031 -20.5\0 0.1", 17), "line 2"},
    };
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (lineEnd[0] == '\n' ? ", LF" : lineEnd[1] ? ", CR LF" : ", CR"));
            MassState m;
            const auto file = m.dir / "user.zmx";
            test::WriteFile(file, std::string("26030 -60.6 0.1").append(lineEnd).append(row.line).append(lineEnd)
                                      .append("8008 -4.737 0.01").append(lineEnd));
            s_me_table& table = m.holder->userTable();
            std::string report;
            ASSERT_TRUE(table.Read(file.string(), &report));
            EXPECT_TRUE(table.IsKnown(56, 26));
            EXPECT_TRUE(table.IsKnown(16, 8));
            EXPECT_FALSE(table.IsKnown(57, 26));
            EXPECT_EQ(table.count(), 2);
            if (row.reported)
                EXPECT_NE(report.find(row.reported), std::string::npos) << report;
            else
                EXPECT_EQ(report, "");
            // What a save then writes holds both entries.
            ASSERT_TRUE(table.WriteFlagged((m.dir / "saved.zmx").string()));
            const std::string saved = test::ReadFile(m.dir / "saved.zmx");
            EXPECT_NE(saved.find("8008 "), std::string::npos) << saved;
            EXPECT_NE(saved.find("26030 "), std::string::npos) << saved;
        }
    }
}

TEST(s_me_table, AFolderInPlaceOfTheFileIsNoTable)
{
    MassState m;
    std::filesystem::create_directory(m.dir / "folder.zmx");
    s_me_table& table = m.table();
    table.SetEntry(56, 26, -60.6, 0.001);
    std::string report;
    EXPECT_FALSE(table.Read((m.dir / "folder.zmx").string(), &report));
    EXPECT_NE(report.find("folder"), std::string::npos) << report;
    EXPECT_TRUE(table.IsKnown(56, 26));
}

TEST(s_me_table, MissingFileLeavesTheTableAsItWas)
{
    MassState m;
    s_me_table& table = m.table();
    table.SetEntry(56, 26, -60.6, 0.001);
    EXPECT_FALSE(table.Read((m.dir / "absent.zmx").string()));
    EXPECT_TRUE(table.IsKnown(56, 26));
    EXPECT_FALSE(table.IsKnown(1, 1));
}

TEST(s_me_table, WritesKeysInRowOrderAndOnlyFlaggedEntriesOnRequest)
{
    MassState m;
    s_me_table& table = m.table();
    table.SetEntryFlagged(56, 26, -20.5, 0.3, 1);
    table.SetEntryFlagged(54, 26, -56.25, -777.0, 1);
    table.SetEntryFlagged(16, 8, -4.737, 0.01, 1);
    lookup(table, 58, 26);   // fills 57 on the way to 58, both flagged 0
    double error = 0.0;
    const double extrapolated = table.MassExcess(57, 26, error);
    ASSERT_NE(extrapolated, -777.0);
    EXPECT_EQ(table.FlagOf(57, 26), 0);

    const auto all = m.dir / "all.zmx";
    const auto flagged = m.dir / "flagged.zmx";
    ASSERT_TRUE(table.Write(all.string()));
    ASSERT_TRUE(table.WriteFlagged(flagged.string()));
    EXPECT_EQ(test::ReadFile(flagged), "8008 -4.737000e+00 1.000000e-02\n"
                                       "26028 -5.625000e+01\n"
                                       "26030 -2.050000e+01 3.000000e-01\n");
    const std::string text = test::ReadFile(all);
    EXPECT_EQ(text.find("26029 "), std::string::npos);   // 55Fe was never asked for
    EXPECT_LT(text.find("26030 "), text.find("26031 "));
    EXPECT_LT(text.find("26031 "), text.find("26032 "));

    // What was written reads back as written.
    s_me_table& back = m.holder->userTable();
    ASSERT_TRUE(back.Read(all.string()));
    EXPECT_NEAR(back.MassExcess(57, 26, error), extrapolated, 2e-5);
    EXPECT_EQ(back.FlagOf(57, 26), 1);
}

TEST(s_me_table, WriteFailureIsReported)
{
    MassState m;
    s_me_table& table = m.table();
    table.SetEntryFlagged(56, 26, -20.5, 0.3, 1);
    std::string error;
    EXPECT_FALSE(table.WriteFlagged((m.dir / "no-such-folder" / "user.zmx").string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(s_me_table, GapsAreClosedOneNucleusAtATime)
{
    MassState m;
    s_me_table& table = m.table();
    for (int A = 40; A <= 44; ++A)
        table.SetEntryFlagged(A, 20, F(A, 20) - 1.0, 0.05, 1);
    lookup(table, 47, 20);   // three beyond the last known isotope
    for (int A : {45, 46, 47}) {
        SCOPED_TRACE(A);
        EXPECT_TRUE(table.IsKnown(A, 20));
        EXPECT_EQ(table.FlagOf(A, 20), 0);
    }
    EXPECT_EQ(table.maxA(20), 47);
    lookup(table, 36, 20);   // and below the first one
    EXPECT_TRUE(table.IsKnown(37, 20));
    EXPECT_TRUE(table.IsKnown(38, 20));
    EXPECT_EQ(table.minA(20), 36);
    EXPECT_EQ(table.FlagOf(44, 20), 1);   // measured entries keep their flag
}

// A gap a lookup fills changes no value read before, and counts in its own holder only: the worker sessions
// of a parallel run each fill the gaps of their nuclei in a holder of their own, and a count in the
// process-wide generation made every other session's remembered masses and spectra stale. The holder's own
// readers still see every fill (the ion-mass stamp); an entry stored on purpose counts process-wide.
TEST(s_me_table, AGapFilledByALookupCountsInItsHolderOnly)
{
    MassState m, other;
    s_me_table& table = m.table();
    for (int A = 40; A <= 44; ++A)
        table.SetEntryFlagged(A, 20, F(A, 20) - 1.0, 0.05, 1);
    const std::uint64_t generation = NuclearMassGeneration();
    lookup(table, 47, 20);   // fills 45, 46 and 47
    EXPECT_EQ(NuclearMassGeneration(), generation);
    EXPECT_EQ(m.holder->GapsFilled(), 3u);
    EXPECT_EQ(other.holder->GapsFilled(), 0u);
    lookup(table, 46, 20);   // known now
    EXPECT_EQ(m.holder->GapsFilled(), 3u);
    table.SetEntry(48, 20, F(48, 20), 0.1);
    EXPECT_GT(NuclearMassGeneration(), generation);
    EXPECT_EQ(m.holder->GapsFilled(), 3u);
}

TEST(s_me_table, ExtrapolationCarriesAConstantOffsetFromTheFormula)
{
    MassState m;
    s_me_table& table = m.table();
    for (int A = 110; A <= 120; ++A)
        table.SetEntryFlagged(A, 50, F(A, 50) - 1.5, 0.05, 1);
    // Mean offset and trend agree on a constant offset; the uncertainty is never below the data's.
    for (int A = 121; A <= 125; ++A) {
        SCOPED_TRACE(A);
        double error = 0.0;
        EXPECT_NEAR(table.MassExcess(A, 50, error), F(A, 50) - 1.5, 1e-4);
        EXPECT_GE(error, 0.05 - 1e-6);
        EXPECT_LT(error, 0.5);
    }
    EXPECT_NEAR(lookup(table, 105, 50), F(105, 50) - 1.5, 1e-4);
    double error = 0.0, again = 0.0;
    EXPECT_EQ(table.MassExcess(125, 50, again), table.MassExcess(125, 50, error));   // stored, not redone
}

TEST(s_me_table, TrendCountsByHowManyNeighboursWereMeasured)
{
    // (formula - table) grows linearly: 0.2 MeV per nucleon, 0 at A = 118. The three nearest isotopes of
    // 119 are 118, 117, 116 (weights 3, 2, 1): mean offset -2/15 MeV; the trend gives +0.2 MeV.
    // With three measured neighbours the trend takes 3/4; with none measured only the mean counts.
    struct Case { const char* what; int flag; double expectedShift; };
    const Case cases[] = {
        {"measured neighbours", 1, 0.75 * 0.2 + 0.25 * (-2.0 / 15.0)},
        {"extrapolated neighbours", 0, -2.0 / 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MassState m;
        s_me_table& table = m.table();
        for (int A = 110; A <= 118; ++A)
            table.SetEntryFlagged(A, 50, F(A, 50) - 0.2 * (A - 118), 0.05, c.flag);
        EXPECT_NEAR(lookup(table, 119, 50), F(119, 50) - c.expectedShift, 1e-4);
    }
}

TEST(s_me_table, ExtrapolatedTinIsotopesAgreeWithMeasurement)
{
    // Ref: Chin. Phys. C 45 (2021) 030003 (AME2020), mass excesses of 108Sn..124Sn (MeV)
    // as the known row; 125Sn..128Sn are left out and extrapolated. Half an MeV is a fair expectation two
    // to four nucleons beyond the data.
    const double known[] = {-82.069949, -82.630180, -85.841993, -85.938581, -88.655049, -88.328129,
                            -90.559735, -90.033846, -91.525979, -90.397742, -91.652843, -90.064985,
                            -91.097741, -89.196626, -89.939953, -87.814683, -88.231475};
    MassState m;
    s_me_table& table = m.table();
    for (int i = 0; i < 17; ++i)
        table.SetEntryFlagged(108 + i, 50, known[i], 0.01, 1);
    struct Case { int A; double measured_MeV; };
    const Case cases[] = {{125, -85.893657}, {126, -86.015135}, {128, -83.361430}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A);
        EXPECT_NEAR(lookup(table, c.A, 50), c.measured_MeV, 0.5);
    }
}

TEST(s_me_table, FormulaChoiceExtrapolatesWithTheFormulaItself)
{
    MassState m(1, 0);
    s_me_table& table = m.table();
    table.SetEntryFlagged(56, 26, -60.6, 0.001, 1);
    double error = -1.0;
    EXPECT_NEAR(table.MassExcess(60, 26, error), LiquidDropMassExcess(60, 26, 0, true), 1e-4);
    EXPECT_EQ(error, 0.0);
    EXPECT_FALSE(table.IsKnown(58, 26));   // no gap filling on the way
}

TEST(s_me_table, CopyKeepsOrSetsFlags)
{
    MassState m;
    s_me_table plain(nullptr, 0, false);
    plain.SetEntry(56, 26, -60.6, 0.001);
    s_me_table& user = m.holder->userTable();
    user.CopyFrom(plain);
    EXPECT_EQ(user.FlagOf(56, 26), 1);   // a table without flags counts as measured
    EXPECT_EQ(user.FlagOf(57, 26), 0);
    EXPECT_EQ(user.minA(26), 56);

    s_me_table& database = m.table();
    database.SetEntryFlagged(40, 20, -34.8, 0.00002, 0);
    user.CopyFrom(database);
    EXPECT_EQ(user.FlagOf(40, 20), 0);
    EXPECT_FALSE(user.IsKnown(56, 26));   // a copy replaces everything
}

TEST(s_me_table, EmptyRowsAreSeededWithTheOffsetOfTheRowBelow)
{
    MassState m;
    s_me_table& table = m.table();
    for (int A = 1; A <= 3; ++A)
        table.SetEntryFlagged(A, 1, F(A, 1), 0.01, 1);
    for (int A = 40; A <= 48; ++A)   // row 20: N 20..28, measured 2 MeV below the formula
        table.SetEntryFlagged(A, 20, F(A, 20) - 2.0, 0.03, 1);
    for (int A = 20; A <= 22; ++A)   // row 10 so that rows 2..9 and 11..19 have neighbours too
        table.SetEntryFlagged(A, 10, F(A, 10), 0.01, 1);
    const int seeded = table.FillMissingElements();
    EXPECT_EQ(seeded, 200 - 3);
    // Rows 21, 22, 23, ... each get one nucleus at N = 24, the middle of row 20's range, carrying row 20's
    // offset along without flipping its sign from row to row.
    for (int Z : {21, 22, 23, 60}) {
        SCOPED_TRACE(Z);
        EXPECT_EQ(table.minA(Z), Z + 24);
        EXPECT_EQ(table.maxA(Z), Z + 24);
        EXPECT_EQ(table.FlagOf(Z + 24, Z), 0);
        double error = 0.0;
        EXPECT_NEAR(table.MassExcess(Z + 24, Z, error), F(Z + 24, Z) - 2.0, 2e-3);
        EXPECT_NEAR(error, 0.03, 1e-6);
    }
    EXPECT_EQ(table.FillMissingElements(), 0);   // every row has an entry now
}
