// Statistics of the fragments produced in the secondary-target blocks: the blocks offered, the totals with
// the user's break, the links of one fragment and the link tables, their files and the matrix cells.
#include "beamline/line_in_force.h"
#include "utilities/sec_target_statistics.h"

#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/line_fixture.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "transport/D2calc.h"
#include "transport/D2matrix.h"
#include "transport/P2calc.h"
#include "transport/SecondaryTargetLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zefo {
namespace {

// Secondary target 1: a 12C parent (6+, made by fragmentation) and a 14N parent (7+ then 6+, made by
// fusion) arrive; 12C makes 11C and 10C, 14N makes 11C; a 16O parent arrives and makes nothing.
struct SecTargetFixture {
    // Declared before the lists, so it is built first and destroyed last: the constructor below
    // reads the options through it while it fills the lists.
    ScopedSession session;
    SecondaryTargetLists lists;
    // Both pointers refer to records held in `lists.arrivals[0]` and own nothing. The links below
    // point to the same records, so the setup relies on `Add` leaving earlier records in place:
    // `carbon` is taken before 14N and 16O are added.
    P2calc* carbon = nullptr;
    P2calc* nitrogen = nullptr;

    SecTargetFixture()
    {
        // Set before any `Creglage` or `P2calc` is built, since their constructors are handed
        // these options.
        session.state().options.option.blockChargeOffsets = {0, 1, 2};   // three charge-state columns
        const s_ST_option& layout = session.state().options.secondaryTarget;
        P2calcArray& arrivals = lists.arrivals[0];
        Creglage c12(session.state().options.option, 6, 6, 6);
        c12.SetChargeStatesFromOptions();
        c12.SetChargeState(0, 6);
        // The second argument is the mechanism, which the tables print under Rea-n; the third is
        // the number of charge states. 12C with (0, 1) prints "6+ ** **" and 0, 14N with (1, 2)
        // prints "7+ 6+ **" and 1.
        carbon = &arrivals.Add(P2calc(c12, 0, 1, layout));   // one rigidity block before the target
        carbon->rate = 1000.0;
        // Set by hand to agree with the links added below: 12C appears under 11C and under 10C,
        // 14N only under 11C. A link added or removed there needs this number changed too.
        carbon->produced = 2;
        carbon->E_in = 100.0;
        carbon->dE_in = 2.0;
        carbon->E_out = 80.0;
        carbon->dE_out = 3.0;
        Creglage n14(session.state().options.option, 7, 7, 7);
        n14.SetChargeStatesFromOptions();
        n14.SetChargeState(0, 7);
        n14.SetChargeState(1, 6);
        nitrogen = &arrivals.Add(P2calc(n14, 1, 2, layout));
        nitrogen->rate = 500.0;
        nitrogen->produced = 1;
        // `produced` is not set here and no link names this record, so its 250 pps count in the
        // parent rate but not in the linked parent rate.
        arrivals.Add(P2calc(Creglage(session.state().options.option, 8, 8, 8), 0, 1, layout)).rate = 250.0;

        D2calcArray& produced = lists.produced[0];
        D2calc& c11 = produced.Add(D2calc(Celement(6, 5, 0, 0)));
        // After the parent come the link intensity, the energy and its spread, and the cross
        // section. The tables print them in another order: 75.50, 1.25, the parent's own rate,
        // 4.00e+01, and the link intensity last.
        c11.entries.emplace_back(carbon, 2.0, 75.5, 1.25, 40.0, layout);
        c11.entries.emplace_back(nitrogen, 1.0, 70.0, 2.5, 5.0, layout);
        D2calc& c10 = produced.Add(D2calc(Celement(6, 4, 0, 0)));
        c10.entries.emplace_back(carbon, 0.5, 74.0, 1.5, 10.0, layout);
    }
};

TEST(SecTargetStatistics, TotalsOfTheChosenTarget)
{
    SecTargetFixture f;
    std::vector<int> gauge;
    const SecTargetTotals t =
        ComputeSecTargetTotals(&f.lists, 0, [] { return false; }, [&gauge](int percent) { gauge.push_back(percent); });
    EXPECT_EQ(t.parents, 3);
    // 1000 + 500 + 250; without 16O the linked rate is 1500.
    EXPECT_DOUBLE_EQ(t.parentRate, 1750.0);
    EXPECT_DOUBLE_EQ(t.linkedParentRate, 1500.0);   // 16O made nothing
    EXPECT_EQ(t.daughters, 2);
    // The sum of the link intensities over both daughters: 2 + 1 for 11C and 0.5 for 10C.
    EXPECT_DOUBLE_EQ(t.daughterRate, 3.5);
    EXPECT_EQ(t.links, 3);
    EXPECT_EQ(t.brokenAt, -1);
    // The totals take the gauge only halfway, in six reports of uneven size.
    EXPECT_EQ(gauge, (std::vector<int>{5, 10, 15, 20, 30, 50}));
    const auto texts = SecTargetTotalTexts(t);
    EXPECT_EQ(texts[kSecTargetParents], "3");
    EXPECT_EQ(texts[kSecTargetParentRate], "1.75e+03");
    EXPECT_EQ(texts[kSecTargetLinkedParentRate], "1.50e+03");
    EXPECT_EQ(texts[kSecTargetDaughterRate], "3.50e+00");
    EXPECT_EQ(texts[kSecTargetLinks], "3");

    // A target beyond the third has no lists; neither has a program without them.
    for (auto [lists, target] : {std::pair{&f.lists, 3}, std::pair{&f.lists, -1},
                                 std::pair{static_cast<SecondaryTargetLists*>(nullptr), 0}}) {
        SCOPED_TRACE(target);
        // Both callbacks are left empty, so with no lists to walk the totals must come out as
        // zeros without a caller having to supply them.
        const auto zeros = SecTargetTotalTexts(ComputeSecTargetTotals(lists, target, {}, {}));
        EXPECT_EQ(zeros[kSecTargetParents], "0");
        EXPECT_EQ(zeros[kSecTargetDaughterRate], "0.00e+00");
        EXPECT_EQ(SecTargetFragmentLinks(lists, target, Celement(6, 6, 0, 0), kSecTargetAsParent), 0);
    }
}

TEST(SecTargetStatistics, EscapeBreaksTheCellBeingFilledAndEveryLaterOne)
{
    struct Case {
        int escapeAtCall;   // the escape question that the user answers (1 = before the third total)
        int brokenAt;
    };
    // The first two totals are filled before any question is asked, so even the earliest break
    // leaves the parent count and the parent rate readable. Later answers move the first broken
    // cell on towards the link count.
    for (const Case c : {Case{1, kSecTargetLinkedParentRate}, Case{3, kSecTargetDaughterRate}, Case{4, kSecTargetLinks}}) {
        SCOPED_TRACE(c.escapeAtCall);
        SecTargetFixture f;
        int calls = 0;
        // The answer is true for one call only. If the calculation asked again it would be told to
        // go on, and the count checked below would exceed `escapeAtCall`.
        const SecTargetTotals t =
            ComputeSecTargetTotals(&f.lists, 0, [&] { return ++calls == c.escapeAtCall; }, {});
        EXPECT_EQ(calls, c.escapeAtCall) << "nothing is asked after the break";
        EXPECT_EQ(t.brokenAt, c.brokenAt);
        // The link count is the last total, so it is still 0 wherever the break falls.
        EXPECT_EQ(t.links, 0);
        const auto texts = SecTargetTotalTexts(t);
        for (int cell = 0; cell < kSecTargetCells; ++cell)
            EXPECT_EQ(texts[static_cast<std::size_t>(cell)] == "break!", cell >= c.brokenAt) << cell;
        EXPECT_EQ(texts[kSecTargetParents], "3");
    }
}

TEST(SecTargetStatistics, LinksOfAFragmentByDirection)
{
    SecTargetFixture f;
    struct Case {
        Celement fragment;
        int direction;
        int links;
    };
    const Case cases[] = {
        {Celement(6, 5, 0, 0), kSecTargetAsDaughter, 2},   // 11C: from 12C and 14N
        {Celement(6, 4, 0, 0), kSecTargetAsDaughter, 1},
        {Celement(6, 6, 0, 0), kSecTargetAsDaughter, 0},   // never produced
        {Celement(6, 6, 0, 0), kSecTargetAsParent, 2},     // 12C makes 11C and 10C
        {Celement(7, 7, 0, 0), kSecTargetAsParent, 1},
        {Celement(8, 8, 0, 0), kSecTargetAsParent, 0},     // arrived, made nothing
        {Celement(50, 82, 0, 0), kSecTargetAsParent, 0},   // never a parent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment.Name(0) + " direction " + std::to_string(c.direction));
        EXPECT_EQ(SecTargetFragmentLinks(&f.lists, 0, c.fragment, c.direction), c.links);
    }
    // The same numbers taken from the lists directly: the first record, 11C, holds two links, and
    // the one of 10C makes three.
    EXPECT_EQ(f.lists.produced[0][0].GetPointCount(), 2);
    EXPECT_EQ(f.lists.produced[0].TotalEntries(), 3);
}

TEST(SecTargetStatistics, DaughterTableWithAndWithoutChargeStateColumns)
{
    SecTargetFixture f;
    // Dereferenced without a check because the fixture always adds 11C.
    D2calc& c11 = *f.lists.produced[0].Find(Celement(6, 5, 0, 0));
    const Options& options = f.session.state().options;
    const NuclearData& data = f.session.state().nuclear;

    // The last argument is the number of charge-state columns, here matching the three offsets set
    // in the fixture; 0 drops the Q columns altogether.
    const std::string withCharges = SecTargetDaughterTable(c11, options, data, 3);
    // The average cross section is weighted, not a plain mean: 14N counts half as much as 12C, so
    // (2 x 40 + 1 x 5) / 3 = 28.3 mb, where the plain mean would be 22.5.
    const std::string head = "Fragment: 11C    (daughter)\n\nTotal Intensity\t= 3.00e+00 pps\n"
                             "Average CS\t= 2.83e+01 mb\n";
    EXPECT_EQ(withCharges.substr(0, head.size()), head);
    EXPECT_NE(withCharges.find("Number of parent links\t= 2\n\n"), std::string::npos);
    // "**" fills a charge column for which the parent has no charge state: two of them for 12C,
    // one for 14N.
    const std::string table = "N`\tParent\tQ0\tQ1\tQ2\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n"
                              "1\t12C\t6+\t**\t**\t0\t75.50\t1.25\t1.00e+03\t4.00e+01\t2.00e+00\n"
                              "2\t14N\t7+\t6+\t**\t1\t70.00\t2.50\t5.00e+02\t5.00e+00\t1.00e+00\n";
    // Must stop the test on failure: with a shorter text the subtraction below would wrap around
    // and `substr` would throw.
    ASSERT_GE(withCharges.size(), table.size());
    EXPECT_EQ(withCharges.substr(withCharges.size() - table.size()), table);

    const std::string withoutCharges = SecTargetDaughterTable(c11, options, data, 0);
    EXPECT_NE(withoutCharges.find("N`\tParent\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n"
                                  "1\t12C\t0\t75.50\t1.25\t1.00e+03\t4.00e+01\t2.00e+00\n"),
              std::string::npos)
        << withoutCharges;
    EXPECT_EQ(withoutCharges.find("**"), std::string::npos);
}

TEST(SecTargetStatistics, ParentTablePrefersTheCurrentMechanism)
{
    SecTargetFixture f;
    D2calcArray& produced = f.lists.produced[0];
    // 12C was only made by fragmentation: another current mechanism falls back to it.
    EXPECT_EQ(SecTargetParentRecord(produced, Celement(6, 6, 0, 0), 0), f.carbon);
    EXPECT_EQ(SecTargetParentRecord(produced, Celement(6, 6, 0, 0), 1), f.carbon);
    EXPECT_EQ(SecTargetParentRecord(produced, Celement(7, 7, 0, 0), 1), f.nitrogen);
    // The search is given only the produced fragments, so a parent is found through its links. 16O
    // arrived but has none, hence no record.
    EXPECT_EQ(SecTargetParentRecord(produced, Celement(8, 8, 0, 0), 0), nullptr);

    const std::string text = SecTargetParentTable(produced, *f.carbon, "12C");
    // The two link counts agree because 12C arrived as a single record, with one charge state and
    // one reaction. The daughters follow in the order of the produced list.
    EXPECT_EQ(text, "Fragment: 12C    (parent)6+ \n\n"
                    "Number of daughter links for all 12C charge states and reactions = 2\n"
                    "Number of daughter links for concrete 12C ion+reaction = 2\n"
                    "Reaction = Projectile Fragmentation\n"
                    "Charge state order\t= 1\n\n"
                    "Intensity\t= 1.00e+03 pps\n"
                    "Before target: Energy = 100.00(+/-2.00) MeV/u\n"
                    "After target : Energy = 80.00(+/-3.00) MeV/u\n"
                    "\nN`\tDaugh.\tCS\n"
                    "1\t11C\t4.00e+01\n"
                    "2\t10C\t1.00e+01\n");
}

TEST(SecTargetStatistics, AllLinksTableAndItsProgress)
{
    SecTargetFixture f;
    std::vector<int> gauge;
    const std::string text =
        SecTargetAllLinksTable(f.lists.produced[0], 3, 3, [&gauge](int percent) { gauge.push_back(percent); });
    // Rows are numbered through the whole table, daughter by daughter, so 12C appears twice with
    // the same intensity of its own but a different link intensity.
    EXPECT_EQ(text, "N`\tDaugh.\tParent\tQ0\tQ1\tQ2\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n"
                    "1\t11C\t12C\t6+\t**\t**\t0\t75.50\t1.25\t1.00e+03\t4.00e+01\t2.00e+00\n"
                    "2\t11C\t14N\t7+\t6+\t**\t1\t70.00\t2.50\t5.00e+02\t5.00e+00\t1.00e+00\n"
                    "3\t10C\t12C\t6+\t**\t**\t0\t74.00\t1.50\t1.00e+03\t1.00e+01\t5.00e-01\n");
    // One report per daughter, from the links written so far: 2 of 3 after 11C, cut to 66, then 3
    // of 3 after 10C.
    EXPECT_EQ(gauge, (std::vector<int>{66, 100}));

    // After a break the link count is 0: the gauge stays at 0 rather than dividing by it.
    gauge.clear();
    SecTargetAllLinksTable(f.lists.produced[0], 0, 0, [&gauge](int percent) { gauge.push_back(percent); });
    EXPECT_EQ(gauge, (std::vector<int>{0, 0}));
}

TEST(SecTargetStatistics, TableFilesReplaceTheOldOnlyWhenWritten)
{
    // The target index counts from 0 but the file name from 1: index 0 gives "target1", index 2
    // "target3".
    EXPECT_EQ(SecTargetLinksFileName(kSecTargetAsParent, "12C", 0), "parent_12C_links_target1.txt");
    EXPECT_EQ(SecTargetLinksFileName(kSecTargetAsDaughter, "11C", 2), "daughter_11C_links_target3.txt");
    EXPECT_EQ(SecTargetAllLinksFileName(1), "all_links_target2.txt");

    test::TempDir dir;
    const std::filesystem::path file = dir / "all_links_target1.txt";
    test::WriteFile(file, "old table");
    std::string error;
    ASSERT_TRUE(WriteSecTargetTable(file, "new table", &error)) << error;
    EXPECT_EQ(test::ReadFile(file), "new table");

    // A name taken by a folder cannot be replaced: what it holds stays.
    const std::filesystem::path taken = dir / "parent_12C_links_target1.txt";
    // Writing a file below `taken` makes it a folder that is not empty, so putting a file in its
    // place has to fail.
    test::WriteFile(taken / "kept.txt", "kept");
    EXPECT_FALSE(WriteSecTargetTable(taken, "table", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFile(taken / "kept.txt"), "kept");
}

TEST(SecTargetStatistics, MatrixCellsBecomePointsWithOneStepMargins)
{
    ScopedSession session;
    // 4 bins: positions -4, -2, 0, 2, 4 mm; energies 50, 52.5, ..., 60 MeV/u.
    D2matrix matrix(4, -4.0, 4.0, 50.0, 60.0);
    // The first index steps the position by 2 mm, the second the energy by 2.5 MeV/u: cell (1, 0)
    // lies at -2 mm and 50 MeV/u, cell (3, 4) at 2 mm and 60 MeV/u.
    matrix.Cell(1, 0) = 2.0;
    matrix.Cell(3, 4) = 5.0;
    matrix.Cell(2, 2) = -1.0;   // never shown
    const auto points = SecTargetMatrixPointsOf(matrix);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->x, (std::vector<double>{-2.0, 2.0}));
    EXPECT_EQ(points->y, (std::vector<double>{50.0, 60.0}));
    EXPECT_EQ(points->value, (std::vector<double>{2.0, 5.0}));
    // Half a step to each side, so that neighbouring cells would just touch.
    EXPECT_EQ(points->xHalf, (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(points->yHalf, (std::vector<double>{1.25, 1.25}));
    // The limits lie one full step beyond the outermost points shown, not at the matrix edges: -2
    // - 2 = -4 mm, and 50 - 2.5 = 47.5 MeV/u, which is below the matrix's own 50.
    EXPECT_DOUBLE_EQ(points->xLow, -4.0);
    EXPECT_DOUBLE_EQ(points->xHigh, 4.0);
    EXPECT_DOUBLE_EQ(points->yLow, 47.5);
    EXPECT_DOUBLE_EQ(points->yHigh, 62.5);

    // Neither a matrix without a filled cell nor a daughter without links gives points, so a
    // caller has to test the result before using it.
    EXPECT_FALSE(SecTargetMatrixPointsOf(D2matrix(4, -4.0, 4.0, 50.0, 60.0)));
    D2calc nothingMade(Celement(6, 5, 0, 0));
    EXPECT_FALSE(SecTargetMatrixPointsOf(nothingMade, session.state().options, session.state().nuclear));
}

TEST(SecTargetStatistics, ChoicesAreTheCountedBlocksInFrontOfAFaradayCup)
{
    ScopedSession session;
    // Target, stripper, wedge, material, Faraday cup, wedge: the wedge behind the cup is not offered.
    const auto line = test::BuildLine("WMAW");
    // The wedge behind the cup gets the same flag and thickness as the two blocks in front, so
    // only its place in the line can keep it out of the choices.
    for (BLOCK* b : {line[2], line[3], line[5]}) {
        static_cast<BLOCK_Compound_CS*>(b)->SetFlag(1);
        static_cast<BLOCK_Compound_CS*>(b)->SetThickness(100.0, 1);
    }
    // The choices come from the line in force, while the names below are read from `line`; the two
    // agree only because `BuildLine` makes its blocks the current line.
    const std::vector<std::string> choices = SecTargetChoices(CurrentBeamLine());
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], std::string("#1: ") + line[2]->GetName());
    // The number counts the offered blocks, not the places in the line: the material is block 3
    // but choice #2.
    EXPECT_EQ(choices[1], std::string("#2: ") + line[3]->GetName());
}

} // namespace
} // namespace zefo
