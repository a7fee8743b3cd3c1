#pragma once
// The "Databases" dialog: one nucleus at a time from the isotope table or from the user's mass-excess file,
// with its energies, half-life and errors, the calculated half-lives, stepping through the table or by Z
// and N, and saving, appending and removing values (selection/IsotopeDatabaseModel.h holds the rules).
#include "platform/ui/Dialog.h"
#include "selection/IsotopeDatabaseModel.h"

namespace zefo {

class Creglage;
struct NuclearData;
struct s_paths;

class TDBDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1541;
    static constexpr int kCmChooseNucleus = 209, kCmDiscoveryDocument = 19061;

    // data: the isotope table and mass holder; paths: the user folder (field list) and the program folder;
    // current: the current fragment, shown first and set to the nucleus before a Find or Discovery. None
    // owned.
    TDBDlg(QWidget* parent, NuclearData& data, const s_paths& paths, Creglage& current, int resourceId = kResource);
    ~TDBDlg() override;

    const IsotopeDatabaseModel& model() const { return m_model; }

    void CmPreviousRecord();
    void CmNextRecord();
    void CmZPlus();
    void CmZMinus();
    void CmNPlus();
    void CmNMinus();
    void CmFind();
    void CmDiscovery();
    void CmSave();
    void CmAddRecord();
    void CmDeleteRecord();
    void CmShowStructure();
    void CmCalculations();
    void CmHelp();

    bool EvCommand(int id, int notify) override;

protected:
    void SetupWindow() override;
    void CmCancel() override;   // Quit: asks about an unsaved user value first

private:
    // The model's texts and states into the widgets (their notifications blocked).
    void apply();
    template <class F>
    void run(F&& step)
    {
        step();
        apply();
    }

    NuclearData& m_data;
    const s_paths& m_paths;
    Creglage& m_current;
    IsotopeDatabaseModel m_model;
};

} // namespace zefo
