#pragma once
// dBase tables (the isotope and isomer databases): a table record DBF and the d_* calls that open a table,
// make a record current, read and write its fields as text, append, delete and re-sort records. Fields
// and records are numbered from 1. Every call returns 0 on success and a negative code on failure.
//
// The layer reads and writes whole raw records, so a field's text comes back exactly as the file holds it:
// blank-padded to the field width (callers trim). Records are never marked deleted: deleting and sorting
// rewrite the table into a new file in the same folder that replaces the old one by a rename, so a failure
// leaves the table as it was.
#include <memory>
#include <string>
#include <string_view>

namespace zefo {

constexpr int kDbfOk = 0;
constexpr int kDbfProtected = -1;    // the table is open for reading only, or its folder takes no new file
constexpr int kDbfRemoveError = -2;  // (the old file is replaced by one rename: no separate removal can fail)
constexpr int kDbfRenameError = -3;  // the rewritten table could not replace the old file (which is kept)
constexpr int kDbfOpenError = -4;    // missing, unreadable or not a dBase file; or the table is not open
constexpr int kDbfNoRecord = -5;     // record number outside 1..record count
constexpr int kDbfNoField = -6;      // field number outside 1..field count
constexpr int kDbfWriteError = -7;   // the record could not be written
constexpr int kDbfReadError = -8;    // the record could not be read

constexpr int kDbfReadWrite = 2;     // access mode of a table open for reading and writing

struct DbfConnection;   // the open file and the current record's bytes

struct DBF {
    DBF();
    explicit DBF(std::string tablePath);
    ~DBF();   // closes the table
    DBF(const DBF&) = delete;
    DBF& operator=(const DBF&) = delete;

    std::string path;            // the table file, set before d_open; stored forms ("bin\\ZEFO2016.DBF") work
    bool openReadOnly = false;   // set before d_open to open the table for reading only

    // Filled by the calls.
    int recordNumber = 0;        // the current record, 1-based; 0 when the table has none
    int open = 0;                // nonzero while the table is open
    int fieldCount = 0;
    int recordCount = 0;
    int accessMode = 0;          // kDbfReadWrite, or 0 for read only

    std::unique_ptr<DbfConnection> connection;
};

// Opens the table named by path (closing it first when open) and makes record 1 current. The table is
// opened for writing when the file allows it and openReadOnly is not set, else for reading only.
// kDbfOpenError when the file is missing or is not a dBase table.
int d_open(DBF& table);
int d_close(DBF& table);   // the open flag becomes 0

int d_getrec(DBF& table, int record);   // loads the record into the table's buffer and makes it current
// The field's text of the buffer, blank-padded to the field width. Empty text on failure.
int d_getfld(const DBF& table, int field, std::string& text);
// Sets the field in the buffer: cut to the field width, padded with blanks (numeric fields right-aligned).
int d_putfld(DBF& table, int field, std::string_view text);
int d_putrec(DBF& table, int record);   // writes the buffer to that record; it becomes current
int d_addrec(DBF& table);               // appends a blank record, which becomes current and the buffer
// Takes back the record the last d_addrec appended: the file gets its header and size of before the
// append again (byte for byte) and the record current then is current again. kDbfNoRecord when nothing
// was appended since the table was opened or last rewritten (deleting and sorting rewrite it).
int d_undoadd(DBF& table);
int d_blank(DBF& table);                // every field of the buffer to blanks
int d_delrec(DBF& table);               // deletes the current record; the next one takes its number
int d_sorting(DBF& table);              // re-sorts by field 1 (by number); the current record is followed
int d_copy(DBF& table, const std::string& targetPath);   // writes the whole table to a new file
// Writes a text description of the table's fields to a file; the field count, or a negative code.
int d_stat(DBF& table, const std::string& listPath);

} // namespace zefo
