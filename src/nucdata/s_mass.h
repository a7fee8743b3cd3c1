#pragma once
// The one holder of nuclear masses: the table every ordinary lookup reads (the table in use), the table
// filled from the isotope database, the user's table kept in a text file, and the three-part choice
// (source, table index, formula index) that says where the table in use comes from.
#include "base/in_force_mark.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zefo {

class Celement;
struct NuclearData;
class s_me_table;
struct s_paths;

// The choice code a * 10000 + b * 100 + c; also the mass source code of the property routines.
constexpr int MassTableCode(int a, int b, int c) { return a * 10000 + b * 100 + c; }

// Names of the table choices and of the formulas, as the mass dialogs list them.
extern const char* const kMassTableNames[2];
extern const char* const kMassFormulaNames[3];

class s_mass {
public:
    // source: 0 a table, nonzero a formula; tableIndex: 0 the database table, nonzero the user table;
    // formulaIndex 0..2. Resolves the user table's file from the [Mechanism] MassExcessFile setting against
    // the work folder's "bin" folder (KeepMassExcessFileRelative of options/s_paths.h then makes the
    // setting relative to that folder). Creates the
    // three (empty) tables; LoadDatabaseTable and BuildCurrentTable fill them. data is the nuclear data the
    // holder serves (not owned; null: none): its isotope table fills the database table, and before its
    // start-up stage 2 the mass number stands in for every mass.
    s_mass(const s_paths& paths, const NuclearData* data, int source, int tableIndex, int formulaIndex);
    // The same for the paths and nuclear data in force.
    ZEFO_IN_FORCE s_mass(int source, int tableIndex, int formulaIndex);
    ~s_mass();
    s_mass(const s_mass&) = delete;
    s_mass& operator=(const s_mass&) = delete;

    // A holder of the same choice with copies of the three tables as they stand, serving data (the status
    // lookup is not copied: it belongs to the nuclear data served). Each worker session of a parallel run
    // takes one from the holder one loading made, so that its lookups fill gaps as that of a session which
    // loaded the tables itself would.
    std::unique_ptr<s_mass> CopyServing(const NuclearData* data) const;

    int Code() const { return MassTableCode(m_source, m_tableIndex, m_formulaIndex); }
    bool IsCode(int a, int b, int c) const { return Code() == MassTableCode(a, b, c); }
    static int Value(const s_mass& record) { return record.Code(); }
    int GetMassSource() const { return m_source; }
    int GetTableIndex() const { return m_tableIndex; }
    int GetFormulaIndex() const { return m_formulaIndex; }

    // Stores the parts, reloads the database and user tables and rebuilds the table in use. True.
    bool SetParts(int a, int b, int c);
    // Stores a pending choice; a part of -1 keeps that part of the pending code. Returns the pending code.
    int SetCode(int a, int b, int c);
    int PendingCode() const { return m_pendingCode; }
    // Applies the pending choice: false when it equals the current one. Reloads the database and user
    // tables only when the formula changed (their extrapolations depend on it); always rebuilds.
    bool ApplyPendingCode();

    // type 1 the database table, 2 the user table, anything else the table in use.
    double TableMassExcess(int A, int Z, double& error, int type);
    double TableMassExcessOf(const Celement& nucleus, double& error, int type);
    int TableFlag(int A, int Z, int type) const;
    int TableFlagOf(const Celement& nucleus, int type) const;

    // Mass excess from the source a mass source code names, reading this holder's tables.
    double MassExcessByCode(double A, double Z, double& error, int code);

    // An entry of the user table (value -777 removes a user value: the gap is extrapolated, flag 0).
    void SetTableEntry(int A, int Z, double value, double error, int flag);
    // Writes the flagged entries of the user table to its file; when the user table is in use, copies it
    // into the table in use. The write result (the file is replaced only by a complete text); the calling
    // dialog tells the user about a failure.
    [[nodiscard]] bool SaveExternalTable();

    // Fills the database table from the isotope dBase table, then reads the user table from its file, or,
    // when there is none, makes it from the database table and writes the file (a failure is shown to the
    // user through the message hook).
    void LoadDatabaseTable();
    // Rebuilds the table in use from the chosen table or, for a formula, for every nucleus that the status
    // lookup calls existing.
    void BuildCurrentTable();

    // The isotope status (Z, N) -> code (> 0 for an existing nucleus) that a formula choice fills the table
    // in use for. Without one the formula values are computed on each nucleus's first lookup instead.
    void setStatusLookup(std::function<int(int Z, int N)> statusAt) { m_statusAt = std::move(statusAt); }

    // False while the nuclear data it serves has not reached start-up stage 2 (the isotope grids).
    bool massesAvailable() const;

    // The gaps of its tables filled on their first lookup so far (s_me_table::MassExcess). Such a fill
    // changes no value anyone has read (a lookup of the gap stores its extrapolation before it answers), but
    // a value computed from the holder's tables before it may have read the gap's neighbourhood: it counts
    // here, for this holder's readers (IonMassStamp), and not in the process-wide mass generation, which
    // every session reads. The worker sessions of a parallel run, each with a holder of its own, fill the
    // gaps of the nuclei they meet; counted process-wide, each fill made the remembered ion masses and
    // spectra of every other worker stale in the middle of their nuclei.
    std::uint64_t GapsFilled() const { return m_gapsFilled; }
    void CountGapFilled() { ++m_gapsFilled; }

    const std::string& path() const { return m_path; }   // full path of the user table's file
    bool userFileWritten() const { return m_userFileWritten; }   // the set-up made the user file anew
    void clearUserFileWritten() { m_userFileWritten = false; }

    s_me_table& currentTable() { return *m_current; }
    s_me_table& userTable() { return *m_user; }
    s_me_table& databaseTable() { return *m_database; }

private:
    s_mass(const s_mass& from, const NuclearData* data);
    s_me_table& tableOfType(int type) const;
    void reportWriteFailure(const std::string& reason) const;

    bool m_userFileWritten = false;
    const NuclearData* m_data = nullptr;   // not owned
    std::string m_path;
    std::unique_ptr<s_me_table> m_current;
    std::unique_ptr<s_me_table> m_user;
    std::unique_ptr<s_me_table> m_database;
    int m_source = 0;
    int m_tableIndex = 0;
    int m_formulaIndex = 2;
    int m_pendingCode = 0;
    std::uint64_t m_gapsFilled = 0;
    std::function<int(int, int)> m_statusAt;
};

// Start-up: creates the mass holder of data with the choice (0, 0, 2) and the empty beta half-life, alpha
// half-life and branching-ratio tables (no holder, no flags, no extrapolation). A formula choice fills the
// table in use for the nuclei that data's status grid calls existing.
void CreateMassTables(NuclearData& data, const s_paths& paths);
// Start-up, once the isotope table is open: fills the holder's tables and reads the three value tables from
// the files the path record names. Returns how many of those three files could be read.
int LoadMassTables(NuclearData& data, const s_paths& paths);

} // namespace zefo
