// Maps of an outside ion-optics code: the exponent field, the reader that takes a file whole or not at
// all, and the relink of a block.
#include "beamline/cosy_map.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "numerics/HighOrderElement.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zefo {
namespace {

struct FieldRow {
    const char* what;
    const char* line;
    int expected;
    std::vector<int> indices;
};

TEST(CosyExponents, FieldsGiveTheOrderAndTheIndicesOrACode)
{
    const FieldRow rows[] = {
        {"x", "  0.1E+01  0.2E+01 0.0 0.0 0.0 100000", 1, {0}},
        {"x x", " 1 2 3 4 5 200000", 2, {0, 0}},
        {"x a, seven digits", " 1 2 3 4 5 1100000", 2, {0, 1}},
        {"d, trailing blanks and CR LF", " 1 2 3 4 5 000001  \r\n", 1, {5}},
        {"y y d after a tab", "1 2 3 4 5\t002001", 3, {2, 2, 5}},
        {"fifth order", " 1 2 3 4 5 500000", 5, {0, 0, 0, 0, 0}},
        {"sixth order is only counted", " 1 2 3 4 5 510000", 6, {}},
        {"no term", " 1 2 3 4 5 000000", 0, {}},
        {"seventh digit not 0", " 1 2 3 4 5 1000001", kCosyFieldExtraExponent, {}},
        {"five digits", " 1 2 3 4 5 10000", kCosyFieldTooShort, {}},
        {"a letter", " 1 2 3 4 5 10a000", kCosyFieldBadCharacter, {}},
        {"digit above 5", " 1 2 3 4 5 600000", kCosyFieldBadCharacter, {}},
        {"separator line", " ------------------", kCosyFieldBadCharacter, {}},
        {"field at the line start", "100000", kCosyFieldAtLineStart, {}},
        {"empty line", "   \n", kCosyFieldAtLineStart, {}},
        {"ten digits", " 1 2 3 4 5 1000000000", kCosyFieldTooLong, {}},
        {"nine digits", " 1 2 3 4 5 100000000", 1, {0}},
    };
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::array<int, kCosyMaxOrder> indices{-1, -1, -1, -1, -1};
        EXPECT_EQ(ParseCosyExponents(row.line, indices), row.expected);
        for (std::size_t n = 0; n < row.indices.size(); ++n)
            EXPECT_EQ(indices[n], row.indices[n]) << n;
    }
}

TEST(CosyExponents, TheCodeOfAnElementCountsItsIndicesPerCoordinate)
{
    HighOrderElement xa;
    const int xaIndices[6] = {0, 1, 0, 0, 0, 0};
    xa.Set(2, 0, 1, xaIndices, 1.0);
    EXPECT_EQ(CosyExponentCode(xa), "1-110000");
    HighOrderElement third;
    const int bbd[6] = {3, 3, 5, 0, 0, 0};
    third.Set(3, 4, 1, bbd, 1.0);
    EXPECT_EQ(CosyExponentCode(third), "5-000201");
}

// A map in the outside code's layout: header and rule lines around the coefficient lines.
constexpr const char* kFixtureMap =
    "     I  COEFFICIENT            ORDER EXPONENTS\n"
    " 0.9000000E+00 0.1000000E+00 0.2000000E+00 0.3000000E+00 0.4000000E+00 100000\n"
    " 0.5000000E+01 0.1100000E+01 0.0000000E+00 0.0000000E+00 0.0000000E+00 010000\n"
    " 0.1500000E+00-0.2500000E+00 0.3500000E+00 0.4500000E+00 0.5500000E+00 200000\n"
    " 0.0000000E+00 0.7000000E+00 0.0000000E+00 0.0000000E+00 0.0000000E+00 3000000\n"
    " 0.0000000E+00 0.0000000E+00 0.0000000E+00 0.0000000E+00 0.8000000E+00 1000001\n"
    " ------------------------------------------------------------------------\n";

struct Drift {
    ScopedSession state;   // the options a block reads through its line
    BeamLine line;
    BLOCK_Optic* block = static_cast<BLOCK_Optic*>(CreateBlock(line, blockkind::kDrift, "D1", nullptr));
};

TEST(CosyMap, AFixtureFillsTheFirstOrderColumnsAndTheSecondAndThirdOrders)
{
    Drift d;
    OPTICAL_MATRIX M;
    CosyMapCounters counters;
    std::istringstream in(kFixtureMap);
    ASSERT_EQ(ReadCosyMap(in, *d.block, M, 0, counters), 1);
    EXPECT_EQ(counters.lines, 4);   // the 1000001 line is skipped
    EXPECT_EQ(counters.secondOrder, 5);
    EXPECT_EQ(counters.higherOrder, 1);
    EXPECT_EQ(M.GetUnits(), kUnitsCentimetre);
    const double x[5] = {0.9, 0.1, 0.2, 0.3, 0.4};
    const double xx[5] = {0.15, -0.25, 0.35, 0.45, 0.55};
    for (int r = 0; r < 5; ++r) {
        EXPECT_DOUBLE_EQ(M(r, kCoordX), x[r]) << r;
        EXPECT_DOUBLE_EQ(d.block->OwnSecondOrder()[r](0, 0), xx[r]) << r;
        EXPECT_EQ(d.block->OwnSecondOrder()[r].GetUnits(), kUnitsCentimetre);
    }
    EXPECT_DOUBLE_EQ(M(kCoordX, kCoordA), 5.0);
    EXPECT_DOUBLE_EQ(M(kCoordA, kCoordA), 1.1);
    // Row d stays as in the unit matrix; the d column is untouched by this map.
    EXPECT_DOUBLE_EQ(M(kCoordD, kCoordD), 1.0);
    EXPECT_DOUBLE_EQ(M(kCoordD, kCoordX), 0.0);
    ASSERT_EQ(d.block->HighOrderElements().GetItemsInContainer(), 1);
    const HighOrderElement& e = d.block->HighOrderElements()[0];
    EXPECT_EQ(e.order, 3);
    EXPECT_EQ(e.row, kCoordA);
    EXPECT_EQ(e.units, kUnitsCentimetre);
    EXPECT_DOUBLE_EQ(e.value, 0.7);
    EXPECT_EQ(CosyExponentCode(e), "2-300000");
    EXPECT_FALSE(d.block->HasSecondOrderMatrix());
    EXPECT_FALSE(d.block->HasHighOrderElements());
}

TEST(CosyMap, TheCumulativeSetTakesTheSecondOrderOfSetOne)
{
    Drift d;
    OPTICAL_MATRIX M;
    CosyMapCounters counters;
    std::istringstream in(" 1 2 3 4 5 011000\n");
    ASSERT_EQ(ReadCosyMap(in, *d.block, M, 1, counters), 1);
    // (r | y a): row y (2), column a (1).
    EXPECT_DOUBLE_EQ(d.block->CumulativeSecondOrder()[3](2, 1), 4.0);
    EXPECT_DOUBLE_EQ(d.block->OwnSecondOrder()[3](2, 1), 0.0);
}

// A block whose orders a broken file must not touch.
void giveOrders(BLOCK_Optic& block)
{
    block.OwnMatrix()(kCoordX, kCoordA) = 2.5;
    block.OwnSecondOrder()[0](1, 0) = 0.125;
    HighOrderElement e;
    const int idx[6] = {0, 0, 1, 0, 0, 0};
    e.Set(3, 0, 0, idx, 3.0);
    block.HighOrderElements().AddElement(e);
    block.SetSecondOrder(true);
    block.SetHighOrder(true);
}

struct Snapshot {
    OPTICAL_MATRIX own;
    SecondOrderSet second;
    std::vector<HighOrderElement> higher;
    bool secondOn, highOn;
    explicit Snapshot(const BLOCK_Optic& b)
        : own(b.OwnMatrix()), second(b.OwnSecondOrder()), higher(b.HighOrderElements().begin(),
                                                                  b.HighOrderElements().end()),
          secondOn(b.HasSecondOrderMatrix()), highOn(b.HasHighOrderElements())
    {
    }
    bool operator==(const Snapshot& o) const
    {
        return own == o.own && second == o.second && higher == o.higher && secondOn == o.secondOn &&
               highOn == o.highOn;
    }
};

struct LinkRow {
    const char* what;
    const char* file;      // null: no file
    const char* content;
    int expected;
};

TEST(CosyMap, TheRelinkReportsItsCodeAndLeavesTheBlockAsItWasOnABrokenFile)
{
    test::TempDir dir;
    const LinkRow rows[] = {
        {"missing file", "gone.map", nullptr, kCosyMapNoFile},
        {"empty file", "empty.map", "", kCosyMapNoLines},
        {"only a header", "header.map", "  I  COEFFICIENT   ORDER EXPONENTS\n --------\n", kCosyMapNoLines},
        {"a short line among good ones", "short.map",
         " 1 2 3 4 5 100000\n 0.5 0.5 100000\n 1 1 1 1 1 010000\n", kCosyMapShortLine},
    };
    for (const LinkRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.content)
            std::ofstream(dir.path() / row.file) << row.content;
        Drift d;
        giveOrders(*d.block);
        d.block->SetLinkedMapName(row.file);
        const Snapshot before(*d.block);
        EXPECT_EQ(ReadLinkedCosyMap(*d.block, dir.path().string()), row.expected);
        EXPECT_TRUE(Snapshot(*d.block) == before);
    }
}

TEST(CosyMap, TheRelinkOfAGoodFileGivesItsLineCountAndSwitchesTheOrdersOn)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "maps");
    std::ofstream(dir.path() / "maps" / "Line.MAP") << kFixtureMap;
    Drift d;
    giveOrders(*d.block);
    // Stored with a Windows separator and another letter case, as old documents hold them.
    d.block->SetLinkedMapName("maps\\line.map");
    EXPECT_EQ(ReadLinkedCosyMap(*d.block, dir.path().string()), 4);
    EXPECT_EQ(d.block->OwnMatrix().GetUnits(), kUnitsCentimetre);
    EXPECT_DOUBLE_EQ(d.block->OwnMatrix()(kCoordX, kCoordA), 5.0);
    EXPECT_DOUBLE_EQ(d.block->OwnSecondOrder()[0](1, 0), 0.0);   // the old second order is gone
    EXPECT_TRUE(d.block->HasSecondOrderMatrix());
    EXPECT_TRUE(d.block->HasHighOrderElements());
    ASSERT_EQ(d.block->HighOrderElements().GetItemsInContainer(), 1);
    EXPECT_DOUBLE_EQ(d.block->HighOrderElements()[0].value, 0.7);

    // A first-order map switches neither order on.
    std::ofstream(dir.path() / "first.map") << " 1 0 0 0 0 100000\n";
    d.block->SetLinkedMapName("first.map");
    EXPECT_EQ(ReadLinkedCosyMap(*d.block, dir.path().string()), 1);
    EXPECT_FALSE(d.block->HasSecondOrderMatrix());
    EXPECT_FALSE(d.block->HasHighOrderElements());
    EXPECT_EQ(d.block->HighOrderElements().GetItemsInContainer(), 0);
}

// A byte-order mark in front of the file or of a coefficient line (a map saved as "UTF-8 with BOM", or two
// joined) is no part of the line: it made the line short, and the whole map was refused.
TEST(CosyMap, ByteOrderMarksInFrontOfAnyLineAreSkipped)
{
    const std::string mark = "\xEF\xBB\xBF";
    std::string marked = mark + mark + kFixtureMap;
    for (std::size_t at = marked.find('\n'); at != std::string::npos; at = marked.find('\n', at + 1 + mark.size()))
        marked.insert(at + 1, mark);
    Drift plain, withMarks;
    OPTICAL_MATRIX expected, M;
    CosyMapCounters expectedCounters, counters;
    std::istringstream plainIn(kFixtureMap), markedIn(marked);
    ASSERT_EQ(ReadCosyMap(plainIn, *plain.block, expected, 0, expectedCounters), 1);
    ASSERT_EQ(ReadCosyMap(markedIn, *withMarks.block, M, 0, counters), 1);
    EXPECT_EQ(counters.lines, 4);
    EXPECT_EQ(counters.secondOrder, expectedCounters.secondOrder);
    EXPECT_EQ(counters.higherOrder, expectedCounters.higherOrder);
    EXPECT_TRUE(M == expected);
    EXPECT_TRUE(Snapshot(*withMarks.block) == Snapshot(*plain.block));
}

TEST(CosyMap, ALineLongerThanTheReaderTakesIsReadOnAsFurtherLines)
{
    Drift d;
    OPTICAL_MATRIX M;
    CosyMapCounters counters;
    // 199 characters of padding and a first-order line behind them: the rest is a line of its own.
    std::istringstream in(std::string(199, ' ') + " 7 0 0 0 0 100000\n");
    EXPECT_EQ(ReadCosyMap(in, *d.block, M, 0, counters), 1);
    EXPECT_EQ(counters.lines, 1);
    EXPECT_DOUBLE_EQ(M(kCoordX, kCoordX), 7.0);
}

} // namespace
} // namespace zefo
