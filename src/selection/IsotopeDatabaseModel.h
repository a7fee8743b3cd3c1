#pragma once
// What the isotope database dialog shows and does, without its widgets: one nucleus at a time from the
// isotope table (database view) or from the user's mass-excess file (user view), the texts and states of
// its controls by control id, stepping through the table or by Z and N, and saving, appending and
// removing values. The dialog applies controls() to its widgets after every call and forwards typing with
// SetCellText.
//
// Database view: the record's texts as the table holds them; rewriting and appending need the table open
// for writing. User view: the mass excess of the nucleus in the user's table; typing puts it into the
// table in memory at once (marked as a user value), Save writes the file. The other values are calculated
// from the chosen table (mass source code 100 + k or 200 + k, k the liquid-drop formula in use).
#include "nucdata/Celement.h"

#include <array>
#include <map>
#include <string>

namespace zefo {

struct NuclearData;

// Text and state of one control.
struct DatabaseControl {
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;
};

class IsotopeDatabaseModel {
public:
    // Control ids.
    static constexpr int kSource = 16667, kUnit = 16683;
    static constexpr int kA = 16670, kSymbol = 16671, kZ = 16672, kN = 16674, kElementName = 26670,
                         kStatus = 16675, kKey = 16681, kRecordNumber = 16662, kNote = 16697;
    static constexpr int kHalfLifeLabel = 16668, kHalfLifeErrorLabel = 26671;
    static constexpr int kHalfLife = 16682, kHalfLifeError = 26669;
    // Values 16684..16692: mass excess, binding energy, beta-minus and beta-plus energy, S2n, S2p, Q alpha,
    // S1n, S1p; their errors 16284..16292 in the same order.
    static constexpr int kMassExcess = 16684, kBinding = 16685, kBetaMinus = 16686, kBetaPlus = 16687,
                         kS2n = 16688, kS2p = 16689, kQAlpha = 16690, kS1n = 16691, kS1p = 16692;
    static constexpr int kErrorOffset = 400;   // error cell id = value cell id - 400
    static constexpr int kMassError = 16284, kBindingError = 16285;
    // Calculated half-lives (s): database, beta decay, alpha decay, proton emission.
    static constexpr int kCalcTotal = 18120, kCalcBeta = 18121, kCalcAlpha = 18122,
                         kCalcProton = 18123;
    // Buttons.
    static constexpr int CM_PREVIOUS = 16660, CM_NEXT = 16661, CM_Z_MINUS = 16677, CM_Z_PLUS = 16678,
                         CM_N_MINUS = 16679, CM_N_PLUS = 16680, CM_FIND = 16676, CM_SAVE = 16693,
                         CM_ADD = 16696, CM_DELETE = 16663, CM_STRUCTURE = 16695, CM_CALCULATIONS = 16664,
                         CM_DISCOVERY = 16666, CM_QUIT = 2, CM_HELP = 9;
    static constexpr int kDatabaseView = 0, kUserView = 1;

    // data: the isotope table and the mass holder (not owned); start: the nucleus shown first.
    IsotopeDatabaseModel(NuclearData& data, const Celement& start);

    // Fills the dialog in the view given (the table in use: 0 database, 1 user file) and makes it ready.
    void Setup(int view);
    bool ready() const { return m_ready; }

    // The source list's choice changed: asks about an unsaved user value first; false (view kept) on
    // Cancel.
    bool SourceChanged(int view);
    void UnitChanged(int unit);
    // Typing in a cell (the dialog forwards every change): in the user view the mass excess and its error
    // go into the user's table at once.
    void SetCellText(int id, const std::string& text);

    void PreviousRecord();
    void NextRecord();
    // Z and N steps within Z 1..200, N 0..500 (at a bound they only refresh). False when the question
    // about an unsaved user value was cancelled: the nucleus stays.
    bool ZPlus();
    bool ZMinus();
    bool NPlus();
    bool NMinus();
    // Shows another nucleus (the choice of the choose-nucleus dialog).
    void ShowNucleusOf(const Celement& nucleus);

    // Save (16693): database view rewrites the record, user view writes the user's file. False when
    // refused or failed (the user has been told).
    bool Save();
    // Add Record (16696): database view appends a record for the nucleus, user view saves its value.
    bool AddRecord();
    // Delete Record (16663), user view: removes the nucleus's value from the user's file.
    bool DeleteRecord();
    // Asks whether to save a typed, unsaved user value: IDYES (also when nothing was asked), IDNO (the
    // value, error and mark of before are back) or IDCANCEL (the caller stops).
    int AskSaveUserValue();

    const std::map<int, DatabaseControl>& controls() const { return m_controls; }
    const DatabaseControl& control(int id) const;
    const std::string& text(int id) const { return control(id).text; }

    int view() const { return m_view; }
    int unit() const { return m_unit; }
    const Celement& nucleus() const { return m_nucleus; }
    bool recordFound() const { return m_recordFound; }
    bool userValueExists() const { return m_userValueExists; }
    bool modified() const { return m_modified; }
    double keptValue() const { return m_keptValue; }
    double keptError() const { return m_keptError; }

    // The two items of the source list.
    std::array<std::string, 2> SourceItems() const;
    // Whether the isotope table is open for writing (Save and Add in the database view need it).
    bool tableWritable() const;

private:
    DatabaseControl& at(int id) { return m_controls[id]; }
    void setText(int id, std::string text) { at(id).text = std::move(text); }
    int formulaIndex() const;
    void Refresh();
    void showIdentity();   // A, Z, element name and the Discovery button
    void ShowNucleus(bool found);
    void ShowRecord(bool found);
    void showDatabaseRecord(bool found);
    void showUserValues();
    void showHalfLives();
    void LoadUserValue();
    void readCurrentRecord();
    bool moveTo(int Z, int N);
    bool saveDatabaseRecord();
    bool saveUserValue();

    NuclearData& m_data;
    Celement m_nucleus;
    std::map<int, DatabaseControl> m_controls;
    bool m_ready = false;
    int m_view = kDatabaseView;
    int m_unit = 1;
    bool m_recordFound = false;
    bool m_userValueExists = false;
    bool m_modified = false;
    double m_keptValue = 0.0;
    double m_keptError = 0.0;
    // Fields 13 and 15 as read (a private entry's with their "*"), shown again when the unit changes back.
    std::string m_halfLifeHeld, m_halfLifeErrorHeld;
};

// The values of TDBcalculDlg: the nine energies of a nucleus from one mass source (0..2 a liquid-drop
// formula, 3 the database table, 4 the user's table) by value cell id, "%.4f" (-777 when unknown).
std::map<int, std::string> CalculatedDatabaseValues(const Celement& nucleus, int source);
// The five items of its source list; userFile: the user's mass-excess file; k: the formula in use.
std::array<std::string, 5> CalculationSourceItems(const std::string& userFile, int k);

} // namespace zefo
