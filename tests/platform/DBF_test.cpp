#include "platform/DBF.h"

#include "support/dbf_fixture.h"
#include "support/test_support.h"

#include <shapefil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

using namespace zefo;

namespace {

// A small isotope-like table: key, mass number, symbol, a note that keeps inner blanks.
const std::vector<test::DbfField> kFields = {{"KEY", 8}, {"A", 4}, {"SYMBOL", 2}, {"NOTE", 16}};
const std::vector<std::vector<std::string>> kRecords = {
    {"6006", "12", "C", "stable"},
    {"26030", "56", "Fe", "* private note"},
    {"82126", "208", "Pb", "doubly magic"},
};

std::string field(const DBF& table, int number)
{
    std::string text;
    EXPECT_EQ(d_getfld(table, number, text), kDbfOk) << "field " << number;
    return text;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Field 1 of every record, in file order, read by shapelib itself rather than by the layer under test.
std::vector<std::string> keysOnDisk(const std::filesystem::path& file)
{
    std::vector<std::string> keys;
    DBFHandle h = DBFOpen(file.c_str(), "rb");
    if (!h)
        return keys;
    for (int i = 0; i < DBFGetRecordCount(h); ++i)
        keys.emplace_back(DBFReadStringAttribute(h, i, 0));
    DBFClose(h);
    return keys;
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct OpenTable {
    test::TempDir dir;
    std::filesystem::path file = dir / "isotopes.dbf";
    DBF table;
    explicit OpenTable(const std::vector<std::vector<std::string>>& records = kRecords)
    {
        EXPECT_TRUE(test::WriteDbfTable(file, kFields, records));
        table.path = file.string();
        EXPECT_EQ(d_open(table), kDbfOk);
    }
};

} // namespace

TEST(DBF, OpenRefusesMissingAndDamagedFiles)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteDbfTable(dir / "good.dbf", kFields, kRecords));
    const std::string good = test::ReadFile(dir / "good.dbf");
    test::WriteFile(dir / "text.dbf", "! not a table\n26030 -60.6 0.0003\n");
    test::WriteFile(dir / "truncated.dbf", good.substr(0, good.size() - 30));   // the last record cut short
    test::WriteFile(dir / "empty.dbf", "");
    struct Case { const char* what; std::string path; };
    const Case cases[] = {
        {"missing file", (dir / "absent.dbf").string()},
        {"no path", ""},
        {"a folder", dir.path().string()},
        {"text file", (dir / "text.dbf").string()},
        {"records cut short", (dir / "truncated.dbf").string()},
        {"empty file", (dir / "empty.dbf").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBF table(c.path);
        EXPECT_EQ(d_open(table), kDbfOpenError);
        EXPECT_EQ(table.open, 0);
        EXPECT_EQ(table.recordCount, 0);
        std::string text = "stale";
        EXPECT_EQ(d_getrec(table, 1), kDbfOpenError);
        EXPECT_EQ(d_getfld(table, 1, text), kDbfOpenError);
        EXPECT_EQ(text, "");
    }
}

TEST(DBF, OpenFillsTheHandleAndLoadsTheFirstRecord)
{
    OpenTable t;
    EXPECT_NE(t.table.open, 0);
    EXPECT_EQ(t.table.fieldCount, 4);
    EXPECT_EQ(t.table.recordCount, 3);
    EXPECT_EQ(t.table.accessMode, kDbfReadWrite);
    EXPECT_EQ(t.table.recordNumber, 1);
    EXPECT_EQ(field(t.table, 1), "6006    ");   // blank-padded to the field width of 8
    EXPECT_EQ(field(t.table, 3), "C ");

    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    EXPECT_EQ(t.table.recordNumber, 2);
    EXPECT_EQ(trimmed(field(t.table, 1)), "26030");
    EXPECT_EQ(trimmed(field(t.table, 4)), "* private note");   // inner blanks kept

    EXPECT_EQ(d_close(t.table), kDbfOk);
    EXPECT_EQ(t.table.open, 0);
    EXPECT_EQ(d_getrec(t.table, 1), kDbfOpenError);
}

TEST(DBF, StoredWindowsPathsFindTheTable)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteDbfTable(dir / "bin" / "zefo2016.dbf", kFields, kRecords));
    DBF table((dir.path().string() + "\\BIN\\ZEFO2016.DBF"));
    EXPECT_EQ(d_open(table), kDbfOk);
    EXPECT_EQ(table.recordCount, 3);
}

TEST(DBF, RecordAndFieldNumbersOutsideTheTable)
{
    OpenTable t;
    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    for (int record : {0, -1, 4}) {
        SCOPED_TRACE(record);
        EXPECT_EQ(d_getrec(t.table, record), kDbfNoRecord);
        EXPECT_EQ(d_putrec(t.table, record), kDbfNoRecord);
    }
    EXPECT_EQ(t.table.recordNumber, 2);   // a refused call leaves the current record
    std::string text = "stale";
    for (int number : {0, 5}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(d_getfld(t.table, number, text), kDbfNoField);
        EXPECT_EQ(text, "");
        EXPECT_EQ(d_putfld(t.table, number, "x"), kDbfNoField);
    }
}

TEST(DBF, RewrittenRecordReadsBackAfterReopening)
{
    OpenTable t;
    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    ASSERT_EQ(d_putfld(t.table, 4, "*  two  blanks"), kDbfOk);
    ASSERT_EQ(d_putfld(t.table, 3, "Iron"), kDbfOk);   // cut to the width of 2
    EXPECT_EQ(field(t.table, 3), "Ir");
    ASSERT_EQ(d_putrec(t.table, 2), kDbfOk);
    ASSERT_EQ(d_close(t.table), kDbfOk);

    DBFHandle h = DBFOpen(t.file.c_str(), "rb");   // shapelib's own reading of the file
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(DBFReadStringAttribute(h, 1, 3), "*  two  blanks");
    EXPECT_STREQ(DBFReadStringAttribute(h, 1, 2), "Ir");
    EXPECT_STREQ(DBFReadStringAttribute(h, 0, 2), "C");   // neighbours untouched
    EXPECT_STREQ(DBFReadStringAttribute(h, 2, 0), "82126");
    DBFClose(h);

    ASSERT_EQ(d_open(t.table), kDbfOk);
    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    EXPECT_EQ(field(t.table, 4), "*  two  blanks  ");
}

TEST(DBF, EditsWithoutPutrecAreDiscardedByTheNextRead)
{
    OpenTable t;
    ASSERT_EQ(d_putfld(t.table, 1, "99999"), kDbfOk);
    ASSERT_EQ(d_getrec(t.table, 1), kDbfOk);
    EXPECT_EQ(trimmed(field(t.table, 1)), "6006");
    EXPECT_EQ(keysOnDisk(t.file), (std::vector<std::string>{"6006", "26030", "82126"}));
}

TEST(DBF, NumericFieldsAreRightAligned)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteDbfTable(dir / "n.dbf", {{"KEY", 6}, {"VALUE", 10, 'N', 3}}, {{"1", "2.5"}}));
    DBF table((dir / "n.dbf").string());
    ASSERT_EQ(d_open(table), kDbfOk);
    EXPECT_EQ(field(table, 2), "     2.500");
    ASSERT_EQ(d_putfld(table, 2, "-7.25"), kDbfOk);
    ASSERT_EQ(d_putrec(table, 1), kDbfOk);
    d_close(table);
    DBFHandle h = DBFOpen((dir / "n.dbf").c_str(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, 0, 1), -7.25);
    DBFClose(h);
}

TEST(DBF, AppendedRecordIsSortedIntoPlaceAndStaysCurrent)
{
    OpenTable t;
    ASSERT_EQ(d_addrec(t.table), kDbfOk);
    EXPECT_EQ(t.table.recordCount, 4);
    EXPECT_EQ(t.table.recordNumber, 4);
    EXPECT_EQ(field(t.table, 1), "        ");   // the new record starts blank
    ASSERT_EQ(d_putfld(t.table, 1, "9999"), kDbfOk);   // numerically between 6006 and 26030, not as text
    ASSERT_EQ(d_putfld(t.table, 2, "18"), kDbfOk);
    ASSERT_EQ(d_putrec(t.table, t.table.recordNumber), kDbfOk);
    ASSERT_EQ(d_sorting(t.table), kDbfOk);

    EXPECT_EQ(keysOnDisk(t.file), (std::vector<std::string>{"6006", "9999", "26030", "82126"}));
    EXPECT_EQ(t.table.recordNumber, 2);   // the appended record, at its new place
    EXPECT_EQ(trimmed(field(t.table, 1)), "9999");
    EXPECT_EQ(trimmed(field(t.table, 2)), "18");
    EXPECT_EQ(t.table.recordCount, 4);
    EXPECT_EQ(folderEntries(t.dir.path()), std::vector<std::string>{"isotopes.dbf"});   // no temporary left
}

TEST(DBF, SortingKeepsEqualKeysInOrderAndTextKeysLast)
{
    OpenTable t({{"300", "1"}, {"abc", "2"}, {"20", "3"}, {"300", "4"}, {"", "5"}, {"20", "6"}});
    ASSERT_EQ(d_getrec(t.table, 4), kDbfOk);   // the second "300"
    ASSERT_EQ(d_sorting(t.table), kDbfOk);
    std::vector<std::string> order;
    for (int r = 1; r <= t.table.recordCount; ++r) {
        ASSERT_EQ(d_getrec(t.table, r), kDbfOk);
        order.push_back(trimmed(field(t.table, 1)) + "/" + trimmed(field(t.table, 2)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"20/3", "20/6", "300/1", "300/4", "/5", "abc/2"}));
}

TEST(DBF, SortingTakesNotANumberKeysAsText)
{
    // "nan" reads as a number that compares with nothing; ordered by it the sort would have no defined
    // result. Such keys sort with the texts.
    OpenTable t({{"300", "1"}, {"nan", "2"}, {"20", "3"}, {"NaN", "4"}, {"5", "5"}, {"-nan", "6"}, {"1", "7"}});
    ASSERT_EQ(d_sorting(t.table), kDbfOk);
    std::vector<std::string> order;
    for (int r = 1; r <= t.table.recordCount; ++r) {
        ASSERT_EQ(d_getrec(t.table, r), kDbfOk);
        order.push_back(trimmed(field(t.table, 1)) + "/" + trimmed(field(t.table, 2)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"1/7", "5/5", "20/3", "300/1", "-nan/6", "NaN/4", "nan/2"}));
}

TEST(DBF, SortingAnOrderedTableLeavesTheFileAlone)
{
    OpenTable t;
    const auto before = std::filesystem::last_write_time(t.file);
    ASSERT_EQ(d_getrec(t.table, 3), kDbfOk);
    ASSERT_EQ(d_sorting(t.table), kDbfOk);
    EXPECT_EQ(std::filesystem::last_write_time(t.file), before);
    EXPECT_EQ(t.table.recordNumber, 3);
}

TEST(DBF, DeletingARecordClosesTheGap)
{
    struct Case { const char* what; int deleted; std::vector<std::string> left; int current; };
    const Case cases[] = {
        {"middle record: the next one takes its number", 2, {"6006", "82126"}, 2},
        {"last record: the new last one is current", 3, {"6006", "26030"}, 2},
        {"first record", 1, {"26030", "82126"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTable t;
        ASSERT_EQ(d_getrec(t.table, c.deleted), kDbfOk);
        ASSERT_EQ(d_delrec(t.table), kDbfOk);
        EXPECT_EQ(t.table.recordCount, 2);
        EXPECT_EQ(t.table.recordNumber, c.current);
        EXPECT_EQ(trimmed(field(t.table, 1)), c.left[static_cast<std::size_t>(c.current - 1)]);
        EXPECT_EQ(keysOnDisk(t.file), c.left);
        EXPECT_EQ(folderEntries(t.dir.path()), std::vector<std::string>{"isotopes.dbf"});
    }
}

TEST(DBF, DeletingTheOnlyRecordLeavesAnEmptyTable)
{
    OpenTable t({{"1000", "1", "H"}});
    ASSERT_EQ(d_delrec(t.table), kDbfOk);
    EXPECT_NE(t.table.open, 0);
    EXPECT_EQ(t.table.recordCount, 0);
    EXPECT_EQ(t.table.recordNumber, 0);
    EXPECT_EQ(d_delrec(t.table), kDbfNoRecord);
    ASSERT_EQ(d_addrec(t.table), kDbfOk);   // and the empty table still takes records
    EXPECT_EQ(t.table.recordNumber, 1);
}

TEST(DBF, ReadOnlyTableRefusesEveryWrite)
{
    test::TempDir dir;
    const auto file = dir / "isomer.dbf";
    ASSERT_TRUE(test::WriteDbfTable(file, kFields, kRecords));
    const std::string bytes = test::ReadFile(file);
    DBF table(file.string());
    table.openReadOnly = true;
    ASSERT_EQ(d_open(table), kDbfOk);
    EXPECT_NE(table.accessMode, kDbfReadWrite);
    EXPECT_EQ(d_putfld(table, 1, "1"), kDbfOk);   // the buffer may change; the file may not
    EXPECT_EQ(d_putrec(table, 1), kDbfProtected);
    EXPECT_EQ(d_addrec(table), kDbfProtected);
    EXPECT_EQ(d_delrec(table), kDbfProtected);
    EXPECT_EQ(d_sorting(table), kDbfProtected);
    EXPECT_EQ(table.recordCount, 3);
    EXPECT_EQ(d_getrec(table, 3), kDbfOk);
    d_close(table);
    EXPECT_EQ(test::ReadFile(file), bytes);
}

TEST(DBF, BlankClearsEveryFieldOfTheBuffer)
{
    OpenTable t;
    ASSERT_EQ(d_blank(t.table), kDbfOk);
    for (int f = 1; f <= t.table.fieldCount; ++f)
        EXPECT_EQ(trimmed(field(t.table, f)), "") << "field " << f;
    ASSERT_EQ(d_getrec(t.table, 1), kDbfOk);   // nothing was written
    EXPECT_EQ(trimmed(field(t.table, 1)), "6006");
}

TEST(DBF, CopyWritesTheWholeTableAndLeavesTheOriginalOpen)
{
    OpenTable t;
    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    ASSERT_EQ(d_putfld(t.table, 2, "57"), kDbfOk);   // an edit not yet written survives the copy
    const auto copy = t.dir / "backup" / "copy.dbf";
    std::filesystem::create_directories(copy.parent_path());
    ASSERT_EQ(d_copy(t.table, copy.string()), kDbfOk);
    EXPECT_EQ(keysOnDisk(copy), (std::vector<std::string>{"6006", "26030", "82126"}));
    EXPECT_EQ(trimmed(field(t.table, 2)), "57");
    EXPECT_EQ(t.table.recordNumber, 2);
    EXPECT_EQ(d_copy(t.table, (t.dir / "no-such-folder" / "x.dbf").string()), kDbfProtected);
}

TEST(DBF, StatListsTheFields)
{
    OpenTable t;
    const auto list = t.dir / "zefodbf.lst";
    EXPECT_EQ(d_stat(t.table, list.string()), 4);
    const std::string text = test::ReadFile(list);
    for (const char* expected : {"Records: 3", "Fields: 4", "KEY", "SYMBOL", "NOTE"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_LT(d_stat(t.table, (t.dir / "missing" / "x.lst").string()), 0);
    d_close(t.table);
    EXPECT_EQ(d_stat(t.table, list.string()), kDbfOpenError);
}

namespace {

// The table file with extra bytes between the field list and the first record, as some dBase writers
// pad the header (Visual FoxPro keeps 263 bytes there); the header length counts them.
void padHeader(const std::filesystem::path& file, std::size_t extra)
{
    std::string bytes = test::ReadFile(file);
    const std::size_t headerLength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    bytes.insert(headerLength, std::string(extra, '\0'));
    const std::size_t padded = headerLength + extra;
    bytes[8] = static_cast<char>(padded & 0xff);
    bytes[9] = static_cast<char>(padded >> 8);
    test::WriteFile(file, bytes);
}

// Writes beyond the given size fail while it lives, as they do on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);   // the failed write returns EFBIG instead
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

TEST(DBF, HeadersWithExtraBytesAreCopiedSortedAndDeletedFrom)
{
    for (const std::size_t extra : {std::size_t{1}, std::size_t{32}, std::size_t{263}}) {
        SCOPED_TRACE(extra);
        test::TempDir dir;
        const auto file = dir / "padded.dbf";
        ASSERT_TRUE(test::WriteDbfTable(file, kFields, {kRecords[2], kRecords[0], kRecords[1]}));
        padHeader(file, extra);
        DBF table(file.string());
        ASSERT_EQ(d_open(table), kDbfOk);
        EXPECT_EQ(trimmed(field(table, 1)), "82126");

        const auto copy = dir / "copy.dbf";
        ASSERT_EQ(d_copy(table, copy.string()), kDbfOk);
        EXPECT_EQ(keysOnDisk(copy), (std::vector<std::string>{"82126", "6006", "26030"}));
        ASSERT_EQ(d_sorting(table), kDbfOk);
        EXPECT_EQ(keysOnDisk(file), (std::vector<std::string>{"6006", "26030", "82126"}));
        ASSERT_EQ(d_getrec(table, 2), kDbfOk);
        ASSERT_EQ(d_delrec(table), kDbfOk);
        EXPECT_EQ(keysOnDisk(file), (std::vector<std::string>{"6006", "82126"}));
        EXPECT_EQ(trimmed(field(table, 3)), "Pb");
    }
}

TEST(DBF, AppendOnAFullDiskIsReportedAndTheTableStaysReadable)
{
    OpenTable t;
    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    const std::string before = test::ReadFile(t.file);
    {
        const FileSizeLimit full(before.size());
        EXPECT_EQ(d_addrec(t.table), kDbfWriteError);
    }
    EXPECT_EQ(t.table.recordCount, 3);
    EXPECT_NE(t.table.open, 0);
    EXPECT_EQ(keysOnDisk(t.file), (std::vector<std::string>{"6006", "26030", "82126"}));
    DBF again(t.file.string());
    ASSERT_EQ(d_open(again), kDbfOk);
    EXPECT_EQ(again.recordCount, 3);

    // With room again the append works.
    ASSERT_EQ(d_addrec(t.table), kDbfOk);
    EXPECT_EQ(t.table.recordCount, 4);
}

TEST(DBF, UndoingAnAppendPutsTheFileBackByteForByte)
{
    OpenTable t;
    ASSERT_EQ(d_getrec(t.table, 2), kDbfOk);
    EXPECT_EQ(d_undoadd(t.table), kDbfNoRecord);   // nothing appended yet
    const std::string before = test::ReadFile(t.file);

    // A written new record (which also stamps the header) is taken back with the header of before.
    ASSERT_EQ(d_addrec(t.table), kDbfOk);
    ASSERT_EQ(d_putfld(t.table, 1, "99999"), kDbfOk);
    ASSERT_EQ(d_putrec(t.table, t.table.recordNumber), kDbfOk);
    ASSERT_NE(test::ReadFile(t.file), before);
    ASSERT_EQ(d_undoadd(t.table), kDbfOk);
    EXPECT_TRUE(test::ReadFile(t.file) == before) << "the file changed";
    EXPECT_EQ(t.table.recordCount, 3);
    EXPECT_EQ(t.table.recordNumber, 2);
    EXPECT_EQ(trimmed(field(t.table, 1)), "26030");
    EXPECT_EQ(d_undoadd(t.table), kDbfNoRecord);   // once only

    // A sort rewrites the table: the append before it can no longer be taken back.
    ASSERT_EQ(d_addrec(t.table), kDbfOk);
    ASSERT_EQ(d_putfld(t.table, 1, "1001"), kDbfOk);
    ASSERT_EQ(d_putrec(t.table, t.table.recordNumber), kDbfOk);
    ASSERT_EQ(d_sorting(t.table), kDbfOk);
    EXPECT_EQ(d_undoadd(t.table), kDbfNoRecord);
    EXPECT_EQ(keysOnDisk(t.file), (std::vector<std::string>{"1001", "6006", "26030", "82126"}));
}
