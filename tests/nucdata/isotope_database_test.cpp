#include "nucdata/isotope_database.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "platform/DBF.h"
#include "session/Session.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// Isotope-table records of (Z, N) with a half-life number, unit and error in fields 13..15.
std::vector<std::string> halfLifeRecord(int Z, int N, const char* number, const char* unit, const char* error)
{
    std::vector<std::string> record = test::IsotopeRecord(Z, N);
    record[12] = number;
    record[13] = unit;
    record[14] = error;
    return record;
}

long currentKey()
{
    std::string text;
    d_getfld(*Global().nuclear.isotopeTable, 1, text);
    return std::stol(text);
}

} // namespace

TEST(FindIsotopeRecord, FindsEveryKeyFromEveryStartingRecord)
{
    ScopedSession state;
    test::TempDir dir;
    // 37 nuclei with gaps in Z and N, sorted by key; one beyond Z 130.
    std::vector<std::vector<std::string>> records;
    std::vector<int> keys;
    for (int Z = 1; Z <= 120; Z += 7)
        for (int N = Z; N <= Z + 4; N += 2) {
            records.push_back(test::IsotopeRecord(Z, N));
            keys.push_back(Z * 1000 + N);
        }
    records.push_back(test::IsotopeRecord(131, 200));
    const int count = static_cast<int>(records.size());
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", records));
    DBF& table = *Global().nuclear.isotopeTable;
    for (int start = 1; start <= count; ++start) {
        for (int key : keys) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", key " << key);
            ASSERT_EQ(d_getrec(table, start), kDbfOk);
            ASSERT_TRUE(FindIsotopeRecord(Celement(key / 1000, key % 1000, 0, 0)));
            EXPECT_EQ(currentKey(), key);
        }
        for (int key : {1000, 2001, 8009, 50000, 120000, 113125}) {   // between, before and after the keys
            SCOPED_TRACE(testing::Message() << "start " << start << ", absent key " << key);
            ASSERT_EQ(d_getrec(table, start), kDbfOk);
            EXPECT_FALSE(FindIsotopeRecord(Celement(key / 1000, key % 1000, 0, 0)));
        }
    }
    EXPECT_FALSE(FindIsotopeRecord(Celement(131, 200, 0, 0)));   // Z >= 130 is never looked up

    Global().nuclear.isotopeTable.reset();
    EXPECT_FALSE(FindIsotopeRecord(Celement(1, 1, 0, 0)));
}

TEST(HalfLifeFromDatabase, ReadsTheNumberInItsUnit)
{
    struct Row { const char* what; const char* number; const char* unit; const char* error; double seconds;
                 double errorSeconds; double abundance; };
    const Row rows[] = {
        {"milliseconds", "2.5", "ms", "0.1", 0.0025, 1e-4, -777},
        {"years of 31540000 s", "2.5", "y", "*", 2.5 * 31540000.0, -777, -777},
        {"seconds", "12.3", "sec", "0.4", 12.3, 0.4, -777},
        {"blanks inside the unit", "2.5", "m s", "0.1", 0.0025, 1e-4, -777},
        {"petayears", "7", "Py", "1", 7 * 3.154e22, 3.154e22, -777},
        {"stable keeps the abundance", "99.76", "stable", "0.01", 1e20, -777, 99.76},
        {"stable without abundance", "*", "stable", "*", 1e20, -777, -777},
        {"unbound", "*", "unbound", "*", -777, -777, -777},
        {"unknown", "1.5", "unknown", "*", -777, -777, -777},
        {"a unit outside the table", "2.5", "weeks", "0.1", -777, -777, -777},
        {"a unit differing in case", "2.5", "MS", "0.1", -777, -777, -777},
        {"zero", "0", "sec", "0", -777, -777, -777},
        {"no number", "*", "sec", "*", -777, -777, -777},
    };
    ScopedSession state;
    test::TempDir dir;
    std::vector<std::vector<std::string>> records;
    const int count = static_cast<int>(std::size(rows));
    for (int i = 0; i < count; ++i)
        records.push_back(halfLifeRecord(40, 40 + i, rows[i].number, rows[i].unit, rows[i].error));
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", records));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].what);
        double error = 0.0;
        EXPECT_DOUBLE_EQ(HalfLifeFromDatabase(Celement(40, 40 + i, 0, 0), error, nullptr), rows[i].seconds);
        EXPECT_NEAR(error, rows[i].errorSeconds, 1e-12 * std::abs(rows[i].errorSeconds));
        const HalfLifeLookup found = LookUpHalfLife(Celement(40, 40 + i, 0, 0));
        EXPECT_DOUBLE_EQ(found.halfLife_s, rows[i].seconds);
        EXPECT_DOUBLE_EQ(found.abundance, rows[i].abundance);
        EXPECT_FALSE(found.note);
    }
    double error = 0.0;
    EXPECT_EQ(HalfLifeFromDatabase(Celement(41, 40, 0, 0), error, nullptr), -777.0);   // not in the table
}

TEST(HalfLifeFromDatabase, PrivateEntriesHoldANote)
{
    ScopedSession state;
    test::TempDir dir;
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf",
                                          {halfLifeRecord(8, 8, "#see PRC 1", "private", "*"),
                                           halfLifeRecord(8, 9, "99.04", "stable", "*")}));
    double error = 0.0;
    std::string note;
    EXPECT_EQ(HalfLifeFromDatabase(Celement(8, 8, 0, 0), error, &note), -777.0);
    EXPECT_EQ(note, "see PRC 1");
    const HalfLifeLookup noted = LookUpHalfLife(Celement(8, 8, 0, 0));
    EXPECT_TRUE(noted.note);
    EXPECT_EQ(noted.noteText, "see PRC 1");
    EXPECT_EQ(noted.abundance, -777.0);
    EXPECT_EQ(HalfLifeFromDatabase(Celement(8, 8, 0, 0), error, nullptr), -777.0);   // no note text asked for
    EXPECT_EQ(HalfLifeFromDatabase(Celement(8, 9, 0, 0), error, &note), 1e20);
    const HalfLifeLookup stable = LookUpHalfLife(Celement(8, 9, 0, 0));
    EXPECT_FALSE(stable.note);
    EXPECT_DOUBLE_EQ(stable.abundance, 99.04);
}

TEST(HalfLifeInUnits, ExpressesSecondsInTheLargestUnitNotAboveThem)
{
    struct Row { double seconds; double value; const char* unit; };
    const Row rows[] = {
        {90.0, 1.5, "m"},        {5e-22, -776.0, "ys"}, {1e-21, 1.0, "zs"},  {0.0025, 2.5, "ms"},
        {1.0, 1.0, "sec"},       {86400.0 * 3, 3.0, "d"}, {3.154e16 * 2, 2.0, "Gy"},
        {1e20, -777.0, "stable"}, {-777.0, -776.0, "ys"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        double value = 0.0;
        EXPECT_STREQ(HalfLifeInUnits(row.seconds, value), row.unit);
        EXPECT_NEAR(value, row.value, 1e-12 * std::abs(row.value));
    }
}

TEST(DatabaseValue, UnknownTextsAndAbsentNucleiGiveTheMarker)
{
    ScopedSession state;
    test::TempDir dir;
    std::vector<std::string> known = test::IsotopeRecord(26, 30);
    known[10] = " 11.197 ";   // Sn, padded
    known[20] = "0.0003";
    known[11] = "Absent!";    // Sp
    known[21] = "0.1";
    known[6] = "";            // beta Q: a blank cell is no 0
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", {known}));
    const Celement fe56(26, 30, 0, 0);
    double error = 0.0;
    EXPECT_DOUBLE_EQ(DatabaseValue(fe56, 0, error), 11.197);
    EXPECT_DOUBLE_EQ(error, 0.0003);
    EXPECT_EQ(DatabaseValue(fe56, 2, error), -777.0);
    EXPECT_EQ(error, -777.0);
    EXPECT_EQ(DatabaseValue(fe56, 5, error), -777.0);
    EXPECT_EQ(DatabaseValue(fe56, 1, error), -777.0);    // "*"
    EXPECT_EQ(DatabaseValue(fe56, 11, error), -777.0);   // no such kind
    EXPECT_EQ(DatabaseValue(Celement(26, 31, 0, 0), 0, error), -777.0);
}

TEST(FindIsomerRecords, CountsTheStatesAndPositionsOnTheChosenOne)
{
    ScopedSession state;
    test::TempDir dir;
    // Keys A * 1000000 + Z * 10000 + k: 178Hf (three states) between its neighbours.
    const long keys[] = {177720000, 177720001, 178710005, 178720000, 178720002, 178720031,
                         178730000, 179720000, 180730000, 180730077};
    std::vector<std::vector<std::string>> records;
    for (long key : keys)
        records.push_back({std::to_string(key)});
    ASSERT_TRUE(test::InstallIsomerTable(dir / "isomer.dbf", records));
    DBF& table = *Global().nuclear.isomerTable;
    const int count = static_cast<int>(std::size(keys));
    const Celement hf178(72, 106, 0, 0);
    const auto key = [&] {
        std::string text;
        d_getfld(table, 1, text);
        return std::stol(text);
    };
    for (int start = 1; start <= count; ++start) {
        SCOPED_TRACE(start);
        struct Case { int state; long key; int stateAfter; };
        const Case cases[] = {{1, 178720000, 1}, {2, 178720002, 2}, {3, 178720031, 3}, {4, 178720000, 1},
                              {0, 178720000, 1}};
        for (const Case& c : cases) {
            ASSERT_EQ(d_getrec(table, start), kDbfOk);
            int chosen = c.state;
            EXPECT_EQ(FindIsomerRecords(hf178, chosen), 3);
            EXPECT_EQ(key(), c.key);
            EXPECT_EQ(chosen, c.stateAfter);
        }
        // -777 keeps the record that was current when it is one of the nucleus's.
        ASSERT_EQ(d_getrec(table, start), kDbfOk);
        int chosen = -777;
        EXPECT_EQ(FindIsomerRecords(hf178, chosen), 3);
        const int expectedPlace = start >= 4 && start <= 6 ? start - 3 : 1;
        EXPECT_EQ(chosen, expectedPlace);
        EXPECT_EQ(key(), keys[3 + expectedPlace - 1]);
        // Nuclei without a record, and the ones at the ends.
        ASSERT_EQ(d_getrec(table, start), kDbfOk);
        chosen = 1;
        EXPECT_EQ(FindIsomerRecords(Celement(71, 107, 0, 0), chosen), 1);   // 178Lu, one state
        EXPECT_EQ(FindIsomerRecords(Celement(74, 104, 0, 0), chosen), -1);  // 178W
        EXPECT_EQ(FindIsomerRecords(Celement(72, 105, 0, 0), chosen), 2);   // 177Hf, the first records
        EXPECT_EQ(FindIsomerRecords(Celement(73, 107, 0, 0), chosen), 2);   // 180Ta, the last records
        EXPECT_EQ(FindIsomerRecords(Celement(92, 146, 0, 0), chosen), -1);  // beyond the last key
        EXPECT_EQ(FindIsomerRecords(Celement(1, 1, 0, 0), chosen), -1);     // before the first key
    }
}

TEST(IsomerTableNuclei, EveryNucleusWithRecordsOnceAndTheCurrentRecordKept)
{
    ScopedSession state;
    test::TempDir dir;
    // 6He, 178Hf twice, 180Ta, and 254No (Z 102 carries into the millions of its key).
    const long keys[] = {6020000, 178720000, 178720002, 180730000, 254000000 + 1020000 + 1};
    std::vector<std::vector<std::string>> records;
    for (long key : keys)
        records.push_back({std::to_string(key)});
    ASSERT_TRUE(test::InstallIsomerTable(dir / "isomer.dbf", records));
    DBF& table = *Global().nuclear.isomerTable;
    ASSERT_EQ(d_getrec(table, 3), kDbfOk);
    EXPECT_EQ(IsomerTableNuclei(), (std::vector<int>{2004, 72106, 73107, 102152}));
    EXPECT_EQ(table.recordNumber, 3);
}

TEST(IsomerTableNuclei, AgreesWithTheSearchOnTheInstallationTable)
{
    ScopedSession state;
    Session& g = state.state();
    g.nuclear.isomerTable = std::make_unique<DBF>((test::SourceDataDir() / "isomer.dbf").string());
    g.nuclear.isomerTable->openReadOnly = true;
    ASSERT_EQ(d_open(*g.nuclear.isomerTable), kDbfOk);
    const std::vector<int> nuclei = IsomerTableNuclei();
    ASSERT_GT(nuclei.size(), 100u);
    for (int Z = 1; Z <= 118; ++Z)
        for (int N = std::max(0, Z / 2); N <= 2 * Z + 40; ++N) {
            int state = 1;
            const bool listed = std::binary_search(nuclei.begin(), nuclei.end(), Z * 1000 + N);
            ASSERT_EQ(listed, FindIsomerRecords(Celement(Z, N, 0, 0), state) > 0) << Z << " " << N;
        }
}

TEST(HalfLifeFromDatabase, TheInstallationTable)
{
    // The shipped tables (NUBASE2020 half-lives, AME2020 energies): a few nuclei across the chart.
    ScopedSession state;
    Session& g = state.state();
    g.nuclear.isotopeTable = std::make_unique<DBF>((test::SourceDataDir() / "zefo2016.dbf").string());
    g.nuclear.isotopeTable->openReadOnly = true;
    ASSERT_EQ(d_open(*g.nuclear.isotopeTable), kDbfOk);
    g.nuclear.isomerTable = std::make_unique<DBF>((test::SourceDataDir() / "isomer.dbf").string());
    g.nuclear.isomerTable->openReadOnly = true;
    ASSERT_EQ(d_open(*g.nuclear.isomerTable), kDbfOk);
    struct Row {
        const char* nucleus;
        double seconds, abundance;
        const char* unit;
        double value;
        int isomers;
    };
    const Row rows[] = {
        {"212Po", 294.4e-9, -777, "ns", 294.4, 1},
        {"14C", 5.70 * 3.154e10, -777, "ky", 5.70, -1},
        {"151Lu", 78.4e-3, -777, "ms", 78.4, 1},
        {"5He", 602e-24, -777, "ys", -776.0, -1},   // shorter than 1e-21 s: shown as such
        {"238U", 4.463 * 3.154e16, -777, "Gy", 4.463, 1},   // natural, but its half-life
        {"209Bi", 1e20, 100.0, "stable", -777.0, -1},       // 2e19 y: its abundance
        {"178Hf", 1e20, 27.28, "stable", -777.0, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nucleus);
        const Celement nucleus(row.nucleus);
        double error = 0.0;
        const double T = HalfLifeFromDatabase(nucleus, error, nullptr);
        EXPECT_NEAR(T, row.seconds, 1e-12 * row.seconds);
        EXPECT_DOUBLE_EQ(LookUpHalfLife(nucleus).abundance, row.abundance);
        double value = 0.0;
        EXPECT_STREQ(HalfLifeInUnits(T, value), row.unit);
        EXPECT_NEAR(value, row.value, 1e-9 * std::abs(row.value));
        int chosen = 1;
        EXPECT_EQ(FindIsomerRecords(nucleus, chosen), row.isomers);
    }
}

TEST(FindIsomerRecords, KeysOfHeavyNucleiDoNotCountForTheirNeighbours)
{
    // 254No (Z = 102) has the keys 254 * 1000000 + 102 * 10000 + E, those of A = 255 with Z = 2: the A and
    // Z fields tell them apart. A record without them is still taken by its key.
    ScopedSession state;
    test::TempDir dir;
    ASSERT_TRUE(test::InstallIsomerTable(dir / "isomer.dbf", {{"255020050", "254", "102"},
                                                             {"255020100", "255", "2"},
                                                             {"255020200", "254", "102"},
                                                             {"255020300", "", ""}}));
    const struct { const char* what; Celement nucleus; int count; long firstKey, secondKey; } rows[] = {
        {"254No", Celement(102, 152, 0, 0), 3, 255020050, 255020200},
        {"A = 255, Z = 2", Celement(2, 253, 0, 0), 2, 255020100, 255020300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        int chosen = 1;
        EXPECT_EQ(FindIsomerRecords(row.nucleus, chosen), row.count);
        std::string key;
        d_getfld(*Global().nuclear.isomerTable, 1, key);
        EXPECT_EQ(std::stol(key), row.firstKey);
        chosen = 2;
        ASSERT_EQ(FindIsomerRecords(row.nucleus, chosen), row.count);
        d_getfld(*Global().nuclear.isomerTable, 1, key);
        EXPECT_EQ(std::stol(key), row.secondKey);
    }
}
