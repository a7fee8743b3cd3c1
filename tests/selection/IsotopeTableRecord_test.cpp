#include "nucdata/nuclear_data_in_force.h"
#include "selection/IsotopeTableRecord.h"

#include "isotope_table_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/isotope_database.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zefo;

namespace {

std::string keyAt(DBF& table, int record)
{
    EXPECT_EQ(d_getrec(table, record), kDbfOk);
    return ReadIsotopeRecord(table)[kFieldKey];
}

int failingPut(DBF&, int) { return kDbfWriteError; }

} // namespace

TEST(IsotopeTableRecord, UnitTextsMatchExactly)
{
    const struct { const char* text; int index; } rows[] = {
        {"sec", 8}, {"  sec ", 8}, {"ky", 13}, {"stable", 18}, {"private", 21},
        {"SEC", kUnitUnknown}, {"Ky", kUnitUnknown}, {"", kUnitUnknown}, {"seconds", kUnitUnknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HalfLifeUnitIndex(row.text), row.index);
    }
}

TEST(IsotopeTableRecord, HalfLifeCellsByUnit)
{
    const char* const wrongT = "T_1/2 cell contains wrong symbols!";
    const char* const wrongDT = "dT_1/2 cell contains wrong symbols!";
    const char* const abundance = "Abunndance should be\nmore than 0, and less\nor equal 100%";
    const struct {
        const char* what; int unit; const char* value; const char* error;
        const char* refusal; const char* field13; const char* field15;
    } rows[] = {
        {"seconds", 8, "12.5", "0.3", nullptr, "12.5", "0.3"},
        {"exponent refused", 8, "1e-3", "0", wrongT, nullptr, nullptr},
        {"error with a sign", 8, "2", "-1", wrongDT, nullptr, nullptr},
        {"cut to 13 characters", 7, "12345678901234", "", nullptr, "1234567890123", ""},
        {"no abundance", 18, "0", "", abundance, nullptr, nullptr},
        {"blank abundance", 18, "", "", abundance, nullptr, nullptr},
        {"above 100 %", 18, "100.5", "", abundance, nullptr, nullptr},
        {"100 % accepted", 18, "100", "0.1", nullptr, "100", "0.1"},
        {"unbound keeps the error read", 19, "5", "7", nullptr, "*", "as read"},
        {"unknown likewise", 20, "abc", "", nullptr, "*", "as read"},
        {"private keeps inner blanks", 21, "a b c d e f g h", "x  y", nullptr, "*a b c d e f ", "*x  y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto texts = HalfLifeFieldsFor(row.unit, row.value, row.error, "as read");
        if (row.refusal) {
            ASSERT_FALSE(texts);
            EXPECT_EQ(texts.error.message, row.refusal);
        } else {
            ASSERT_TRUE(texts) << texts.error.message;
            EXPECT_EQ(texts.value->value, row.field13);
            EXPECT_EQ(texts.value->error, row.field15);
        }
    }
}

TEST(IsotopeTableRecord, AppendedRecordsAreFoundInTheSortedTable)
{
    test::IsotopeTableFixture t;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    const int count = t.table().recordCount;
    ASSERT_FALSE(FindIsotopeRecord(Celement(120, 184, 120, 0)));
    ASSERT_FALSE(FindIsotopeRecord(Celement(82, 160, 82, 0)));

    const struct { int Z, N; const char* symbol; const char* key; const char* A; const char* z; } rows[] = {
        {120, 184, "E0", "120184", "304", "120"},
        {82, 160, "Pb", "82160", "242", "82"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(AppendIsotopeRecord(t.table(), row.Z, row.N, row.symbol));
        const Celement nucleus(row.Z, row.N, row.Z, 0);
        ASSERT_TRUE(FindIsotopeRecord(nucleus));
        const IsotopeRecordTexts record = ReadIsotopeRecord(t.table());
        EXPECT_EQ(record[kFieldKey], row.key);
        EXPECT_EQ(record[kFieldA], row.A);
        EXPECT_EQ(record[kFieldSymbol], row.symbol);
        EXPECT_EQ(record[kFieldZ], row.z);
        EXPECT_EQ(record[kFieldHalfLife], "0");
        EXPECT_EQ(record[kFieldUnit], "ky");
        for (int field = kFieldMassExcess; field <= kIsotopeFieldCount; ++field)
            if (field != kFieldHalfLife && field != kFieldUnit) {
                EXPECT_EQ(record[static_cast<std::size_t>(field)], "*") << "field " << field;
            }
    }
    EXPECT_EQ(t.table().recordCount, count + 2);
    EXPECT_TRUE(hooks.messages.empty());
    // The table stayed sorted: the new records stand between their neighbours and the binary search
    // still finds the others.
    ASSERT_TRUE(FindIsotopeRecord(Celement(82, 160, 82, 0)));
    const int pb242 = t.table().recordNumber;
    EXPECT_LT(std::stol(keyAt(t.table(), pb242 - 1)), 82160);
    EXPECT_GT(std::stol(keyAt(t.table(), pb242 + 1)), 82160);
    EXPECT_EQ(keyAt(t.table(), t.table().recordCount), "120184");
    ASSERT_TRUE(FindIsotopeRecord(Celement(82, 126, 82, 0)));
    EXPECT_EQ(ReadIsotopeRecord(t.table())[kFieldKey], "82126");
}

TEST(IsotopeTableRecord, FailedAppendLeavesTheFileAsItWas)
{
    const struct { const char* what; bool readOnly; PutRecord put; } rows[] = {
        {"read-only copy", true, d_putrec},
        {"write fails after the record was added", false, failingPut},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::IsotopeTableFixture t(row.readOnly);
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        const std::string before = test::ReadFile(t.file);
        const int count = t.table().recordCount;
        EXPECT_FALSE(AppendIsotopeRecord(t.table(), 120, 184, "E0", row.put));
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Error!");
        EXPECT_EQ(hooks.messages[0].text, "Write a record to file!");
        EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_EQ(t.table().recordCount, count);
        d_close(t.table());
        EXPECT_TRUE(test::ReadFile(t.file) == before) << "the file changed";
    }
}

TEST(IsotopeTableRecord, RewriteKeepsIdentityAndBetaEnergyFields)
{
    test::IsotopeTableFixture t;
    const Celement pb208(82, 126, 82, 0);
    ASSERT_TRUE(FindIsotopeRecord(pb208));
    const IsotopeRecordTexts original = ReadIsotopeRecord(t.table());
    ASSERT_EQ(original[kFieldMassExcess], "-21.748519");

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        IsotopeRecordTexts texts;
        for (int field = 1; field <= kIsotopeFieldCount; ++field)
            texts[static_cast<std::size_t>(field)] = "9" + std::to_string(round);   // even 1..4, 7 and 17
        texts[kFieldUnit] = "private";
        texts[kFieldHalfLife] = "*a  note " + std::to_string(round);
        ASSERT_TRUE(RewriteIsotopeRecord(t.table(), texts));
    }
    // Read back from a fresh opening of the file.
    const std::string path = t.table().path;
    d_close(t.table());
    ASSERT_EQ(d_open(t.table()), kDbfOk);
    ASSERT_TRUE(FindIsotopeRecord(pb208));
    const IsotopeRecordTexts record = ReadIsotopeRecord(t.table());
    for (int field : {kFieldKey, kFieldA, kFieldSymbol, kFieldZ, kFieldBetaQ, kFieldBetaQError})
        EXPECT_EQ(record[static_cast<std::size_t>(field)], original[static_cast<std::size_t>(field)]) << field;
    EXPECT_EQ(record[kFieldMassExcess], "93");
    EXPECT_EQ(record[kFieldHalfLife], "*a  note 3");
    EXPECT_EQ(record[kFieldUnit], "private");
}

TEST(IsotopeTableRecord, FailedRewriteKeepsTheRecordAsTheFileHasIt)
{
    test::IsotopeTableFixture t(true);
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ASSERT_TRUE(FindIsotopeRecord(Celement(82, 126, 82, 0)));
    IsotopeRecordTexts texts = ReadIsotopeRecord(t.table());
    texts[kFieldMassExcess] = "1.0";
    EXPECT_FALSE(RewriteIsotopeRecord(t.table(), texts));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Writing to file..");
    EXPECT_EQ(ReadIsotopeRecord(t.table())[kFieldMassExcess], "-21.748519");
}

TEST(IsotopeTableRecord, FieldListGoesToTheUserFolder)
{
    test::IsotopeTableFixture t;
    const auto written = WriteIsotopeFieldList(t.table(), t.dir.path().string());
    ASSERT_TRUE(written) << written.error.message;
    EXPECT_EQ(*written.value, (t.dir / "zefodbf.lst").string());
    const std::string list = test::ReadFile(t.dir / "zefodbf.lst");
    EXPECT_NE(list.find("Fields: 22"), std::string::npos) << list;

    const auto refused = WriteIsotopeFieldList(t.table(), (t.dir / "no such folder").string());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error.message.find("no such folder/zefodbf.lst"), std::string::npos);
}
