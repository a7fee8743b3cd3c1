#include "platform/DBF.h"

#include "base/number_text.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <system_error>
#include <vector>

namespace zefo {

namespace fs = std::filesystem;

// The file as it was before the last append: its header bytes and size, and the record current then.
struct AppendUndo {
    std::array<char, 32> header{};
    std::uintmax_t size = 0;
    std::string tail;   // the bytes after the last record (the end-of-file mark), which the append overwrote
    int current = 0;
};

struct DbfConnection {
    DBFHandle handle = nullptr;
    fs::path file;          // the resolved table file
    std::string record;     // bytes of the current record, deletion mark first
    std::optional<AppendUndo> appendUndo;   // set by d_addrec until the table is rewritten or closed
};

namespace {

DbfConnection* connectionOf(const DBF& table)
{
    return table.open && table.connection && table.connection->handle ? table.connection.get() : nullptr;
}

void stampToday(DBFHandle handle)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DBFSetLastModifiedDate(handle, local.tm_year, local.tm_mon + 1, local.tm_mday);
}

// shapelib accepts damaged headers; a table is usable only when its field layout fills its records and the
// file holds every record the header counts.
bool layoutIsSound(DBFHandle h, const fs::path& file)
{
    if (h->nFields < 1 || h->nRecords < 0)
        return false;
    long long width = 1;
    for (int i = 0; i < h->nFields; ++i) {
        if (h->panFieldSize[i] < 1 || h->panFieldOffset[i] != width)
            return false;
        width += h->panFieldSize[i];
    }
    if (width != h->nRecordLength)
        return false;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return !ec && static_cast<long long>(size) >= h->nHeaderLength + 1LL * h->nRecords * h->nRecordLength;
}

void markClosed(DBF& table)
{
    if (table.connection && table.connection->handle)
        DBFClose(table.connection->handle);
    table.connection.reset();
    table.open = 0;
    table.recordNumber = 0;
    table.recordCount = 0;
    table.fieldCount = 0;
    table.accessMode = 0;
}

int loadRecord(DBF& table, int record)
{
    DbfConnection& c = *table.connection;
    const char* bytes = DBFReadTuple(c.handle, record - 1);
    if (!bytes)
        return kDbfReadError;
    c.record.assign(bytes, static_cast<std::size_t>(c.handle->nRecordLength));
    table.recordNumber = record;
    return kDbfOk;
}

// Opens the resolved file and fills the record; on failure the table is left closed.
int openFile(DBF& table, const fs::path& file, bool forWriting)
{
    DBFHandle h = forWriting ? DBFOpen(file.c_str(), "rb+") : nullptr;
    const bool writable = h != nullptr;
    if (!h)
        h = DBFOpen(file.c_str(), "rb");
    if (!h)
        return kDbfOpenError;
    if (!layoutIsSound(h, file)) {
        DBFClose(h);
        return kDbfOpenError;
    }
    if (writable)
        stampToday(h);
    table.connection = std::make_unique<DbfConnection>();
    table.connection->handle = h;
    table.connection->file = file;
    table.connection->record.assign(static_cast<std::size_t>(h->nRecordLength), ' ');
    table.open = 1;
    table.accessMode = writable ? kDbfReadWrite : 0;
    table.fieldCount = h->nFields;
    table.recordCount = h->nRecords;
    table.recordNumber = 0;
    if (table.recordCount > 0 && loadRecord(table, 1) != kDbfOk) {
        markClosed(table);
        return kDbfOpenError;
    }
    return kDbfOk;
}

int checkWritable(const DBF& table)
{
    if (!connectionOf(table))
        return kDbfOpenError;
    return table.accessMode == kDbfReadWrite ? kDbfOk : kDbfProtected;
}

// A file name beside target that shapelib keeps as given (it replaces the extension by ".dbf").
fs::path temporaryBeside(const fs::path& target)
{
    return target.parent_path() / (target.stem().string() + ".zefo-rewrite.dbf");
}

void removeTemporary(const fs::path& temporary)
{
    std::error_code ec;
    fs::remove(temporary, ec);
    fs::path codePage = temporary;
    fs::remove(codePage.replace_extension(".cpg"), ec);
}

// The header length of a table whose field list is followed by its terminator alone.
constexpr int kFileHeaderSize = 32;
constexpr int kFieldDescriptorSize = 32;
int plainHeaderLength(DBFHandle h) { return kFileHeaderSize + kFieldDescriptorSize * h->nFields + 1; }

// Writes the records of source in the given order (0-based) into a new table at target, through a
// temporary file renamed over target at the end.
int writeRecords(DBFHandle source, const std::vector<int>& order, const fs::path& target)
{
    const fs::path temporary = temporaryBeside(target);
    // shapelib's clone keeps the source's header length but writes only the field list: for a header with
    // extra bytes after it (some dBase writers pad it) the clone cannot be reopened and shapelib follows a
    // null handle. The clone gets a plain header; the records are copied as bytes either way.
    const int sourceHeaderLength = source->nHeaderLength;
    source->nHeaderLength = plainHeaderLength(source);
    DBFHandle out = DBFCloneEmpty(source, temporary.c_str());
    source->nHeaderLength = sourceHeaderLength;
    if (!out)
        return kDbfProtected;
    const int outHeaderLength = out->nHeaderLength;
    stampToday(out);
    std::string bytes;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const char* tuple = DBFReadTuple(source, order[i]);
        if (tuple)
            bytes.assign(tuple, static_cast<std::size_t>(source->nRecordLength));
        if (!tuple || !DBFWriteTuple(out, static_cast<int>(i), bytes.data())) {
            DBFClose(out);
            removeTemporary(temporary);
            return kDbfProtected;
        }
    }
    DBFClose(out);
    std::error_code ec;
    if (fs::file_size(temporary, ec) <
        static_cast<std::uintmax_t>(outHeaderLength + 1LL * order.size() * source->nRecordLength) || ec) {
        removeTemporary(temporary);
        return kDbfProtected;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        removeTemporary(temporary);
        return kDbfRenameError;
    }
    removeTemporary(temporary);   // a code-page file shapelib may have made beside it
    return kDbfOk;
}

// Replaces the open table by its records in the given order, then reopens it on record newCurrent.
int rewriteTable(DBF& table, const std::vector<int>& order, int newCurrent)
{
    DbfConnection& c = *table.connection;
    const fs::path file = c.file;
    const int result = writeRecords(c.handle, order, file);
    if (result != kDbfOk)
        return result;
    const bool forWriting = table.accessMode == kDbfReadWrite;
    markClosed(table);
    if (openFile(table, file, forWriting) != kDbfOk)
        return kDbfOpenError;
    if (newCurrent >= 1 && newCurrent <= table.recordCount && newCurrent != table.recordNumber)
        return loadRecord(table, newCurrent);
    return kDbfOk;
}

// Puts the file back as it was before an append: the handle is closed without writing, the header and
// size of before are restored and the table reopened on the record that was current.
int restoreBeforeAppend(DBF& table, const AppendUndo& before)
{
    const fs::path file = table.connection->file;
    const DBFHandle h = table.connection->handle;
    h->bCurrentRecordModified = 0;
    h->bUpdated = 0;
    markClosed(table);
    bool restored = false;
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        restored = static_cast<bool>(out.write(before.header.data(),
                                               static_cast<std::streamsize>(before.header.size())));
        if (restored && !before.tail.empty()) {
            out.seekp(static_cast<std::streamoff>(before.size - before.tail.size()));
            restored = static_cast<bool>(out.write(before.tail.data(), static_cast<std::streamsize>(before.tail.size())));
        }
    }
    std::error_code ec;
    fs::resize_file(file, before.size, ec);
    restored = restored && !ec;
    if (openFile(table, file, true) != kDbfOk)
        return kDbfOpenError;
    if (before.current > 1 && before.current <= table.recordCount)
        loadRecord(table, before.current);
    return restored ? kDbfOk : kDbfWriteError;
}

// Sort key of field 1: its number first; a text without a number (or "nan") sorts after every number, by
// text.
struct SortKey {
    bool numeric = false;
    double number = 0.0;
    std::string text;
    bool operator<(const SortKey& o) const
    {
        if (numeric != o.numeric)
            return numeric;
        if (numeric && number != o.number)
            return number < o.number;
        return text < o.text;
    }
};

} // namespace

DBF::DBF() = default;
DBF::DBF(std::string tablePath) : path(std::move(tablePath)) {}
DBF::~DBF() { markClosed(*this); }
int d_open(DBF& table)
{
    markClosed(table);
    if (table.path.empty())
        return kDbfOpenError;
    const fs::path file = ResolveStoredPath(table.path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return kDbfOpenError;
    return openFile(table, file, !table.openReadOnly);
}

int d_close(DBF& table)
{
    markClosed(table);
    return kDbfOk;
}

int d_getrec(DBF& table, int record)
{
    if (!connectionOf(table))
        return kDbfOpenError;
    if (record < 1 || record > table.recordCount)
        return kDbfNoRecord;
    return loadRecord(table, record);
}

int d_getfld(const DBF& table, int field, std::string& text)
{
    text.clear();
    const DbfConnection* c = connectionOf(table);
    if (!c)
        return kDbfOpenError;
    if (field < 1 || field > table.fieldCount)
        return kDbfNoField;
    const DBFHandle h = c->handle;
    text.assign(c->record, static_cast<std::size_t>(h->panFieldOffset[field - 1]),
                static_cast<std::size_t>(h->panFieldSize[field - 1]));
    std::replace(text.begin(), text.end(), '\0', ' ');
    return kDbfOk;
}

int d_putfld(DBF& table, int field, std::string_view text)
{
    DbfConnection* c = connectionOf(table);
    if (!c)
        return kDbfOpenError;
    if (field < 1 || field > table.fieldCount)
        return kDbfNoField;
    const DBFHandle h = c->handle;
    const std::size_t width = static_cast<std::size_t>(h->panFieldSize[field - 1]);
    const std::string_view cut = text.substr(0, std::min(text.size(), width));
    std::string cell(width, ' ');
    const char type = h->pachFieldType[field - 1];
    const bool rightAligned = type == 'N' || type == 'F';
    cell.replace(rightAligned ? width - cut.size() : 0, cut.size(), cut);
    c->record.replace(static_cast<std::size_t>(h->panFieldOffset[field - 1]), width, cell);
    return kDbfOk;
}

int d_putrec(DBF& table, int record)
{
    if (const int check = checkWritable(table); check != kDbfOk)
        return check;
    if (record < 1 || record > table.recordCount)
        return kDbfNoRecord;
    DbfConnection& c = *table.connection;
    if (!DBFWriteTuple(c.handle, record - 1, c.record.data()))
        return kDbfWriteError;
    DBFUpdateHeader(c.handle);
    table.recordNumber = record;
    return kDbfOk;
}

int d_addrec(DBF& table)
{
    if (const int check = checkWritable(table); check != kDbfOk)
        return check;
    DbfConnection& c = *table.connection;
    const fs::path file = c.file;
    std::error_code ec;
    AppendUndo before;
    before.size = fs::file_size(file, ec);
    before.current = table.recordNumber;
    {
        std::ifstream in(file, std::ios::binary);
        if (ec || !in.read(before.header.data(), static_cast<std::streamsize>(before.header.size())))
            return kDbfReadError;
        const DBFHandle h = c.handle;
        const std::uintmax_t recordsEnd =
            static_cast<std::uintmax_t>(h->nHeaderLength) + 1ULL * h->nRecords * h->nRecordLength;
        if (before.size > recordsEnd && before.size - recordsEnd <= 16) {
            before.tail.resize(before.size - recordsEnd);
            in.seekg(static_cast<std::streamoff>(recordsEnd));
            if (!in.read(before.tail.data(), static_cast<std::streamsize>(before.tail.size())))
                return kDbfReadError;
        }
    }
    std::string blank(static_cast<std::size_t>(c.handle->nRecordLength), ' ');
    const bool written = DBFWriteTuple(c.handle, table.recordCount, blank.data());
    if (written)
        DBFUpdateHeader(c.handle);
    if (!written || !layoutIsSound(c.handle, file)) {
        // A full disk: shapelib counts the new record in the header although its bytes were not written
        // (and may write a header it could not read back), so the table would no longer open.
        restoreBeforeAppend(table, before);
        return kDbfWriteError;
    }
    table.recordCount = c.handle->nRecords;
    table.recordNumber = table.recordCount;
    c.record = std::move(blank);
    c.appendUndo = before;
    return kDbfOk;
}

int d_undoadd(DBF& table)
{
    if (const int check = checkWritable(table); check != kDbfOk)
        return check;
    if (!table.connection->appendUndo)
        return kDbfNoRecord;
    const AppendUndo before = *table.connection->appendUndo;
    return restoreBeforeAppend(table, before);
}

int d_blank(DBF& table)
{
    DbfConnection* c = connectionOf(table);
    if (!c)
        return kDbfOpenError;
    std::fill(c->record.begin(), c->record.end(), ' ');
    return kDbfOk;
}

int d_delrec(DBF& table)
{
    if (const int check = checkWritable(table); check != kDbfOk)
        return check;
    if (table.recordNumber < 1 || table.recordNumber > table.recordCount)
        return kDbfNoRecord;
    const int removed = table.recordNumber;
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(table.recordCount));
    for (int i = 0; i < table.recordCount; ++i)
        if (i != removed - 1)
            order.push_back(i);
    return rewriteTable(table, order, std::min(removed, table.recordCount - 1));
}

int d_sorting(DBF& table)
{
    if (const int check = checkWritable(table); check != kDbfOk)
        return check;
    const DBFHandle h = table.connection->handle;
    const std::size_t keyOffset = static_cast<std::size_t>(h->panFieldOffset[0]);
    const std::size_t keyWidth = static_cast<std::size_t>(h->panFieldSize[0]);
    std::vector<SortKey> keys(static_cast<std::size_t>(table.recordCount));
    const int current = table.recordNumber;
    for (int i = 0; i < table.recordCount; ++i) {
        // Raw reads: the current record's buffer may hold edits that are not written yet.
        const char* tuple = DBFReadTuple(h, i);
        if (!tuple)
            return kDbfReadError;
        std::string text(tuple + keyOffset, keyWidth);
        TrimSpaces(text, 1);
        SortKey& key = keys[static_cast<std::size_t>(i)];
        const char* end = nullptr;
        key.number = ParseLeadingDouble(text.c_str(), &end);
        // A "nan" key compares with no number: ordered by it, the sort would have no defined result.
        key.numeric = end != text.c_str() && !std::isnan(key.number);
        key.text = text;
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });

    const auto moved = std::find(order.begin(), order.end(), current - 1);
    const int newCurrent = moved == order.end() ? current : static_cast<int>(moved - order.begin()) + 1;
    if (std::is_sorted(order.begin(), order.end()))   // already in order: leave the file alone
        return kDbfOk;
    return rewriteTable(table, order, newCurrent);
}

int d_copy(DBF& table, const std::string& targetPath)
{
    const DbfConnection* c = connectionOf(table);
    if (!c)
        return kDbfOpenError;
    std::vector<int> order(static_cast<std::size_t>(table.recordCount));
    std::iota(order.begin(), order.end(), 0);
    return writeRecords(c->handle, order, ResolveStoredPath(targetPath));
}

int d_stat(DBF& table, const std::string& listPath)
{
    const DbfConnection* c = connectionOf(table);
    if (!c)
        return kDbfOpenError;
    const DBFHandle h = c->handle;
    std::string text = "Table: " + c->file.string() + "\n";
    text += StringPrintf("Records: %d\nFields: %d\nRecord length: %d\n\n", table.recordCount, table.fieldCount,
                         h->nRecordLength);
    text += "Field  Name        Type  Width  Decimals\n";
    for (int i = 0; i < h->nFields; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, name, &width, &decimals);
        text += StringPrintf("%5d  %-10s  %c     %5d  %8d\n", i + 1, name, h->pachFieldType[i], width, decimals);
    }
    if (!WriteFileAtomically(ResolveStoredPath(listPath), text))
        return kDbfProtected;
    return table.fieldCount;
}

} // namespace zefo
