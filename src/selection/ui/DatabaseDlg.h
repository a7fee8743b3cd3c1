#pragma once
// The frame both database dialogs (the isotope table, TDBDlg; the isomer table, TDIDlg) are built on: the
// nuclear data, paths and current fragment they are given, the grey face and its style sheet, the A, Z, N
// cells of the shown nucleus, and the steps every table page has: record back and forth, Z and N down and
// up, Find on the chart, Save and Add Record. A subclass builds its page into pageLayout(), keeps its
// Qt-free model beside it and answers the hooks below from that model; after every step the model's
// control states are shown again (apply).
#include "base/result.h"
#include "platform/ui/Dialog.h"

#include <map>
#include <string>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace zefo {

class Celement;
class Creglage;
struct DatabaseControl;
struct NuclearData;
struct s_paths;

// A step through a database table, the same in both dialogs.
enum class DatabaseStep { PreviousRecord, NextRecord, ZPlus, ZMinus, NPlus, NMinus, Save, AddRecord };

class DatabaseDlg : public Dialog {
    Q_OBJECT
public:
    // Control ids both dialogs share: the nucleus cells and the buttons.
    static constexpr int kA = 16670, kSymbol = 16671, kZ = 16672, kN = 16674;
    static constexpr int CM_PREVIOUS = 16660, CM_NEXT = 16661, CM_Z_MINUS = 16677, CM_Z_PLUS = 16678,
                         CM_N_MINUS = 16679, CM_N_PLUS = 16680, CM_FIND = 16676, CM_SAVE = 16693,
                         CM_ADD = 16696, CM_DELETE = 16663, CM_STRUCTURE = 16695, CM_QUIT = 2, CM_HELP = 9;
    // The main window's choose-nucleus command, which a Find sends.
    static constexpr int kCmChooseNucleus = 209;

    ~DatabaseDlg() override;

    void CmPreviousRecord();
    void CmNextRecord();
    void CmZPlus();
    void CmZMinus();
    void CmNPlus();
    void CmNMinus();
    void CmSave();
    void CmAddRecord();   // the wait note is shown while the table is written
    // The current fragment takes the shown nucleus, the main window runs the choose-nucleus dialog on it
    // (whoever opened this dialog; this one is hidden meanwhile) and the model shows the nucleus chosen.
    // A dialog that must not leave its record yet (mayLeaveRecord) stays as it is.
    void CmFind();

    // A typed cell goes to the model (cellEdited); the rest through the command tables.
    bool EvCommand(int id, int notify) override;

protected:
    // data, paths, current: what the dialog works on (none owned). objectName names the dialog in its
    // style sheet's face rule; cellStyle: the rules of its edit cells, which each dialog greys its own way.
    DatabaseDlg(QWidget* parent, int resourceId, NuclearData& data, const s_paths& paths, Creglage& current,
                const char* objectName, const char* title, const char* cellStyle);

    QVBoxLayout* pageLayout() const { return m_page; }
    // Row 0 of a nucleus grid: the A, symbol, Z and N cells with their captions. Returns the next column.
    int addIdentityCells(QGridLayout& grid);
    // The steps through the table and Find (findWidth pixels); the caller adds what follows.
    QHBoxLayout* moveButtons(int findWidth);
    // Save (a glyph button saveWidth wide), Add Record, Delete Record and Show Structure; the caller adds
    // the rest of the row.
    QHBoxLayout* recordButtons(int saveWidth);
    // Opens the field list written for "Show Structure", or tells why it could not be written.
    void showFieldList(const Result<std::string>& list);

    // What the model answers.
    virtual void takeStep(DatabaseStep step) = 0;
    virtual const std::map<int, DatabaseControl>& controlStates() const = 0;
    virtual const Celement& shownNucleus() const = 0;
    virtual void showNucleusOf(const Celement& nucleus) = 0;
    virtual void cellEdited(int id, const std::string& text) = 0;
    // False keeps the dialog on its record (asked before a Find); the default lets it go.
    virtual bool mayLeaveRecord() { return true; }

    // The model's control states into the widgets, their notifications blocked; a subclass shows its own
    // controls after calling this.
    virtual void apply();
    template <class F>
    void run(F&& step)
    {
        step();
        apply();
    }

    NuclearData& m_data;
    const s_paths& m_paths;
    Creglage& m_current;

private:
    QVBoxLayout* m_page;   // child
};

// A step on a model that has the steps of the database dialogs.
template <class Model>
void TakeDatabaseStep(Model& model, DatabaseStep step)
{
    switch (step) {
    case DatabaseStep::PreviousRecord: model.PreviousRecord(); break;
    case DatabaseStep::NextRecord: model.NextRecord(); break;
    case DatabaseStep::ZPlus: model.ZPlus(); break;
    case DatabaseStep::ZMinus: model.ZMinus(); break;
    case DatabaseStep::NPlus: model.NPlus(); break;
    case DatabaseStep::NMinus: model.NMinus(); break;
    case DatabaseStep::Save: model.Save(); break;
    case DatabaseStep::AddRecord: model.AddRecord(); break;
    }
}

} // namespace zefo
