#pragma once
// One record of the isotope table as the isotope database dialog reads and writes it: 22 text fields
// per nucleus (numbered from 1), sorted by the key Z * 1000 + N. Values are texts in MeV as typed, "*"
// marks an unknown value.
//
//   1 key, 2 A, 3 symbol, 4 Z, 5 mass excess, 6 binding energy, 7 beta-decay Q, 8 S2n, 9 S2p, 10 Q alpha,
//   11 S1n, 12 S1p, 13 half-life (abundance in % for "stable", "*"+text for "private"), 14 its unit,
//   15 its error (a comment for "private"), 16 error of 5 and 6, 17 error of 7, 18..22 errors of 8..12.
//
// Appending fills fields 1 to 4 and leaves the values unknown; rewriting replaces every field but the
// identity (1 to 4) and the beta-decay energy with its error (7, 17), which the table keeps as published.
#include "base/result.h"
#include "platform/DBF.h"

#include <array>
#include <string>
#include <string_view>

namespace zefo {

constexpr int kIsotopeFieldCount = 22;
enum IsotopeField : int {
    kFieldKey = 1, kFieldA = 2, kFieldSymbol = 3, kFieldZ = 4,
    kFieldMassExcess = 5, kFieldBinding = 6, kFieldBetaQ = 7, kFieldS2n = 8, kFieldS2p = 9,
    kFieldQAlpha = 10, kFieldS1n = 11, kFieldS1p = 12,
    kFieldHalfLife = 13, kFieldUnit = 14, kFieldHalfLifeError = 15,
    kFieldMassError = 16, kFieldBetaQError = 17, kFieldS2nError = 18, kFieldS2pError = 19,
    kFieldQAlphaError = 20, kFieldS1nError = 21, kFieldS1pError = 22,
};

// Indices of the half-life unit list (nucdata HalfLifeUnitTable) that are words rather than time units.
constexpr int kUnitKiloYear = 13, kUnitStable = 18, kUnitUnbound = 19, kUnitUnknown = 20, kUnitPrivate = 21;
// The dialog reads at most this many characters of a cell.
constexpr std::size_t kCellTextLimit = 13;
// What a private text may hold after its leading "*".
constexpr std::size_t kPrivateTextLimit = 12;

// The index of a unit text among the 22 unit names: blanks removed, matched exactly (letter case
// counts); kUnitUnknown when none matches.
int HalfLifeUnitIndex(std::string_view text);

// The fields of a record, [0] unused. Every field has its blanks removed, except fields 13 and 15 of a
// private entry, which lose only the padding after them and keep their inner blanks.
using IsotopeRecordTexts = std::array<std::string, kIsotopeFieldCount + 1>;
IsotopeRecordTexts ReadIsotopeRecord(const DBF& table);

// Fields 13 and 15 as they are written for a unit.
struct HalfLifeFieldTexts {
    std::string value;   // field 13
    std::string error;   // field 15
};

// What the half-life cells become for unit (0..21), or why they are refused (the message text, with the
// caption "Check abundance cell!" in the error's message box). Cells are cut to 13 characters first.
//   0..18: digits and "." only; "stable" (18) also needs an abundance above 0 and at most 100 (%);
//   19, 20: "*", the error as it was read (errorAsRead);
//   21: "*" followed by up to 12 characters of each cell.
Result<HalfLifeFieldTexts> HalfLifeFieldsFor(int unit, std::string_view valueCell, std::string_view errorCell,
                                            std::string_view errorAsRead);
constexpr const char* kCheckCellsCaption = "Check abundance cell!";

// Writes the record of the nucleus at the end of the table and re-sorts it: key, A, symbol and Z, half-life
// "0" in "ky", "*" in every value and error field. The record writer is d_putrec (a test may give
// another). On any failure "Write a record to file!" is shown and the appended record is taken back, so
// the table file is as it was. True when the record is in the sorted table.
using PutRecord = int (*)(DBF& table, int record);
bool AppendIsotopeRecord(DBF& table, int Z, int N, std::string_view symbol, PutRecord put = d_putrec);

// Rewrites the current record from the texts of the fields 5, 6, 8..16 and 18..22 (the other entries of
// texts are not read). On failure "Writing to file.." is shown and the record is read again from the file,
// so the buffer holds what the file holds.
bool RewriteIsotopeRecord(DBF& table, const IsotopeRecordTexts& texts);
// The fields a rewrite replaces.
constexpr std::array<int, 16> kRewrittenFields = {5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22};

// Writes the description of the table's fields to "zefodbf.lst" in the user's folder (the program folder
// may be read-only) and returns that file's path; failure with a message naming the file.
Result<std::string> WriteIsotopeFieldList(DBF& table, const std::string& userFolder);
// The same for any table and list file name.
Result<std::string> WriteTableFieldList(DBF& table, const std::string& folder, const std::string& fileName);
constexpr const char* kFieldListFileName = "zefodbf.lst";

} // namespace zefo
