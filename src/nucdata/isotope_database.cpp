#include "nucdata/isotope_database.h"

#include "nucdata/Celement.h"
#include "base/number_text.h"
#include "platform/DBF.h"
#include "nucdata/NuclearData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zefo {

const HalfLifeUnit HalfLifeUnitTable[kHalfLifeUnitCount] = {
    {"ys", 1e-24},     {"zs", 1e-21},  {"as", 1e-18},     {"fs", 1e-15},     {"ps", 1e-12},
    {"ns", 1e-9},      {"us", 1e-6},   {"ms", 0.001},     {"sec", 1.0},      {"m", 60.0},
    {"h", 3600.0},     {"d", 86400.0}, {"y", 31540000.0}, {"ky", 3.154e10},  {"My", 3.154e13},
    {"Gy", 3.154e16},  {"Ty", 3.154e19}, {"Py", 3.154e22}, {"stable", 0.0}, {"unbound", 0.0},
    {"unknown", 0.0},  {"private", 0.0},
};

namespace {

constexpr double kStable_s = 1e20;

constexpr int kFieldKey = 1;
constexpr int kFieldHalfLife = 13;
constexpr int kFieldHalfLifeUnit = 14;
constexpr int kFieldHalfLifeError = 15;
constexpr int kUnitStable = 18;
constexpr int kUnitPrivate = 21;

// Value and error fields of DatabaseValue's kinds 0..10 (kind 7, the half-life, reads fields 13..15).
constexpr int kValueField[11] = {11, 8, 12, 9, 10, 7, 7, 0, 5, 6, 6};
constexpr int kErrorField[11] = {21, 18, 22, 19, 20, 17, 17, 0, 16, 16, 16};

std::string fieldText(const DBF& table, int field)
{
    std::string text;
    d_getfld(table, field, text);
    return text;
}

// The key of the current record; buffer is reused so that a search allocates once.
long keyOf(const DBF& table, std::string& buffer)
{
    d_getfld(table, kFieldKey, buffer);
    return ParseLeadingLong(buffer.c_str());
}

// Whether the loaded isomer record belongs to the nucleus by its A (field 2) and Z (field 3); a record
// without them (an older table) is taken by its key alone.
bool isomerRecordOf(const DBF& table, const Celement& nucleus, std::string& buffer)
{
    const auto matches = [&](int field, int value) {
        d_getfld(table, field, buffer);
        const char* end = nullptr;
        const long number = ParseLeadingLong(buffer.c_str(), &end);
        return end == buffer.c_str() || number == value;
    };
    return matches(2, nucleus.GetA()) && matches(3, nucleus.GetZ());
}

int powerOfTwoNotBelow(int e)
{
    int f = 1;
    while (f < e)
        f *= 2;
    return f;
}

DBF* openTable(DBF* table) { return table && table->open && table->recordCount > 0 ? table : nullptr; }

// Makes a valid record current (the first when none is): its number, or 0 when it cannot be read.
int currentRecord(DBF& table)
{
    if (table.recordNumber >= 1 && table.recordNumber <= table.recordCount)
        return table.recordNumber;
    return d_getrec(table, 1) == kDbfOk ? 1 : 0;
}

} // namespace

double DatabaseNumber(std::string_view text)
{
    std::string copy(text);
    TrimSpaces(copy, 1);
    if (copy.empty() || copy[0] == '*' || copy.rfind("Absent!", 0) == 0)
        return kMissingValue;
    const char* end = nullptr;
    const double value = ParseLeadingDouble(copy.c_str(), &end);
    return end == copy.c_str() ? kMissingValue : value;
}

bool FindIsotopeRecord(NuclearData& data, const Celement& nucleus)
{
    DBF* table = openTable(data.isotopeTable.get());
    if (!table || nucleus.GetZ() >= 130)
        return false;
    int current = currentRecord(*table);
    if (current == 0)
        return false;
    const int count = table->recordCount;
    const long key = nucleus.GetCode();
    std::string buffer;
    long currentKey = keyOf(*table, buffer);
    if (currentKey == key)
        return true;
    int d = key < currentKey ? -1 : 1;
    int f = powerOfTwoNotBelow(d < 0 ? (current + 1) / 2 : (count - current + 1) / 2);
    while (f > 0) {
        current = std::clamp(current + f * d, 1, count);
        if (d_getrec(*table, current) != kDbfOk)
            return false;
        currentKey = keyOf(*table, buffer);
        if (currentKey == key)
            return true;
        d = key < currentKey ? -1 : 1;
        f /= 2;
    }
    return false;
}

std::string IsotopeRecordField(NuclearData& data, int field)
{
    const DBF* table = openTable(data.isotopeTable.get());
    std::string text;
    if (table && d_getfld(*table, field, text) != kDbfOk)
        text.clear();
    return text;
}

double DatabaseValue(NuclearData& data, const Celement& nucleus, int kind, double& error)
{
    error = kMissingValue;
    if (kind < 0 || kind > 10)
        return kMissingValue;
    if (kind == 7)
        return HalfLifeFromDatabase(data, nucleus, error, nullptr);
    if (!FindIsotopeRecord(data, nucleus))
        return kMissingValue;
    const DBF& table = *data.isotopeTable;
    double value = DatabaseNumber(fieldText(table, kValueField[kind]));
    if (value == kMissingValue)
        return kMissingValue;
    error = DatabaseNumber(fieldText(table, kErrorField[kind]));
    if (kind == 10) {
        const double A = nucleus.GetAValue();
        value /= A;
        if (error != kMissingValue)
            error /= A;
    }
    return value;
}

HalfLifeLookup LookUpHalfLife(NuclearData& data, const Celement& nucleus)
{
    HalfLifeLookup found;
    if (!FindIsotopeRecord(data, nucleus))
        return found;
    const DBF& table = *data.isotopeTable;
    std::string number = fieldText(table, kFieldHalfLife);
    std::string unit = fieldText(table, kFieldHalfLifeUnit);
    TrimSpaces(unit, 1);
    int index = kHalfLifeUnitCount;
    for (int i = 0; i < kHalfLifeUnitCount; ++i)
        if (CompareStrings(unit, HalfLifeUnitTable[i].name) == 0) {
            index = i;
            break;
        }
    if (index == kUnitPrivate) {
        found.note = true;
        TrimSpaces(number, 0);
        found.noteText = number.size() > 1 ? number.substr(1) : std::string();
        return found;
    }
    const double value = DatabaseNumber(number);
    if (index == kUnitStable) {
        // A stable entry's number is the natural abundance; a negative one is no abundance.
        if (value == kMissingValue || value >= 0.0) {
            found.abundance = value;
            found.halfLife_s = kStable_s;
        }
        return found;
    }
    if (index > kUnitStable || value == kMissingValue || value == 0.0)
        return found;
    const double factor = HalfLifeUnitTable[index].factor;
    const double e = DatabaseNumber(fieldText(table, kFieldHalfLifeError));
    if (e != kMissingValue)
        found.error_s = e * factor;
    found.halfLife_s = value * factor;
    return found;
}

double HalfLifeFromDatabase(NuclearData& data, const Celement& nucleus, double& error, std::string* note)
{
    HalfLifeLookup found = LookUpHalfLife(data, nucleus);
    error = found.error_s;
    if (note && found.note)
        *note = std::move(found.noteText);
    return found.halfLife_s;
}

const char* HalfLifeInUnits(double seconds, double& value)
{
    if (seconds < 1e-21) {
        value = -776.0;
        return HalfLifeUnitTable[0].name;
    }
    if (seconds >= kStable_s) {
        value = kMissingValue;
        return HalfLifeUnitTable[kUnitStable].name;
    }
    int i = 1;
    while (i <= 17 && HalfLifeUnitTable[i].factor <= seconds)
        ++i;
    value = seconds / HalfLifeUnitTable[i - 1].factor;
    return HalfLifeUnitTable[i - 1].name;
}

int FindIsomerRecords(NuclearData& data, const Celement& nucleus, int& state)
{
    DBF* table = openTable(data.isomerTable.get());
    if (!table)
        return -1;
    const long base = nucleus.GetA() * 1000000L + nucleus.GetZ() * 10000L;
    const long lo = base - 1;
    const long hi = base + 9999;
    int current = currentRecord(*table);
    if (current == 0)
        return -7;
    const int remembered = current;
    const int count = table->recordCount;

    // Search for the boundary after lo without stopping early, remembering the last probe on each side.
    int lastAbove = 0;
    int lastAtOrBelow = 0;
    std::string buffer;
    long key = keyOf(*table, buffer);
    const auto note = [&](int record, long k) { (k > lo ? lastAbove : lastAtOrBelow) = record; };
    note(current, key);
    int d = lo < key ? -1 : 1;
    int f = 2 * powerOfTwoNotBelow(d < 0 ? (current + 1) / 2 : (count - current + 1) / 2);
    while (f > 0) {
        current = std::clamp(current + f * d, 1, count);
        if (d_getrec(*table, current) != kDbfOk)
            return -7;
        key = keyOf(*table, buffer);
        note(current, key);
        d = lo < key ? -1 : 1;
        f /= 2;
    }
    if (lastAbove == 0)
        return -1;

    const int first = std::min(lastAtOrBelow + 1, lastAbove);
    // Keys of Z >= 100 run into the next mass number (254No has the keys of 255 with Z = 2): a record
    // counts only when its A and Z fields, where it has them, are the nucleus's too.
    std::vector<int> records;
    int rememberedPlace = 0;
    for (int record = first; record <= count; ++record) {
        if (d_getrec(*table, record) != kDbfOk)
            return -7;
        key = keyOf(*table, buffer);
        if (key <= lo || key > hi)
            break;
        if (!isomerRecordOf(*table, nucleus, buffer))
            continue;
        records.push_back(record);
        if (record == remembered)
            rememberedPlace = static_cast<int>(records.size());
    }
    const int found = static_cast<int>(records.size());
    if (found == 0)
        return -1;
    if (state == -777)
        state = rememberedPlace;
    if (state < 1 || state > found)
        state = 1;
    if (d_getrec(*table, records[static_cast<std::size_t>(state - 1)]) != kDbfOk)
        return -7;
    return found;
}

std::vector<int> IsomerTableNuclei(NuclearData& data)
{
    std::vector<int> codes;
    DBF* table = openTable(data.isomerTable.get());
    if (!table)
        return codes;
    const int remembered = currentRecord(*table);
    std::string buffer;
    for (int record = 1; record <= table->recordCount; ++record) {
        if (d_getrec(*table, record) != kDbfOk)
            break;
        const long key = keyOf(*table, buffer);
        long A = key / 1000000L, Z = (key / 10000L) % 100L;
        // Z of 100 and more carries into the millions: a light Z under a heavy A is such a nucleus.
        if (Z < 20 && A > 200) {
            Z += 100;
            A -= 1;
        }
        if (A > 0 && Z >= 0 && A >= Z)
            codes.push_back(static_cast<int>(Z * 1000 + (A - Z)));
    }
    if (remembered > 0)
        d_getrec(*table, remembered);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

} // namespace zefo
