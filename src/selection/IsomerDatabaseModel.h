#pragma once
// What the isomer database dialog shows and does, without its widgets: the isomeric gamma rays of one
// nucleus from the isomer table (index and count among its records), stepping through them, the table and
// by Z and N, and rewriting, appending and deleting records. The dialog applies controls() to its widgets
// after every call and forwards typing with SetCellText. Every write re-sorts the table; closing after a
// change rebuilds the isomeric states of the stored fragments once.
#include "nucdata/Celement.h"
#include "selection/IsotopeDatabaseModel.h"

#include <functional>
#include <map>
#include <string>

namespace zefo {

struct DBF;
struct NuclearData;

class IsomerDatabaseModel {
public:
    // Control ids: value cell of column i = 16100 + 2 i, its error cell 16101 + 2 i.
    static constexpr int kFirstValue = 16100;
    static constexpr int valueCell(int column) { return kFirstValue + 2 * column; }
    static constexpr int errorCell(int column) { return kFirstValue + 1 + 2 * column; }
    static constexpr int kA = 16670, kSymbol = 16671, kZ = 16672, kN = 16674, kStatus = 16675, kKey = 16681,
                         kRecordNumber = 16662, kIndex = 16130, kCount = 16131;
    static constexpr int CM_PREVIOUS = 16660, CM_NEXT = 16661, CM_Z_MINUS = 16677, CM_Z_PLUS = 16678,
                         CM_N_MINUS = 16679, CM_N_PLUS = 16680, CM_FIND = 16676, CM_SAVE = 16693,
                         CM_ADD = 16696, CM_DELETE = 16663, CM_STRUCTURE = 16695, CM_QUIT = 2, CM_HELP = 9;

    using DeleteRecord = int (*)(DBF& table);
    // data: the isomer table (not owned); start: the nucleus shown first. rebuild: what brings edits to the
    // calculations on closing (RebuildIsomerStore when empty); deleter: d_delrec unless a test gives
    // another.
    IsomerDatabaseModel(NuclearData& data, const Celement& start, std::function<void()> rebuild = {},
                        DeleteRecord deleter = nullptr);

    // Fills the dialog; a nucleus without records gives way to the next record of the table.
    void Setup();

    void SetCellText(int id, const std::string& text) { at(id).text = text; }
    void PreviousRecord();
    void NextRecord();
    void ZPlus();
    void ZMinus();
    void NPlus();
    void NMinus();
    void ShowNucleusOf(const Celement& nucleus);
    // Rewrites the shown record from the cells; false when refused (a blank user name, a gamma energy of
    // 10000 keV or more) or failed (the user has been told).
    bool Save();
    // Appends a record of the defaults for the nucleus.
    bool AddRecord();
    // Asks, then deletes the shown record: 0, or the table layer's code (-1..-4 are shown with their
    // texts; after -4 the dialog closes). IDCANCEL/IDNO of the question give 1 (nothing done).
    int DeleteRecordAsked();
    // The dialog closes: rebuilds the isomeric states when the table changed since it opened.
    void Close();

    const std::map<int, DatabaseControl>& controls() const { return m_controls; }
    const DatabaseControl& control(int id) const;
    const std::string& text(int id) const { return control(id).text; }
    const Celement& nucleus() const { return m_nucleus; }
    int index() const { return m_index; }
    int count() const { return m_count; }
    bool writable() const;
    bool changed() const { return m_changed; }

private:
    DatabaseControl& at(int id) { return m_controls[id]; }
    DBF* table() const;
    void Refresh();
    void ShowNucleus();
    void ShowRecords(int mode);
    void ReadCurrentRecord();
    void positionBefore(long key);

    NuclearData& m_data;
    Celement m_nucleus;
    std::function<void()> m_rebuild;
    DeleteRecord m_delete;
    std::map<int, DatabaseControl> m_controls;
    bool m_ready = false;
    int m_count = 0;
    int m_index = 0;
    bool m_changed = false;
};

} // namespace zefo
