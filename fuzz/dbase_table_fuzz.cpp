// dBase tables (the isotope and isomer databases, a user's table): open, read every field, copy, and edit
// as the database dialogs do (sort, delete, append, write a field); after each change the table opens
// again with the records it should hold.
#include "fuzz_support.h"

#include "platform/DBF.h"

#include <string>
#include <vector>

using namespace zefo;

namespace {

// Every field of every record, as the layer reads them.
std::vector<std::string> contents(DBF& table)
{
    std::vector<std::string> cells;
    std::string text;
    for (int record = 1; record <= table.recordCount; ++record) {
        if (d_getrec(table, record) != kDbfOk)
            break;
        for (int field = 1; field <= table.fieldCount; ++field) {
            d_getfld(table, field, text);
            cells.push_back(text);
        }
    }
    return cells;
}

void requireOpens(const std::filesystem::path& file, int records, const char* what)
{
    DBF again(file.string());
    fuzz::Require(d_open(again) == kDbfOk && again.recordCount == records, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.dbf", data, size);
    DBF table(in.string());
    if (d_open(table) != kDbfOk)
        return 0;
    const std::vector<std::string> cells = contents(table);

    const auto copy = fuzz::Scratch() / "copy.dbf";
    if (d_copy(table, copy.string()) == kDbfOk) {
        DBF copied(copy.string());
        fuzz::Require(d_open(copied) == kDbfOk, "dBase: a copy that does not open");
        fuzz::Require(contents(copied) == cells, "dBase: a copy that differs");
    }
    d_stat(table, (fuzz::Scratch() / "fields.txt").string());

    const int records = table.recordCount;
    if (d_sorting(table) == kDbfOk)
        requireOpens(in, records, "dBase: a sorted table that does not open");
    if (records > 0 && d_getrec(table, (records + 1) / 2) == kDbfOk && d_delrec(table) == kDbfOk)
        requireOpens(in, records - 1, "dBase: a table that does not open after a delete");
    if (table.open && d_addrec(table) == kDbfOk) {
        d_putfld(table, 1, "92238");
        fuzz::Require(d_putrec(table, table.recordNumber) == kDbfOk, "dBase: an appended record not written");
        requireOpens(in, table.recordCount, "dBase: a table that does not open after an append");
    }
    d_close(table);
    return 0;
}
