/*
 * Moves one nucleus between the isotope table's text fields and the strings a caller edits.
 * Reading fills an array indexed by field number, and rewriting puts chosen entries of such an
 * array back into the table's record buffer before that buffer goes to the file. Half-life cells
 * are checked and converted separately, so a caller runs that step before a rewrite, which checks
 * nothing itself. Appending and rewriting both work through the table's current record, and both
 * report failure in a message box as well as by returning false.
 */
#include "selection/IsotopeTableRecord.h"

#include "base/number_text.h"
#include "nucdata/isotope_database.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zefo {

namespace {

std::string withoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string withoutPadding(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool digitsAndPointsOnly(std::string_view text)
{
    // An empty text passes, and so does "1.2.3"; a sign, an exponent or an inner blank fails.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

std::string_view cut(std::string_view text, std::size_t limit) { return text.substr(0, std::min(text.size(), limit)); }

} // namespace

int HalfLifeUnitIndex(std::string_view text)
{
    const std::string unit = withoutBlanks(std::string(text));
    for (int i = 0; i < kHalfLifeUnitCount; ++i)
        if (unit == HalfLifeUnitTable[i].name)
            return i;
    return kUnitUnknown;
}

IsotopeRecordTexts ReadIsotopeRecord(const DBF& table)
{
    IsotopeRecordTexts texts;
    for (int field = 1; field <= kIsotopeFieldCount; ++field) {
        std::string text;
        d_getfld(table, field, text);
        texts[static_cast<std::size_t>(field)] = std::move(text);
    }
    // The unit is field 14, behind field 13 whose blanks depend on it, so all fields are read
    // before any is trimmed.
    const bool isPrivate = HalfLifeUnitIndex(texts[kFieldUnit]) == kUnitPrivate;
    for (int field = 1; field <= kIsotopeFieldCount; ++field) {
        std::string& text = texts[static_cast<std::size_t>(field)];
        // With a private unit "*a b  " becomes "*a b"; with any other unit "1 2 " becomes "12".
        const bool keepsInnerBlanks = isPrivate && (field == kFieldHalfLife || field == kFieldHalfLifeError);
        text = keepsInnerBlanks ? withoutPadding(std::move(text)) : withoutBlanks(std::move(text));
    }
    return texts;
}

Result<HalfLifeFieldTexts> HalfLifeFieldsFor(int unit, std::string_view valueCell, std::string_view errorCell,
                                            std::string_view errorAsRead)
{
    using R = Result<HalfLifeFieldTexts>;
    const std::string_view value = cut(valueCell, kCellTextLimit);
    const std::string_view error = cut(errorCell, kCellTextLimit);
    // Handled before the digit checks because private cells hold free text. A 13-character cell
    // loses its last character here: "*" plus 12 makes 13 again.
    if (unit == kUnitPrivate) {
        // A private text is stored behind a "*" marker.
        const auto marked = [](std::string_view text) {
            std::string stored(1, '*');
            stored.append(cut(text, kPrivateTextLimit));
            return stored;
        };
        return R::success({marked(value), marked(error)});
    }
    // The typed cells are ignored for these two units, so their contents cannot cause a refusal.
    if (unit == kUnitUnbound || unit == kUnitUnknown)
        return R::success({"*", std::string(errorAsRead)});
    if (!digitsAndPointsOnly(value))
        return R::failure(1, "T_1/2 cell contains wrong symbols!");
    if (!digitsAndPointsOnly(error))
        return R::failure(2, "dT_1/2 cell contains wrong symbols!");
    if (unit == kUnitStable) {
        const std::string text(value);
        const double abundance = ParseLeadingDouble(text.c_str());
        // "100" is accepted, while "0" and "100.5" are refused.
        if (!(abundance > 0.0 && abundance <= 100.0))
            return R::failure(3, "Abunndance should be\nmore than 0, and less\nor equal 100%");
    }
    return R::success({std::string(value), std::string(error)});
}

bool AppendIsotopeRecord(DBF& table, int Z, int N, std::string_view symbol, PutRecord put)
{
    const auto fail = [] {
        MessageBox("Error!", "Write a record to file!", MB_ICONSTOP);
        return false;
    };
    if (d_addrec(table) != kDbfOk)
        return fail();
    d_blank(table);
    // Z 92 and N 146 give key 92146 and A 238. Keys stay unique only while N is below 1000.
    d_putfld(table, kFieldKey, std::to_string(Z * 1000 + N));
    d_putfld(table, kFieldA, std::to_string(Z + N));
    d_putfld(table, kFieldSymbol, cut(symbol, 2));
    d_putfld(table, kFieldZ, std::to_string(Z));
    d_putfld(table, kFieldHalfLife, "0");
    d_putfld(table, kFieldUnit, HalfLifeUnitTable[kUnitKiloYear].name);
    for (int field = kFieldMassExcess; field <= kIsotopeFieldCount; ++field)
        if (field != kFieldHalfLife && field != kFieldUnit)
            d_putfld(table, field, "*");
    // A record left half-written at the end would break the table's order: it is taken back.
    if (put(table, table.recordNumber) != kDbfOk || d_sorting(table) != kDbfOk) {
        // Reached when either step fails; a failed write skips the sort.
        d_undoadd(table);
        return fail();
    }
    return true;
}

bool RewriteIsotopeRecord(DBF& table, const IsotopeRecordTexts& texts)
{
    // The key is not among these fields, so the sorted order holds and no new sort is needed.
    for (int field : kRewrittenFields)
        d_putfld(table, field, texts[static_cast<std::size_t>(field)]);
    const int record = table.recordNumber;
    if (d_putrec(table, record) == kDbfOk)
        return true;
    d_getrec(table, record);
    MessageBox("Error!", "Writing to file..", MB_ICONSTOP);
    return false;
}

Result<std::string> WriteIsotopeFieldList(DBF& table, const std::string& userFolder)
{
    return WriteTableFieldList(table, userFolder, kFieldListFileName);
}

Result<std::string> WriteTableFieldList(DBF& table, const std::string& folder, const std::string& fileName)
{
    std::string path = folder;
    // An empty folder gets no slash, which keeps the path relative instead of pointing at the
    // root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += fileName;
    if (d_stat(table, path) < 0)
        return Result<std::string>::failure(1, "The list of the table's fields could not be written to\n" + path);
    return Result<std::string>::success(path);
}

} // namespace zefo
