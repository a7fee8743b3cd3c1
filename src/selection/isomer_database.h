#pragma once
// The isomer table: one record per isomeric gamma ray, 21 text fields, sorted by the key
// A * 1000000 + Z * 10000 + E (E the gamma energy in whole keV):
//   1 key, 2 A, 3 Z, then eleven columns, each a value field, some followed by an error field:
//   4/5 gamma energy (keV), 6/7 isomeric ratio (%), 8/9 half-life (us), 10/11 level energy (keV), 12 J pi,
//   13/14 I gamma (%), 15 M gamma, 16/17 mixing ratio, 18/19 conversion coefficient, 20 data source,
//   21 user name.
#include <array>
#include <string>

namespace zefo {

struct NuclearData;
struct s_paths;

constexpr int kIsomerFieldCount = 21;
constexpr int kIsomerColumns = 11;
constexpr int kIsomerSourceColumn = 9, kIsomerUserColumn = 10;
// The gamma energy must stay below this (keV): the key holds it in four digits.
constexpr int kIsomerGammaLimit_keV = 10000;

// One data column: whether an error field follows its value field, the character set of its cell and the
// text of a new record's value field.
struct s_isomer_field {
    int hasError;
    int reserved;
    const char* validator;
    const char* defaultText;
};

// The eleven columns in field order.
const std::array<s_isomer_field, kIsomerColumns>& InitIsomerFieldTable();

// (Re)opens the isomer table of the path record (a relative name is taken in the program's "bin" folder):
// an open failure is shown as the path under the caption "Isomer database error! [code=%d]", a table
// without 21 fields as "Wrong database structure!" (and it is closed again). The isomeric states of the
// stored fragments are rebuilt in every case. The d_open result, or 1 for a wrong structure.
int OpenIsomerDatabase(NuclearData& data, const s_paths& paths);

} // namespace zefo
