#pragma once
// Lookups in the installation's isotope and isomer dBase tables (the global tables of the state): record
// positioning by key, one nuclear value of a nucleus as a number, and its half-life from the half-life
// number and unit fields. Half-lives are in seconds; 1e20 stands for stable, -777 for unknown.
//
// Isotope-table fields (1-based, all text): 1 key Z*1000+N, 2 A, 4 Z, 5 mass excess, 6 binding energy,
// 7 beta-decay Q, 8 S2n, 9 S2p, 10 Q-alpha, 11 Sn, 12 Sp (MeV), 13 half-life number or a note, 14 its
// unit, 15 its error; 16..22 the errors of fields 5 (and 6), 7, 8, 9, 10, 11, 12. The records are sorted by
// ascending key. Isomer table: field 1 holds the key A*1000000 + Z*10000 + k, k numbering the states of a
// nucleus, sorted likewise.
#include "base/missing_value.h"

#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class Celement;
struct NuclearData;

// One unit of the half-life unit field and its factor to seconds (0 for the words "stable", "unbound",
// "unknown" and "private").
struct HalfLifeUnit {
    const char* name;
    double factor;
};
constexpr int kHalfLifeUnitCount = 22;
extern const HalfLifeUnit HalfLifeUnitTable[kHalfLifeUnitCount];

// The number a table text holds; -777 for a text that starts with '*' or "Absent!" (unknown) and for a
// text without a number (a blank cell is no value of 0).
double DatabaseNumber(std::string_view text);

// Makes the isotope table's record of the nucleus current, starting from the current record and halving
// the step, so neighbouring lookups read few records. False for Z >= 130, for a nucleus the table lacks,
// when a record cannot be read and when no table is open. Every lookup here reads the tables of data; the
// forms without it read those of the nuclear data in force.
bool FindIsotopeRecord(NuclearData& data, const Celement& nucleus);

// The text of a field (1-based) of the isotope table's current record as the table holds it, blanks
// included; empty when no table is open or the field does not exist. FindIsotopeRecord picks the record.
std::string IsotopeRecordField(NuclearData& data, int field);

// Value kinds of DatabaseValue (those of NuclearProperty that the table holds directly).
// kind: 0 Sn, 1 S2n, 2 Sp, 3 S2p, 4 Q-alpha, 5 and 6 the beta-decay Q field, 7 the half-life, 8 mass excess,
// 9 binding energy, 10 binding energy per nucleon. -777 (error -777) for an absent nucleus, an unknown value
// or another kind.
double DatabaseValue(NuclearData& data, const Celement& nucleus, int kind, double& error);

// What the isotope table says of a nucleus's half-life.
struct HalfLifeLookup {
    double halfLife_s = kMissingValue;
    double error_s = kMissingValue;
    double abundance = kMissingValue;   // natural abundance (%) of a stable nucleus
    bool note = false;                  // the entry holds a note text in place of a number
    std::string noteText;               // that text from its second character
};

// The half-life (s) of the nucleus from fields 13..15, and its error. "stable" gives 1e20 with the field's
// number as the abundance; "private" gives -777 with the note. Other words, unknown units, a zero number
// and an absent nucleus give -777.
HalfLifeLookup LookUpHalfLife(NuclearData& data, const Celement& nucleus);
// The same as a half-life with its error; note (when given) receives the note text of a "private" entry.
double HalfLifeFromDatabase(NuclearData& data, const Celement& nucleus, double& error, std::string* note);

// The half-life in the largest unit of the table not above it: the unit's name, with the number in value.
// Below 1e-21 s: -776 in "ys"; 1e20 s or more: -777 in "stable".
const char* HalfLifeInUnits(double seconds, double& value);

// Number of isomer-table records of the nucleus, the table positioned on record number state (1-based
// among them). state -777 asks for the record that was current before the call when it is one of them, else
// the first; a state outside 1..count becomes 1. -1 when the table holds no record of the nucleus (or no
// table is open), -7 when a record cannot be read.
int FindIsomerRecords(NuclearData& data, const Celement& nucleus, int& state);

// The nuclei (Z x 1000 + N, ascending, each once) that the isomer table holds records of, read in one pass;
// the table's current record is kept. Empty without a table.
std::vector<int> IsomerTableNuclei(NuclearData& data);

} // namespace zefo
