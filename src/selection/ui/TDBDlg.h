#pragma once
// The "Databases" dialog: one nucleus at a time from the isotope table or from the user's mass-excess file,
// with its energies, half-life and errors, the calculated half-lives, stepping through the table or by Z
// and N, and saving, appending and removing values (selection/IsotopeDatabaseModel.h holds the rules).
#include "selection/IsotopeDatabaseModel.h"
#include "selection/ui/DatabaseDlg.h"

namespace zefo {

class Creglage;
struct NuclearData;
struct s_paths;

class TDBDlg : public DatabaseDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1541;
    static constexpr int kCmDiscoveryDocument = 19061;

    // data: the isotope table and mass holder; paths: the user folder (field list) and the program folder;
    // current: the current fragment, shown first and set to the nucleus before a Find or Discovery. None
    // owned.
    TDBDlg(QWidget* parent, NuclearData& data, const s_paths& paths, Creglage& current, int resourceId = kResource);
    ~TDBDlg() override;

    const IsotopeDatabaseModel& model() const { return m_model; }

    void CmDiscovery();
    void CmDeleteRecord();
    void CmShowStructure();
    void CmCalculations();
    void CmHelp();

    bool EvCommand(int id, int notify) override;

protected:
    void SetupWindow() override;
    void CmCancel() override;   // Quit: asks about an unsaved user value first

    void takeStep(DatabaseStep step) override { TakeDatabaseStep(m_model, step); }
    const std::map<int, DatabaseControl>& controlStates() const override { return m_model.controls(); }
    const Celement& shownNucleus() const override { return m_model.nucleus(); }
    void showNucleusOf(const Celement& nucleus) override { m_model.ShowNucleusOf(nucleus); }
    void cellEdited(int id, const std::string& text) override;
    bool mayLeaveRecord() override;   // asks about an unsaved user value
    void apply() override;            // and the unit and source lists

private:
    IsotopeDatabaseModel m_model;
};

} // namespace zefo
